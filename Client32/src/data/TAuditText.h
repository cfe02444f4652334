#pragma once

#include <QString>

class TField;
class QVariant;

// The texts the audit trail stores for field values: "Null" for a null value, the field's own
// text otherwise. Secrets never reach the trail: a password column is masked, and so is every
// password line of a settings text kept in a column.
class TAuditText
{
public:
    static QString ValueText(const TField* field, const QVariant& value);
    static bool IsPasswordName(const QString& name);
    // "Password=secret" lines ("[SMTP] Password", "Update Password" and the like) with the value masked.
    static QString MaskPasswordLines(const QString& text);

    static constexpr const char* kMask = "********";
};
