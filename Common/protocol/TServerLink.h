#pragma once

#include "TFrameCodec.h"
#include "TMessage.h"

#include <QCborValue>
#include <QList>
#include <QString>

#include <memory>

class QIODevice;
class QLocalSocket;
class QTcpSocket;

// Blocking client of tqmbsrv for code that runs one request at a time (the client's UI thread,
// the command line, tests). Not thread-safe; use one link per thread.
// Failures: ELinkError when the connection fails or is lost (the link is then disconnected),
// ERemoteError when the server answers with an error (the link stays usable).
class TServerLink
{
public:
    static constexpr const char* kLocalServerName = "tqmbsrv.tqRididuvaPooler";
    static constexpr quint16 kDefaultPort = 211;

    TServerLink();
    ~TServerLink();
    TServerLink(const TServerLink&) = delete;
    TServerLink& operator=(const TServerLink&) = delete;

    void connectToHost(const QString& host, quint16 port, int timeoutMs = 10000);
    void connectToLocalServer(const QString& name, int timeoutMs = 10000);
    bool isConnected() const;
    void disconnect();

    QCborValue call(const QString& op, const QCborArray& args);
    // Sends all requests, then reads all replies; the results come back in request order. When a
    // reply is an error, the first such error is thrown once every reply has been read.
    QList<QCborValue> callPipelined(const QList<TRequest>& requests);

    // How long a call waits for its reply before the link gives up and disconnects.
    void setCallTimeout(int ms) { m_callTimeoutMs = ms; }
    int callTimeout() const { return m_callTimeoutMs; }
    qint64 roundTrips() const { return m_roundTrips; }
    void resetRoundTrips() { m_roundTrips = 0; }

private:
    QIODevice* device() const;
    void send(const QList<TRequest>& requests, qint64 firstId);
    TReply readReply(qint64 expectedId);
    [[noreturn]] void fail(const QString& message);

    std::unique_ptr<QTcpSocket> m_tcp;
    std::unique_ptr<QLocalSocket> m_local;
    TFrameCodec m_codec;
    qint64 m_nextId = 1;
    qint64 m_roundTrips = 0;
    int m_callTimeoutMs = 300000;
};
