#pragma once

#include "TPacket.h"
#include "TTableDef.h"

#include <QSqlDatabase>

class QSqlQuery;
class TSqlText;

// Runs a statement with its parameters and reads a packet of rows from a position on.
class TRecordReader
{
public:
    struct TResult {
        TDataPacket packet;
        bool eof = false;
        qint64 nextOffset = 0;
    };

    TRecordReader(const QSqlDatabase& db, TDbEngine engine);

    // count: -1 all rows, 0 the structure only, N at most N rows; offset: rows to skip.
    TResult read(const TSqlText& sql, const TParamList& params, const QString& updateTable,
                 const QStringList& keyFields, qint64 offset, qint64 count);
    // Runs a statement for its effect; returns the number of rows it affected.
    int execute(const TSqlText& sql, const TParamList& params);

    // Prepares and binds: each ":NAME" gets the value of the parameter of that name (null when
    // the client sent none). Throws EServerError when the database refuses the statement.
    static void prepare(QSqlQuery& query, const TSqlText& sql, const TParamList& params, TDbEngine engine);
    static void exec(QSqlQuery& query);

private:
    QSqlDatabase m_db;
    TDbEngine m_engine;
};
