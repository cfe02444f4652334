#pragma once

#include "TRemoteConnection.h"

// The connection to tqmbsrv over TCP: an IP address or a host name, and the port (211 unless
// the address names another).
class TSocketConnection : public TRemoteConnection
{
    Q_OBJECT

public:
    explicit TSocketConnection(QObject* parent = nullptr);

    const QString& Address() const { return m_address; }
    void setAddress(const QString& address) { m_address = address; }
    const QString& Host() const { return m_host; }
    void setHost(const QString& host) { m_host = host; }
    quint16 Port() const { return m_port; }
    void setPort(quint16 port) { m_port = port; }

    // Takes the server address as the settings give it: an IP address, or else a host name.
    // A trailing ":port" (IPv6 addresses in brackets) sets the port first.
    void setServerAddress(const QString& text);

protected:
    void DoConnect(TServerLink& link) override;

private:
    QString m_address;
    QString m_host;
    quint16 m_port = TServerLink::kDefaultPort;
};
