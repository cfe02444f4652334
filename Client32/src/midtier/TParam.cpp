/*
 * Holds one named parameter whose value passes through setValue on construction, on every
 * assignment and on every type change. Once the parameter has a type, the value is normalized to
 * that type; until then it is kept as given.
 */
#include "TParam.h"

#include "EDatabaseError.h"
#include "TDaySerial.h"
#include "TFieldValue.h"

TParam::TParam(const QString& name, TFieldType type, const QVariant& value)
    : m_name(name)
    , m_type(type)
{
    setValue(value);
}

// Renormalizes the current value under the new type, which throws when the value cannot be
// converted.
void TParam::setDataType(TFieldType type)
{
    m_type = type;
    setValue(m_value);
}

void TParam::setValue(const QVariant& value)
{
    // An untyped parameter keeps any value, and a null input is stored as an invalid QVariant.
    if (m_type == ftUnknown) {
        m_value = value.isNull() ? QVariant() : value;
        return;
    }
    bool ok = false;
    const QVariant stored = TFieldValue::normalize(value, m_type, &ok);
    // On failure the previous value stays in place.
    if (!ok)
        throw EDatabaseError(QStringLiteral("Invalid value for parameter '%1'").arg(m_name));
    m_value = stored;
}

// Typed setters fix the type only while it is unknown: after setAsInteger, setAsString("12") still
// normalizes to an integer.
void TParam::assign(TFieldType typeIfUnknown, const QVariant& value)
{
    if (m_type == ftUnknown)
        m_type = typeIfUnknown;
    setValue(value);
}

QString TParam::AsString() const
{
    return m_value.isValid() ? m_value.toString() : QString();
}

void TParam::setAsString(const QString& value)
{
    assign(ftString, value);
}

void TParam::setAsInteger(int value)
{
    assign(ftInteger, qlonglong(value));
}

void TParam::setAsLargeInt(qint64 value)
{
    assign(ftLargeint, qlonglong(value));
}

void TParam::setAsFloat(double value)
{
    assign(ftFloat, value);
}

void TParam::setAsBoolean(bool value)
{
    assign(ftBoolean, value);
}

QDateTime TParam::AsDateTime() const
{
    // The stored number is read as a day serial, and a null value gives an invalid QDateTime.
    return m_value.isValid() ? TDaySerial::toDateTime(m_value.toDouble()) : QDateTime();
}

void TParam::setAsDateTime(const QDateTime& value)
{
    assign(ftDateTime, value.isValid() ? QVariant(TDaySerial::fromDateTime(value)) : QVariant());
}

void TParam::setAsDate(QDate value)
{
    assign(ftDate, value.isValid() ? QVariant(TDaySerial::fromDate(value)) : QVariant());
}
