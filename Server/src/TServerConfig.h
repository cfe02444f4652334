#pragma once

#include "TDbTarget.h"

#include <QHash>
#include <QHostAddress>
#include <QString>

// The server's configuration file tqmbsrv.ini:
//   [Server]  Listen, Port, LocalSocket (empty: no local socket), DefaultAlias
//   [Alias_<name>]  Path (SQLite file of every connection name), or Engine=PostgreSQL and
//                   ConnectionString (quoted: "host=..;port=..;dbname=..;user=..;password=.."); per
//                   connection name overrides Path_<connection> and
//                   ConnectionString_<connection> (for example Path_dbSchedule).
// Relative paths are taken from the folder of the file.
class TServerConfig
{
public:
    static constexpr const char* kLocalSocketName = "tqmbsrv.tqRididuvaPooler";
    static constexpr quint16 kDefaultPort = 211;

    TServerConfig();
    // Reads the file; false (and errorString) when it exists but cannot be read or names no alias.
    bool load(const QString& path);

    QString listenAddress() const { return m_listen; }
    quint16 port() const { return m_port; }
    QString localSocketName() const { return m_localSocket; }
    void setListenAddress(const QString& address) { m_listen = address; }
    void setPort(quint16 port) { m_port = port; }
    void setLocalSocketName(const QString& name) { m_localSocket = name; }

    QString defaultAlias() const { return m_defaultAlias; }
    QStringList aliases() const;
    // The database behind a connection name of an alias; empty alias or "default" means the
    // default alias. Throws EServerError for an alias that is not configured.
    TDbTarget target(const QString& alias, const QString& connection) const;
    // Every distinct database of an alias (for --init and --demo).
    QList<TDbTarget> targets(const QString& alias) const;
    QString errorString() const { return m_error; }

private:
    struct TAlias {
        QString name;
        TDbTarget main;
        QHash<QString, TDbTarget> byConnection; // upper-case connection name
    };
    QString resolveAlias(const QString& alias) const;

    QString m_listen = QStringLiteral("127.0.0.1");
    quint16 m_port = kDefaultPort;
    QString m_localSocket = QString::fromLatin1(kLocalSocketName);
    QString m_defaultAlias;
    QHash<QString, TAlias> m_aliases; // upper-case alias name
    QString m_error;
};
