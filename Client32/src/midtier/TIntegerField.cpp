/*
 * Adds range checking and numeric display formatting to whole-number fields. ConvertValue lets the
 * base field convert first, then refuses results outside the bounds that MinValue and MaxValue
 * give for the field type.
 */
#include "TIntegerField.h"

#include "EDatabaseError.h"
#include "TDisplayFormat.h"

#include <limits>

TIntegerField::TIntegerField(QObject* parent, TFieldType type)
    : TField(type, parent)
{
}

// Small integer spans -32768 to 32767, word spans 0 to 65535, and integer and auto-increment span
// the 32-bit range; large integer and any other type use the full 64-bit range.
qint64 TIntegerField::MinValue() const
{
    switch (DataType()) {
    case ftSmallint: return std::numeric_limits<qint16>::min();
    case ftWord: return 0;
    case ftInteger: case ftAutoInc: return std::numeric_limits<qint32>::min();
    default: return std::numeric_limits<qint64>::min();
    }
}

qint64 TIntegerField::MaxValue() const
{
    switch (DataType()) {
    case ftSmallint: return std::numeric_limits<qint16>::max();
    case ftWord: return std::numeric_limits<quint16>::max();
    case ftInteger: case ftAutoInc: return std::numeric_limits<qint32>::max();
    default: return std::numeric_limits<qint64>::max();
    }
}

QVariant TIntegerField::ConvertValue(const QVariant& value) const
{
    const QVariant stored = TField::ConvertValue(value);
    // Null passes without a range check.
    if (!stored.isValid())
        return stored;
    const qint64 n = stored.toLongLong();
    // For example, 40000 in a small integer field throws with a message naming the field and the
    // allowed range.
    if (n < MinValue() || n > MaxValue()) {
        throw EDatabaseError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                                 .arg(n).arg(FieldName()).arg(MinValue()).arg(MaxValue()));
    }
    return stored;
}

QString TIntegerField::DisplayTextOf(const QVariant& stored) const
{
    if (!stored.isValid() || DisplayFormat().isEmpty())
        return ValueText(stored);
    return TDisplayFormat::formatNumber(double(stored.toLongLong()), DisplayFormat());
}
