/*
 * Brings QVariants into the representation of a field type's value kind and moves them to and from
 * CBOR. normalize is the common step: toCbor normalizes before writing, and fromCbor first checks
 * that the CBOR type suits the kind, then normalizes the decoded variant. Each helper reports
 * failure through *ok, which normalize sets to true beforehand, so a helper that returns without
 * touching it counts as a success.
 */
#include "TFieldValue.h"

#include "TDaySerial.h"

#include <QDateTime>

#include <cmath>

namespace {
bool isWholeNumber(double d)
{
    // The 9.2e18 bound keeps the magnitude inside the qlonglong range, so the cast in integerFrom
    // stays in range; 3.0 passes, while 3.5 and NaN do not.
    return std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18;
}

QVariant integerFrom(const QVariant& value, bool* ok)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        // A boolean becomes 1 or 0, and *ok stays true.
        return qlonglong(value.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        *ok = isWholeNumber(d);
        return *ok ? QVariant(qlonglong(d)) : QVariant();
    }
    default: {
        const qlonglong n = value.toLongLong(ok);
        return *ok ? QVariant(n) : QVariant();
    }
    }
}

QVariant serialFrom(const QVariant& value, bool* ok)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return TDaySerial::fromDate(value.toDate());
    case QMetaType::QTime:
        return TDaySerial::fromTime(value.toTime());
    case QMetaType::QDateTime:
        return TDaySerial::fromDateTime(value.toDateTime());
    case QMetaType::QString: {
        // A string first tries an ISO date-time with milliseconds; text that does not parse falls
        // through to numeric conversion, so "45000.5" still becomes a serial.
        const QDateTime dt = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
        if (dt.isValid())
            return TDaySerial::fromDateTime(dt);
        break;
    }
    default:
        break;
    }
    const double d = value.toDouble(ok);
    // Infinite or NaN numbers are refused along with values that do not convert at all.
    return *ok && std::isfinite(d) ? QVariant(d) : (*ok = false, QVariant());
}

QVariant floatFrom(const QVariant& value, bool* ok)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    const double d = value.toDouble(ok);
    return *ok ? QVariant(d) : QVariant();
}

QVariant booleanFrom(const QVariant& value, bool* ok)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value;
    case QMetaType::QString: {
        // Trimmed and upper-cased first, so " t " gives true, while "yes" matches no token and
        // fails.
        const QString s = value.toString().trimmed().toUpper();
        if (s == u"T" || s == u"TRUE" || s == u"1" || s == u"Y")
            return true;
        if (s == u"F" || s == u"FALSE" || s == u"0" || s == u"N")
            return false;
        *ok = false;
        return {};
    }
    default: {
        const qlonglong n = value.toLongLong(ok);
        // Other types count by their integer value: nonzero is true, so 2 gives true.
        return *ok ? QVariant(n != 0) : QVariant();
    }
    }
}
}

QVariant TFieldValue::normalize(const QVariant& value, TFieldType type, bool* ok)
{
    *ok = true;
    if (!value.isValid() || value.isNull())
        return {};
    switch (valueKindOf(type)) {
    case TValueKind::Text:
        if (value.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(value.toByteArray());
        return value.toString();
    case TValueKind::Integer:
        return integerFrom(value, ok);
    case TValueKind::Boolean:
        return booleanFrom(value, ok);
    case TValueKind::Float:
        return floatFrom(value, ok);
    case TValueKind::DaySerial:
        return serialFrom(value, ok);
    case TValueKind::Bytes:
        // Text given for a bytes field is stored as its UTF-8 bytes.
        return value.typeId() == QMetaType::QString ? value.toString().toUtf8() : value.toByteArray();
    case TValueKind::None:
        break;
    }
    return value;
}

QCborValue TFieldValue::toCbor(const QVariant& value, TFieldType type)
{
    bool ok = false;
    const QVariant v = normalize(value, type, &ok);
    // A value that cannot be normalized goes out as CBOR null, the same as a null value.
    if (!ok || !v.isValid())
        return QCborValue(QCborValue::Null);
    switch (valueKindOf(type)) {
    case TValueKind::Text:
        return v.toString();
    case TValueKind::Integer:
        return qint64(v.toLongLong());
    case TValueKind::Boolean:
        return v.toBool();
    case TValueKind::Float:
    // Dates and times travel as their day serial, a double.
    case TValueKind::DaySerial:
        return v.toDouble();
    case TValueKind::Bytes:
        return v.toByteArray();
    case TValueKind::None:
        break;
    }
    return QCborValue::fromVariant(v);
}

QVariant TFieldValue::fromCbor(const QCborValue& value, TFieldType type, bool* ok)
{
    *ok = true;
    if (value.isNull() || value.isUndefined())
        return {};
    const TValueKind kind = valueKindOf(type);
    // Lossless alternatives pass this check: an integer for a float or a serial, a whole double
    // for an integer, and an integer for a boolean (normalize later turns nonzero into true).
    const bool matches = (kind == TValueKind::Text && value.isString())
        || (kind == TValueKind::Integer && (value.isInteger() || (value.isDouble() && isWholeNumber(value.toDouble()))))
        || (kind == TValueKind::Boolean && (value.isBool() || value.isInteger()))
        || ((kind == TValueKind::Float || kind == TValueKind::DaySerial) && (value.isDouble() || value.isInteger()))
        || (kind == TValueKind::Bytes && value.isByteArray());
    // Fields of no known kind take any plain CBOR value as it is, but refuse arrays, maps and
    // tags.
    if (kind == TValueKind::None) {
        if (value.isContainer() || value.isTag()) {
            *ok = false;
            return {};
        }
        return value.toVariant();
    }
    if (!matches) {
        *ok = false;
        return {};
    }
    return normalize(value.toVariant(), type, ok);
}

TFieldType TFieldValue::typeOf(const QCborValue& value)
{
    if (value.isString())
        return ftString;
    if (value.isInteger())
        return ftLargeint;
    if (value.isDouble())
        return ftFloat;
    if (value.isBool())
        return ftBoolean;
    if (value.isByteArray())
        return ftBlob;
    return ftUnknown;
}
