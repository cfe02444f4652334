#pragma once

#include "TRemoteConnection.h"

// The connection to the application server on this computer: the local socket named after the
// server class. When nothing listens there, the server is started once from its registration
// (the command line tqmbsrv --register recorded) and waited for; it then keeps running on its
// own for every client of this computer.
class TDCOMConnection : public TRemoteConnection
{
    Q_OBJECT

public:
    explicit TDCOMConnection(QObject* parent = nullptr);

    // Kept for the settings; the local socket always reaches this computer.
    const QString& ComputerName() const { return m_computerName; }
    void setComputerName(const QString& name) { m_computerName = name; }
    // How long a started server may take to listen.
    void setStartTimeout(int ms) { m_startTimeoutMs = ms; }
    // The process this connection started, 0 when it found a server listening.
    qint64 StartedProcessId() const { return m_startedPid; }

    static QString RegisteredCommandLine();

protected:
    void DoConnect(TServerLink& link) override;

private:
    void StartServer();
    bool ProcessAlive() const;

    QString m_computerName;
    int m_startTimeoutMs = 30000;
    qint64 m_startedPid = 0;
    bool m_startAttempted = false;
};
