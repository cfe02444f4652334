/*
 * Turns field values into audit text, masking a secret either by its column name or by a
 * settings-line pattern inside the text.
 */
#include "TAuditText.h"

#include "TField.h"

#include <QRegularExpression>
#include <QVariant>

using namespace Qt::StringLiterals;

bool TAuditText::IsPasswordName(const QString& name)
{
    return name.contains(u"PASSWORD"_s, Qt::CaseInsensitive) || name.contains(u"PASSWRD"_s, Qt::CaseInsensitive);
}

QString TAuditText::MaskPasswordLines(const QString& text)
{
    // Matches each line whose key, the part before its first "=", mentions password or passwrd.
    // The key and the "=" are kept and the rest of the line becomes the mask, so "Update
    // Password=abc" becomes "Update Password=********".
    static const QRegularExpression line(u"^([^=\\r\\n]*(?:password|passwrd)[^=\\r\\n]*=)[^\\r\\n]*$"_s,
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::MultilineOption);
    QString masked = text;
    masked.replace(line, u"\\1"_s + QLatin1StringView(kMask));
    return masked;
}

QString TAuditText::ValueText(const TField* field, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return u"Null"_s;
    if (IsPasswordName(field->FieldName()))
        return QLatin1StringView(kMask);
    return MaskPasswordLines(field->ValueText(value));
}
