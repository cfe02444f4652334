/*
 * Runs one statement against a given database: prepare binds the parameters by name, exec runs it,
 * and read turns the result into a packet of field descriptions and rows from an offset on,
 * reporting whether rows remain and where the next read starts. execute runs a statement for its
 * effect alone.
 */
#include "TRecordReader.h"

#include "EServerError.h"
#include "TFieldResolver.h"
#include "TSqlText.h"
#include "TSqlValue.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {
QString dbError(const QSqlQuery& query)
{
    const QSqlError e = query.lastError();
    // Prefers the driver's own message and falls back to Qt's text when it has none.
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return text.trimmed();
}

const TParamDesc* findParam(const TParamList& params, const QString& name)
{
    for (const TParamDesc& p : params) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

void widenTextFields(TDataPacket& packet)
{
    // Raises each text field's size to its longest value in the packet, never lowering it: a
    // declared size of 10 with a 14-character value becomes 14.
    for (qsizetype f = 0; f < packet.fields.size(); ++f) {
        TFieldDesc& field = packet.fields[f];
        if (field.type != ftString && field.type != ftWideString && field.type != ftFixedChar)
            continue;
        for (const QVariantList& row : std::as_const(packet.rows))
            field.size = std::max<int>(field.size, int(row.at(f).toString().size()));
    }
}
}

TRecordReader::TRecordReader(const QSqlDatabase& db, TDbEngine engine)
    : m_db(db)
    , m_engine(engine)
{
}

void TRecordReader::prepare(QSqlQuery& query, const TSqlText& sql, const TParamList& params, TDbEngine engine)
{
    if (sql.isEmpty())
        throw EServerError(u"The statement is empty."_s, EServerError::BadRequest);
    if (!query.prepare(sql.preparedText()))
        throw EServerError(dbError(query));
    // One positional bind per occurrence, in order, so a name used twice is bound twice; a name
    // the client did not send binds a null string.
    for (const QString& name : sql.paramOccurrences()) {
        const TParamDesc* p = findParam(params, name);
        query.addBindValue(p ? TSqlValue::toDb(p->value, p->type, engine) : QVariant(QMetaType::fromType<QString>()));
    }
}

void TRecordReader::exec(QSqlQuery& query)
{
    if (!query.exec())
        throw EServerError(dbError(query));
}

TRecordReader::TResult TRecordReader::read(const TSqlText& sql, const TParamList& params, const QString& updateTable,
                                           const QStringList& keyFields, qint64 offset, qint64 count)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    prepare(query, sql, params, m_engine);
    exec(query);
    const QSqlRecord record = query.record();
    const TFieldResolver resolver(sql, updateTable, keyFields);

    TResult result;
    result.packet.fields = resolver.fields(record);
    const QList<bool> hidden = resolver.masked(record);
    qint64 skipped = 0;
    bool more = true;
    // Skipping consumes rows one by one; fewer rows than the offset leaves more false, so no rows
    // are read and eof is set.
    while (skipped < offset && (more = query.next()))
        ++skipped;
    const int columns = record.count();
    while (more && (count < 0 || result.packet.rows.size() < count) && (more = query.next())) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(hidden.at(i) ? QVariant() : TSqlValue::fromDb(query.value(i), result.packet.fields.at(i).type));
        result.packet.rows.append(std::move(row));
    }
    // One extra next() looks past the last row read: with 40 rows, offset 20 and count 10, rows 21
    // to 30 are read, row 31 exists, eof is false and nextOffset is 30; with count 0 it only tells
    // whether any row follows the offset.
    result.eof = !more || !query.next();
    result.nextOffset = offset + result.packet.rows.size();
    widenTextFields(result.packet);
    return result;
}

int TRecordReader::execute(const TSqlText& sql, const TParamList& params)
{
    QSqlQuery query(m_db);
    prepare(query, sql, params, m_engine);
    exec(query);
    return query.numRowsAffected();
}
