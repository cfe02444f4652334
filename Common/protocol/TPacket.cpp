/*
 * Encodes and decodes the packets exchanged with the server: data packets of fields and rows,
 * delta packets of row changes, parameter lists and the result of applying a delta. Field
 * definitions travel as [name, type, size, flags], and each row travels as an array with one value
 * per field, converted through TFieldValue with that field's type. Decoding checks shape and value
 * types and reports the first problem through fail. The packet and apply-result decoders fill *out
 * only once everything has decoded, so a failed call leaves it unchanged. Apply results carry no
 * field types and use genericToCbor instead.
 */
#include "TPacket.h"

#include "TFieldValue.h"

#include <QCborArray>
#include <QCborMap>

using namespace Qt::StringLiterals;

namespace {
// Upper bound for a field's declared size: 1 << 30 = 1 073 741 824.
constexpr int kMaxFieldSize = 1 << 30;

// error may be null; the message is then dropped and only false is returned.
bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

QCborArray valuesToCbor(const QList<TFieldDesc>& fields, const QVariantList& values)
{
    QCborArray out;
    for (qsizetype i = 0; i < values.size(); ++i)
        out.append(TFieldValue::toCbor(values.at(i), i < fields.size() ? fields.at(i).type : ftUnknown));
    return out;
}

bool valuesFromCbor(const QCborValue& value, const QList<TFieldDesc>& fields, QVariantList* out, QString* error)
{
    if (!value.isArray())
        return fail(error, u"a row is not an array"_s);
    const QCborArray array = value.toArray();
    // A row must have exactly one value per field, so 3 values against 4 fields fail.
    if (array.size() != fields.size())
        return fail(error, u"a row has %1 values for %2 fields"_s.arg(array.size()).arg(fields.size()));
    // *out is cleared here, so a failure partway through leaves the values converted so far.
    out->clear();
    out->reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        bool ok = false;
        out->append(TFieldValue::fromCbor(array.at(i), fields.at(i).type, &ok));
        if (!ok)
            return fail(error, u"value %1 does not suit field \"%2\""_s.arg(i).arg(fields.at(i).name));
    }
    return true;
}

QCborArray fieldsToCbor(const QList<TFieldDesc>& fields)
{
    QCborArray out;
    for (const TFieldDesc& f : fields)
        out.append(f.toCbor());
    return out;
}

bool fieldsFromCbor(const QCborValue& value, QList<TFieldDesc>* out, QString* error)
{
    if (!value.isArray())
        return fail(error, u"the field list is not an array"_s);
    out->clear();
    for (const QCborValue& item : value.toArray()) {
        TFieldDesc field;
        if (!TFieldDesc::fromCbor(item, &field, error))
            return false;
        out->append(field);
    }
    return true;
}

QCborValue genericToCbor(const QVariant& value)
{
    // Conversion without a field type: variants that convert to an integer become CBOR integers,
    // and anything else falls back to its string form, so a QDate goes out as text.
    if (!value.isValid() || value.isNull())
        return QCborValue(QCborValue::Null);
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString();
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Double: case QMetaType::Float: return value.toDouble();
    case QMetaType::QByteArray: return value.toByteArray();
    default: break;
    }
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    return ok ? QCborValue(qint64(n)) : QCborValue(value.toString());
}
}

QCborValue TFieldDesc::toCbor() const
{
    // The type goes out as its enum number and the flags as a 64-bit integer, which matches the
    // four-element check in fromCbor.
    return QCborArray{name, int(type), size, qint64(flags)};
}

bool TFieldDesc::fromCbor(const QCborValue& value, TFieldDesc* out, QString* error)
{
    const QCborArray a = value.toArray();
    if (!value.isArray() || a.size() != 4 || !a.at(0).isString() || !a.at(1).isInteger() || !a.at(2).isInteger()
        || !a.at(3).isInteger())
        return fail(error, u"a field definition is not [name, type, size, flags]"_s);
    const qint64 size = a.at(2).toInteger();
    // Sizes must lie in 0..kMaxFieldSize and flags must not be negative; an unknown type number is
    // not an error and becomes ftUnknown.
    if (a.at(0).toString().isEmpty() || size < 0 || size > kMaxFieldSize || a.at(3).toInteger() < 0)
        return fail(error, u"a field definition has an empty name or a size out of range"_s);
    out->name = a.at(0).toString();
    out->type = fieldTypeFromNumber(a.at(1).toInteger());
    out->size = int(size);
    out->flags = quint32(a.at(3).toInteger());
    return true;
}

int TDataPacket::indexOf(const QString& fieldName) const
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // Names compare case-insensitively and the first match wins; -1 is returned when none
        // matches.
        if (fields.at(i).name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QCborValue TDataPacket::toCbor() const
{
    QCborArray rowArray;
    for (const QVariantList& row : rows)
        rowArray.append(valuesToCbor(fields, row));
    return QCborMap{{u"fields"_s, fieldsToCbor(fields)}, {u"rows"_s, rowArray}};
}

bool TDataPacket::fromCbor(const QCborValue& value, TDataPacket* out, QString* error)
{
    if (!value.isMap())
        return fail(error, u"a data packet is not a map"_s);
    TDataPacket packet;
    if (!fieldsFromCbor(value[u"fields"_s], &packet.fields, error))
        return false;
    const QCborValue rows = value[u"rows"_s];
    if (!rows.isArray())
        return fail(error, u"the rows of a data packet are not an array"_s);
    for (const QCborValue& row : rows.toArray()) {
        QVariantList values;
        if (!valuesFromCbor(row, packet.fields, &values, error))
            return false;
        packet.rows.append(values);
    }
    *out = std::move(packet);
    return true;
}

QCborValue TDeltaPacket::toCbor() const
{
    QCborArray rowArray;
    for (const TDeltaRow& row : rows) {
        QCborArray changed;
        for (bool c : row.changed)
            changed.append(c);
        rowArray.append(QCborArray{int(row.kind), valuesToCbor(fields, row.oldValues),
                                   valuesToCbor(fields, row.newValues), changed});
    }
    return QCborMap{{u"fields"_s, fieldsToCbor(fields)}, {u"rows"_s, rowArray}};
}

namespace {
bool deltaRowFromCbor(const QCborValue& value, const QList<TFieldDesc>& fields, TDeltaRow* row, QString* error)
{
    const QCborArray a = value.toArray();
    if (!value.isArray() || a.size() != 4 || !a.at(0).isInteger() || !a.at(1).isArray() || !a.at(2).isArray()
        || !a.at(3).isArray())
        return fail(error, u"a delta row is not [kind, old, new, changed]"_s);
    const qint64 kind = a.at(0).toInteger();
    // Kinds outside the range Insert..Delete are refused.
    if (kind < TDeltaRow::Insert || kind > TDeltaRow::Delete)
        return fail(error, u"a delta row has an unknown kind %1"_s.arg(kind));
    row->kind = TDeltaRow::Kind(kind);
    // An insert has no old values and a delete has no new ones; the unneeded array is not checked,
    // and its values stay empty.
    const bool needOld = row->kind != TDeltaRow::Insert;
    const bool needNew = row->kind != TDeltaRow::Delete;
    if (needOld && !valuesFromCbor(a.at(1), fields, &row->oldValues, error))
        return false;
    if (needNew && !valuesFromCbor(a.at(2), fields, &row->newValues, error))
        return false;
    row->changed.clear();
    for (const QCborValue& c : a.at(3).toArray()) {
        if (!c.isBool())
            return fail(error, u"a delta row's change flags are not booleans"_s);
        row->changed.append(c.toBool());
    }
    // Only modified rows must carry one change flag per field; other kinds may send any number of
    // flags, including none.
    if (row->kind == TDeltaRow::Modify && row->changed.size() != fields.size())
        return fail(error, u"a modified row needs one change flag per field"_s);
    return true;
}
}

bool TDeltaPacket::fromCbor(const QCborValue& value, TDeltaPacket* out, QString* error)
{
    if (!value.isMap())
        return fail(error, u"a delta packet is not a map"_s);
    TDeltaPacket packet;
    if (!fieldsFromCbor(value[u"fields"_s], &packet.fields, error))
        return false;
    const QCborValue rows = value[u"rows"_s];
    if (!rows.isArray())
        return fail(error, u"the rows of a delta packet are not an array"_s);
    for (const QCborValue& item : rows.toArray()) {
        TDeltaRow row;
        if (!deltaRowFromCbor(item, packet.fields, &row, error))
            return false;
        packet.rows.append(row);
    }
    *out = std::move(packet);
    return true;
}

QCborValue TParamPacking::toCbor(const TParamList& params)
{
    QCborArray out;
    for (const TParamDesc& p : params)
        out.append(QCborArray{p.name, int(p.type), TFieldValue::toCbor(p.value, p.type)});
    return out;
}

bool TParamPacking::fromCbor(const QCborValue& value, TParamList* out, QString* error)
{
    out->clear();
    // Null, undefined or an empty string all mean no parameters and give an empty list.
    if (value.isNull() || value.isUndefined() || (value.isString() && value.toString().isEmpty()))
        return true; // no parameters packed
    if (!value.isArray())
        return fail(error, u"the parameter list is not an array"_s);
    for (const QCborValue& item : value.toArray()) {
        const QCborArray a = item.toArray();
        if (!item.isArray() || a.size() != 3 || !a.at(0).isString() || !a.at(1).isInteger())
            return fail(error, u"a parameter is not [name, type, value]"_s);
        TParamDesc param;
        param.name = a.at(0).toString();
        param.type = fieldTypeFromNumber(a.at(1).toInteger());
        // An unknown or out-of-range type number is replaced by one inferred from the value: ["n",
        // 0, 5] gives ftLargeint, while a CBOR null gives ftUnknown, which fromCbor returns as
        // null.
        if (param.type == ftUnknown)
            param.type = TFieldValue::typeOf(a.at(2));
        bool ok = false;
        param.value = TFieldValue::fromCbor(a.at(2), param.type, &ok);
        if (!ok)
            return fail(error, u"the value of parameter \"%1\" does not suit its type"_s.arg(param.name));
        out->append(param);
    }
    return true;
}

QCborValue TApplyResult::toCbor() const
{
    QCborArray rows;
    for (const TRefusedRow& r : refused) {
        QCborArray current;
        for (const QVariant& v : r.currentValues)
            current.append(genericToCbor(v));
        // A refused row goes out as [index, message, code, exists, current values].
        rows.append(QCborArray{r.deltaIndex, r.message, r.errorCode, r.rowExists, current});
    }
    return QCborMap{{u"errorCount"_s, errorCount}, {u"refused"_s, rows}};
}

bool TApplyResult::fromCbor(const QCborValue& value, TApplyResult* out, QString* error)
{
    if (!value.isMap() || !value[u"errorCount"_s].isInteger() || !value[u"refused"_s].isArray())
        return fail(error, u"an apply result is not {errorCount, refused}"_s);
    TApplyResult result;
    result.errorCount = int(value[u"errorCount"_s].toInteger());
    for (const QCborValue& item : value[u"refused"_s].toArray()) {
        const QCborArray a = item.toArray();
        if (!item.isArray() || a.size() != 5 || !a.at(0).isInteger() || !a.at(1).isString() || !a.at(2).isInteger()
            || !a.at(3).isBool() || !a.at(4).isArray())
            return fail(error, u"a refused row is not [index, message, code, exists, values]"_s);
        TRefusedRow row{int(a.at(0).toInteger()), a.at(1).toString(), int(a.at(2).toInteger()), a.at(3).toBool(), {}};
        for (const QCborValue& v : a.at(4).toArray()) {
            // Current values must be plain values; CBOR null becomes an invalid QVariant.
            if (v.isContainer() || v.isTag())
                return fail(error, u"a current value is not a plain value"_s);
            row.currentValues.append(v.isNull() ? QVariant() : v.toVariant());
        }
        result.refused.append(row);
    }
    *out = std::move(result);
    return true;
}
