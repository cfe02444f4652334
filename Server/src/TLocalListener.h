#pragma once

#include <QLocalServer>

// Hands each new local-socket connection out as a descriptor, for its own thread.
class TLocalListener : public QLocalServer
{
    Q_OBJECT

public:
    using QLocalServer::QLocalServer;

signals:
    void connectionArrived(qintptr descriptor);

protected:
    void incomingConnection(quintptr descriptor) override { emit connectionArrived(qintptr(descriptor)); }
};
