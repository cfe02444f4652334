#pragma once

#include "TDbConnections.h"

#include <QSet>
#include <QString>

class TServerConfig;

// One client connection: its databases and who it acts for. Lives in the connection's thread.
class TSession
{
public:
    explicit TSession(const TServerConfig& config);

    const TServerConfig& config() const { return m_config; }
    // The database of a connection name under an alias; throws EServerError.
    QSqlDatabase database(const QString& alias, const QString& connection, TDbEngine* engine);

    bool isLoggedOn() const { return !m_userId.isEmpty(); }
    QString userId() const { return m_userId; }
    bool isAdministrator() const { return m_administrator; }
    // Administrators and holders of a "SysSec_" permission may change the security tables.
    bool maySecurityAdminister() const { return m_administrator || m_securityAdministrator; }
    void logOn(const QString& userId, bool administrator, bool securityAdministrator);

    QString sessionId() const { return m_sessionId; }
    QString startSession();

private:
    const TServerConfig& m_config;
    TDbConnections m_connections;
    QString m_userId;
    bool m_administrator = false;
    bool m_securityAdministrator = false;
    QString m_sessionId;
};
