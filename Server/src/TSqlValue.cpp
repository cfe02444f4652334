#include "TSqlValue.h"

#include "TDaySerial.h"
#include "TFieldValue.h"

#include <cmath>

QVariant TSqlValue::fromDb(const QVariant& value, TFieldType type)
{
    if (!value.isValid() || value.isNull())
        return {};
    bool ok = false;
    QVariant v = TFieldValue::normalize(value, type, &ok);
    if (ok)
        return v;
    // A value the declared type cannot hold (SQLite stores what it is given) goes out as text
    // for text fields and as null otherwise, rather than failing the whole read.
    return valueKindOf(type) == TValueKind::Text ? QVariant(value.toString()) : QVariant();
}

QVariant TSqlValue::toDb(const QVariant& value, TFieldType type, TDbEngine engine)
{
    bool ok = false;
    const QVariant v = TFieldValue::normalize(value, type, &ok);
    if (!ok)
        return value; // let the database judge a value the field type does not describe
    if (!v.isValid())
        return QVariant(QMetaType::fromType<QString>());
    if (engine == TDbEngine::SQLite) {
        if (type == ftBoolean)
            return v.toBool() ? 1 : 0;
        return v;
    }
    // PostgreSQL: dates as ISO text, which the server converts to the column's type exactly,
    // independent of any time zone.
    switch (type) {
    case ftDate:
        return TDaySerial::toDate(v.toDouble()).toString(Qt::ISODate);
    case ftTime:
        return TDaySerial::toTime(v.toDouble()).toString(QStringLiteral("HH:mm:ss.zzz"));
    case ftDateTime:
        return TDaySerial::toDateTime(v.toDouble()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    default:
        return v;
    }
}

TFieldType TSqlValue::typeOfMeta(int metaTypeId)
{
    switch (metaTypeId) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
        return ftInteger;
    case QMetaType::LongLong: case QMetaType::ULongLong:
        return ftLargeint;
    case QMetaType::Double: case QMetaType::Float:
        return ftFloat;
    case QMetaType::Bool:
        return ftBoolean;
    case QMetaType::QDate:
        return ftDate;
    case QMetaType::QTime:
        return ftTime;
    case QMetaType::QDateTime:
        return ftDateTime;
    case QMetaType::QByteArray:
        return ftBlob;
    default:
        return ftString;
    }
}

bool TSqlValue::sameValue(const QVariant& a, const QVariant& b, TFieldType type)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    switch (valueKindOf(type)) {
    case TValueKind::Float: {
        const double x = a.toDouble(), y = b.toDouble();
        return std::fabs(x - y) <= 1e-9 * std::max({1.0, std::fabs(x), std::fabs(y)});
    }
    case TValueKind::DaySerial:
        return std::fabs(a.toDouble() - b.toDouble()) <= 1.0 / 86'400'000.0; // within a millisecond
    case TValueKind::Integer:
        return a.toLongLong() == b.toLongLong();
    case TValueKind::Boolean:
        return a.toBool() == b.toBool();
    case TValueKind::Bytes:
        return a.toByteArray() == b.toByteArray();
    default:
        return a.toString() == b.toString();
    }
}
