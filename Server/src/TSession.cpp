/*
 * Holds one connection's log-on state and opens databases through the shared configuration,
 * keeping those connections in its own m_connections.
 */
#include "TSession.h"

#include "TServerConfig.h"

#include <QUuid>

TSession::TSession(const TServerConfig& config)
    : m_config(config)
{
}

// Throws through target for an unknown alias; the engine is reported before the connection is
// obtained.
QSqlDatabase TSession::database(const QString& alias, const QString& connection, TDbEngine* engine)
{
    const TDbTarget target = m_config.target(alias, connection);
    if (engine)
        *engine = target.engine;
    return m_connections.database(target);
}

void TSession::logOn(const QString& userId, bool administrator, bool securityAdministrator)
{
    m_userId = userId;
    m_administrator = administrator;
    m_securityAdministrator = securityAdministrator;
    // A fresh log-on drops any session ID left by an earlier startSession.
    m_sessionId.clear();
}

QString TSession::startSession()
{
    m_sessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return m_sessionId;
}
