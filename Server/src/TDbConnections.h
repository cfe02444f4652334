#pragma once

#include "TDbTarget.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

// The database connections of one client connection (one thread): opened on first use per
// database, closed with the object. SQLite files run in WAL mode with a busy timeout so that
// the connections of many clients can share one file.
class TDbConnections
{
public:
    TDbConnections();
    ~TDbConnections();
    TDbConnections(const TDbConnections&) = delete;
    TDbConnections& operator=(const TDbConnections&) = delete;

    // Throws EServerError when the database cannot be opened.
    QSqlDatabase database(const TDbTarget& target);

    // Opens a connection outside any pool (used by --init and the tests); the caller removes it.
    static QSqlDatabase open(const TDbTarget& target, const QString& connectionName, QString* error);
    static void configure(QSqlDatabase& db, const TDbTarget& target);

private:
    QString m_prefix;
    QHash<QString, QString> m_names; // target identity -> Qt connection name
};
