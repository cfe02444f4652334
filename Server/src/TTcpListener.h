#pragma once

#include <QTcpServer>

// Hands each new TCP connection out as a descriptor, so it can be served in its own thread.
class TTcpListener : public QTcpServer
{
    Q_OBJECT

public:
    using QTcpServer::QTcpServer;

signals:
    void connectionArrived(qintptr descriptor);

protected:
    void incomingConnection(qintptr descriptor) override { emit connectionArrived(descriptor); }
};
