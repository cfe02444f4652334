/*
 * Turns schema-checked field lists into parameterised INSERTs and also runs plain SQL on one
 * connection. insert looks the table and each column up in TSchema and converts each value with
 * storedValue for the engine. It then binds the values to a statement that prepared builds once
 * per table and column list and keeps in m_statements for the writer's lifetime. Every failure,
 * from an unknown name to a driver error, becomes an ESchemaError carrying the SQL or table name
 * and the driver's text.
 */
#include "TRowWriter.h"

#include "ESchemaError.h"
#include "TSchema.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QTime>

using namespace Qt::StringLiterals;

namespace {

// Day 0 of the serial count: daySerial gives whole days from this date, so 1900-01-01 is 2.
const QDate kSerialEpoch(1899, 12, 30);

double timeFraction(const QTime& time)
{
    // A fraction of a day 86,400,000 ms long: 06:00 gives 0.25 and 18:00 gives 0.75.
    return time.msecsSinceStartOfDay() / 86400000.0;
}

} // namespace

TRowWriter::TRowWriter(QSqlDatabase db, TDbEngine engine)
    : m_db(std::move(db))
    , m_engine(engine)
{
}

double TRowWriter::daySerial(const QDate& date)
{
    return double(kSerialEpoch.daysTo(date));
}

// Null or invalid values pass through unchanged so they bind as NULL. A date, time or date-time
// column given a value of another type falls out of the switch and throws, while a boolean column
// takes whatever toBool makes of the value.
QVariant TRowWriter::storedValue(const TColumnDef& column, const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return value;
    const bool pg = m_engine == TDbEngine::PostgreSQL;
    const int typeId = value.typeId();
    switch (column.type) {
    case ftDate:
        if (typeId == QMetaType::QDate)
            return pg ? value : QVariant(daySerial(value.toDate()));
        break;
    case ftTime:
        if (typeId == QMetaType::QTime)
            return pg ? value : QVariant(timeFraction(value.toTime()));
        break;
    case ftDateTime:
        if (typeId == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            // SQLite gets the day serial plus the day's fraction, so 1900-01-01 06:00 becomes
            // 2.25.
            return pg ? value : QVariant(daySerial(dt.date()) + timeFraction(dt.time()));
        }
        if (typeId == QMetaType::QDate)
            return pg ? QVariant(value.toDate().startOfDay()) : QVariant(daySerial(value.toDate()));
        break;
    case ftBoolean:
        return pg ? QVariant(value.toBool()) : QVariant(value.toBool() ? 1 : 0);
    default:
        return value;
    }
    throw ESchemaError(u"Unexpected value for %1."_s.arg(column.name));
}

QSqlQuery& TRowWriter::prepared(const TTableDef& table, const QStringList& columns)
{
    // The key joins the table and columns in their given order, so the same columns listed in
    // another order prepare a second statement.
    const QString key = table.name + u'|' + columns.join(u',');
    auto it = m_statements.find(key);
    if (it != m_statements.end())
        return *it;
    QSqlQuery query(m_db);
    const QString sql = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(
        table.name, columns.join(u", "_s), QStringList(columns.size(), u"?"_s).join(u", "_s));
    if (!query.prepare(sql))
        throw ESchemaError(sql + u": "_s + query.lastError().text());
    return *m_statements.insert(key, query);
}

void TRowWriter::insert(const char* tableName, std::initializer_list<TField> fields)
{
    const TTableDef* table = TSchema::instance().table(QString::fromLatin1(tableName));
    if (!table)
        throw ESchemaError(u"Unknown table %1."_s.arg(QString::fromLatin1(tableName)));
    QStringList columns;
    QVariantList values;
    for (const TField& field : fields) {
        const TColumnDef* column = table->column(QString::fromLatin1(field.name));
        if (!column)
            throw ESchemaError(u"Unknown column %1.%2."_s.arg(table->name, QString::fromLatin1(field.name)));
        columns.append(column->name);
        values.append(storedValue(*column, field.value));
    }
    // Binding is positional, in initializer-list order, which is the order prepared gave the
    // placeholders.
    QSqlQuery& query = prepared(*table, columns);
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values.at(i));
    if (!query.exec())
        throw ESchemaError(u"Insert into %1 failed: %2"_s.arg(table->name, query.lastError().text()));
}

void TRowWriter::exec(const QString& statement)
{
    QSqlQuery query(m_db);
    if (!query.exec(statement))
        throw ESchemaError(statement + u": "_s + query.lastError().text());
}

QVariant TRowWriter::scalar(const QString& statement)
{
    QSqlQuery query(m_db);
    if (!query.exec(statement))
        throw ESchemaError(statement + u": "_s + query.lastError().text());
    // The first column of the first row, or an invalid QVariant when the query returns no rows.
    return query.next() ? query.value(0) : QVariant();
}
