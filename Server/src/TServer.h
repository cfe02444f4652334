#pragma once

#include "TConnectionHandler.h"
#include "TServerConfig.h"

#include <QObject>
#include <QPointer>

class QThread;
class TLocalListener;
class TTcpListener;

// The listening server: a TCP port and the local socket of this computer. Every connection is
// served in its own thread with its own database connections, so one client's long request
// never holds up another.
class TServer : public QObject
{
    Q_OBJECT

public:
    explicit TServer(const TServerConfig& config, QObject* parent = nullptr);
    ~TServer() override;

    bool listen(QString* error);
    quint16 tcpPort() const;
    bool isListeningOnTcp() const;
    // Why TCP is not served although the local socket is (empty when it is).
    QString tcpWarning() const { return m_tcpWarning; }
    QString localSocketName() const;

private:
    void accept(TConnectionHandler::Kind kind, qintptr descriptor);
    bool listenLocal(QString* error);

    TServerConfig m_config;
    TTcpListener* m_tcp = nullptr;
    TLocalListener* m_local = nullptr;
    QList<QPointer<QThread>> m_threads;
    QString m_tcpWarning;
};
