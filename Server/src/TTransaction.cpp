/*
 * Runs one database transaction. The constructor begins it, commit or rollback ends it, and the
 * destructor rolls back any transaction still open, ignoring errors. A failed statement in run
 * throws EServerError carrying the driver's message. All savepoints share one name.
 */
#include "TTransaction.h"

#include "EServerError.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

TTransaction::TTransaction(const QSqlDatabase& db, TDbEngine engine)
    : m_db(db)
{
    run(engine == TDbEngine::SQLite ? u"BEGIN IMMEDIATE"_s : u"BEGIN"_s);
    m_open = true;
}

TTransaction::~TTransaction()
{
    if (m_open) {
        QSqlQuery q(m_db);
        q.exec(u"ROLLBACK"_s);
    }
}

void TTransaction::run(const QString& statement)
{
    QSqlQuery q(m_db);
    if (!q.exec(statement))
        throw EServerError(u"%1 failed: %2"_s.arg(statement, q.lastError().text()));
}

void TTransaction::commit()
{
    run(u"COMMIT"_s);
    m_open = false;
}

void TTransaction::rollback()
{
    // The flag is cleared before ROLLBACK so that, if the rollback throws, the destructor does not
    // roll back a second time.
    m_open = false;
    run(u"ROLLBACK"_s);
}

void TTransaction::savepoint()
{
    run(u"SAVEPOINT lvx_row"_s);
}

void TTransaction::releaseSavepoint()
{
    run(u"RELEASE SAVEPOINT lvx_row"_s);
}

void TTransaction::rollbackToSavepoint()
{
    run(u"ROLLBACK TO SAVEPOINT lvx_row"_s);
}
