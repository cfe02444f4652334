#pragma once

#include "TTableDef.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <initializer_list>

class QDate;

// Writes seed rows with bound values, converting dates, times and booleans to what the engine
// stores (day serials and 0/1 in SQLite, native types in PostgreSQL). Internal to the schema
// library; every failure throws ESchemaError.
class TRowWriter
{
public:
    struct TField {
        const char* name;
        QVariant value;
    };

    TRowWriter(QSqlDatabase db, TDbEngine engine);

    void insert(const char* table, std::initializer_list<TField> fields);
    void exec(const QString& statement);
    QVariant scalar(const QString& statement);

    TDbEngine engine() const { return m_engine; }
    QSqlDatabase db() const { return m_db; }

    static double daySerial(const QDate& date);

private:
    QVariant storedValue(const TColumnDef& column, const QVariant& value) const;
    QSqlQuery& prepared(const TTableDef& table, const QStringList& columns);

    QSqlDatabase m_db;
    TDbEngine m_engine;
    QHash<QString, QSqlQuery> m_statements;
};
