#pragma once

#include "TTableDef.h"

#include <QSqlDatabase>

// One transaction, rolled back unless committed. On SQLite it takes the write lock at once
// (BEGIN IMMEDIATE) so that two writers wait for each other instead of failing half-way.
class TTransaction
{
public:
    TTransaction(const QSqlDatabase& db, TDbEngine engine);
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

    void commit();
    void rollback();

    // A savepoint per unit that may fail on its own (one row of an apply).
    void savepoint();
    void releaseSavepoint();
    void rollbackToSavepoint();

private:
    void run(const QString& statement);

    QSqlDatabase m_db;
    bool m_open = false;
};
