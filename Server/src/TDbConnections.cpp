/*
 * Keeps one named Qt SQL connection per database target for its owner. database looks up the
 * target by its identity, then reopens or creates that named connection; the destructor closes and
 * removes every connection it made. Connection names carry a per-instance prefix from a
 * process-wide counter, since Qt connection names are global to the process. open and configure
 * are static and can be used by callers that manage their own connection; open applies
 * engine-specific settings right after connecting.
 */
#include "TDbConnections.h"

#include "EServerError.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {
// Atomic because instances are created in different connection threads; each instance gets its own
// number.
QAtomicInteger<quint64> g_instances;

// Splits "key=value" pairs on semicolons. Known keys set the matching connection property, and any
// other pair becomes a driver option: "host=db; port=5432; sslmode=require" sets the host and port
// and leaves "sslmode=require" as the connect options.
void applyConnectionString(QSqlDatabase& db, const QString& connectionString)
{
    QStringList options;
    for (const QString& part : connectionString.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        // Skips parts that have no '=' or an empty key before it.
        if (eq <= 0)
            continue;
        const QString key = part.left(eq).trimmed().toLower();
        const QString value = part.mid(eq + 1).trimmed();
        if (key == u"host" || key == u"hostaddr")
            db.setHostName(value);
        else if (key == u"port")
            db.setPort(value.toInt());
        else if (key == u"dbname" || key == u"database")
            db.setDatabaseName(value);
        else if (key == u"user")
            db.setUserName(value);
        else if (key == u"password")
            db.setPassword(value);
        else
            options.append(key + u'=' + value);
    }
    db.setConnectOptions(options.join(u';'));
}
}

TDbConnections::TDbConnections()
    : m_prefix(u"lvx-session-%1-"_s.arg(++g_instances))
{
}

TDbConnections::~TDbConnections()
{
    for (const QString& name : std::as_const(m_names)) {
        {
            // The inner scope releases this handle before removeDatabase, which otherwise warns
            // that the connection is still in use.
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

void TDbConnections::configure(QSqlDatabase& db, const TDbTarget& target)
{
    if (target.engine == TDbEngine::SQLite) {
        db.setDatabaseName(target.path);
        // The option is in milliseconds: SQLite waits up to 30 s for a lock held by another
        // connection before reporting busy.
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=30000"_s);
    } else {
        applyConnectionString(db, target.connectionString);
    }
}

QSqlDatabase TDbConnections::open(const TDbTarget& target, const QString& connectionName, QString* error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(
        target.engine == TDbEngine::SQLite ? u"QSQLITE"_s : u"QPSQL"_s, connectionName);
    configure(db, target);
    if (!db.open()) {
        *error = db.lastError().text();
        // The failed connection is still returned, registered under connectionName, and the caller
        // reads error.
        return db;
    }
    QSqlQuery q(db);
    if (target.engine == TDbEngine::SQLite) {
        // WAL lets readers run beside one writer; NORMAL keeps commits atomic and durable enough
        // for a crash of the process (only a power loss may lose the last commits).
        q.exec(u"PRAGMA journal_mode=WAL"_s);
        q.exec(u"PRAGMA synchronous=NORMAL"_s);
    } else {
        // Suppresses PostgreSQL messages below WARNING level, such as NOTICE.
        q.exec(u"SET client_min_messages TO WARNING"_s);
    }
    return db;
}

QSqlDatabase TDbConnections::database(const TDbTarget& target)
{
    const QString identity = target.identity();
    auto it = m_names.constFind(identity);
    if (it != m_names.constEnd()) {
        QSqlDatabase db = QSqlDatabase::database(*it, false);
        if (db.isOpen())
            return db;
        // A known connection that was closed, or never opened, is opened again under the same
        // name.
        if (db.open())
            return db;
        throw EServerError(u"The database cannot be opened: %1"_s.arg(db.lastError().text()));
    }
    // Checked first because opening a missing SQLite file would create an empty one.
    if (target.engine == TDbEngine::SQLite && !QFileInfo::exists(target.path))
        throw EServerError(u"The database file \"%1\" does not exist; create it with \"tqmbsrv --init\"."_s.arg(target.path));
    // Entries are never removed, so the count gives each new target the next number, e.g.
    // "lvx-session-3-0", then "lvx-session-3-1".
    const QString name = m_prefix + QString::number(m_names.size());
    QString error;
    QSqlDatabase db = open(target, name, &error);
    // Recorded even when opening failed, so the next request for this target retries the same
    // connection name instead of adding another.
    m_names.insert(identity, name);
    if (!db.isOpen())
        throw EServerError(u"The database cannot be opened: %1"_s.arg(error));
    return db;
}
