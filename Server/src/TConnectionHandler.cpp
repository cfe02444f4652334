/*
 * Serves one client connection. start takes over the accepted socket descriptor and creates the
 * session and its operations. readFrames feeds incoming bytes to the frame codec and answers each
 * complete frame in arrival order; each request is parsed into an operation and arguments,
 * dispatched through TOperations, and its result or error goes back as one frame. Shutdown has two
 * steps: close marks the handler as closing and lets the socket drain, then finish aborts the
 * socket and emits finished, reached once by whichever of disconnect or timeout comes first.
 */
#include "TConnectionHandler.h"

#include "EServerError.h"
#include "TMessage.h"
#include "TOperations.h"
#include "TSession.h"

#include <QLocalSocket>
#include <QLoggingCategory>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcConnection, "lvx.server.connection")

namespace {
// Upper bound, in milliseconds, on waiting in close for the last reply to drain before finish
// aborts the socket.
constexpr int kFlushTimeoutMs = 5000;
}

TConnectionHandler::TConnectionHandler(const TServerConfig& config, Kind kind, qintptr descriptor)
    : m_config(config)
    , m_kind(kind)
    , m_descriptor(descriptor)
{
}

TConnectionHandler::~TConnectionHandler()
{
    // The operations and the session (with its database connections) go in this thread.
    m_operations.reset();
    m_session.reset();
}

void TConnectionHandler::start()
{
    // Created here rather than in the constructor, so that they belong to the thread that runs
    // start, as the destructor expects.
    m_session = std::make_unique<TSession>(m_config);
    m_operations = std::make_unique<TOperations>(*m_session);
    bool ok = false;
    if (m_kind == Kind::Tcp) {
        auto* socket = new QTcpSocket(this);
        // On failure m_socket is still assigned below, so the warning can read the socket's error
        // string.
        ok = socket->setSocketDescriptor(m_descriptor);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // A peer that hangs up goes through close; since the socket is then no longer connected,
        // close calls finish at once.
        connect(socket, &QTcpSocket::disconnected, this, &TConnectionHandler::close);
        m_socket = socket;
    } else {
        auto* socket = new QLocalSocket(this);
        ok = socket->setSocketDescriptor(quintptr(m_descriptor));
        connect(socket, &QLocalSocket::disconnected, this, &TConnectionHandler::close);
        m_socket = socket;
    }
    if (!ok) {
        qCWarning(lcConnection) << "cannot take over a connection:" << m_socket->errorString();
        // The socket never connected, so close goes straight to finish and finished is emitted.
        close();
        return;
    }
    connect(m_socket, &QIODevice::readyRead, this, &TConnectionHandler::readFrames);
    // Bytes that arrived before readyRead was connected are read now.
    readFrames();
}

void TConnectionHandler::readFrames()
{
    // Once closing has begun, further bytes are ignored, so no request runs on a connection being
    // torn down.
    if (m_closing)
        return;
    m_codec.append(m_socket->readAll());
    for (;;) {
        QCborValue value;
        QString error;
        // Loops until the codec needs more bytes, so several pipelined frames from one read are
        // each answered, in order.
        switch (m_codec.next(&value, &error)) {
        case TFrameCodec::Status::NeedMore:
            return;
        case TFrameCodec::Status::Frame:
            send(handle(value));
            break;
        // Only this frame is rejected; the framing is still intact, so the loop goes on with the
        // next frame.
        case TFrameCodec::Status::BadFrame:
            send(TMessage::error(-1, u"Malformed request: %1"_s.arg(error), EServerError::BadRequest));
            break;
        case TFrameCodec::Status::FramingLost:
            qCWarning(lcConnection) << "closing a connection:" << error;
            send(TMessage::error(-1, u"Malformed request: %1; closing the connection."_s.arg(error),
                                 EServerError::BadRequest));
            close();
            return;
        }
    }
}

QCborValue TConnectionHandler::handle(const QCborValue& value)
{
    // Stays -1 when the request has no readable id, so the error reply then carries -1.
    qint64 id = -1;
    TRequest request;
    QString error;
    if (!TMessage::parseRequest(value, &id, &request, &error))
        return TMessage::error(id, u"Malformed request: %1"_s.arg(error), EServerError::BadRequest);
    try {
        return TMessage::result(id, m_operations->call(request.op, request.args));
    } catch (const EServerError& e) {
        return TMessage::error(id, e.message(), e.code());
    } catch (const std::exception& e) {
        qCWarning(lcConnection) << request.op << "failed:" << e.what();
        return TMessage::error(id, u"The server could not complete \"%1\": %2"_s.arg(request.op, QString::fromUtf8(e.what())));
    }
}

void TConnectionHandler::send(const QCborValue& reply)
{
    // Replies to a socket that is gone or closed are dropped silently.
    if (!m_socket || !m_socket->isOpen())
        return;
    m_socket->write(TFrameCodec::encode(reply));
    // Out now, not when the event loop next runs: the following pipelined request may take long.
    if (auto* tcp = qobject_cast<QTcpSocket*>(m_socket))
        tcp->flush();
    else if (auto* local = qobject_cast<QLocalSocket*>(m_socket))
        local->flush();
}

void TConnectionHandler::close()
{
    if (m_closing)
        return;
    m_closing = true;
    // The last reply (the reason for closing) is written out before the connection goes; a peer
    // that does not read it gets a few seconds.
    auto* tcp = qobject_cast<QTcpSocket*>(m_socket);
    auto* local = qobject_cast<QLocalSocket*>(m_socket);
    // Only a connected socket can still deliver the last reply; otherwise there is nothing to wait
    // for.
    const bool open = (tcp && tcp->state() == QAbstractSocket::ConnectedState)
        || (local && local->state() == QLocalSocket::ConnectedState);
    if (!open) {
        finish();
        return;
    }
    if (tcp)
        connect(tcp, &QTcpSocket::disconnected, this, &TConnectionHandler::finish);
    else
        connect(local, &QLocalSocket::disconnected, this, &TConnectionHandler::finish);
    // Whichever of disconnect or this timer fires first runs finish; the later call returns early
    // on m_finished.
    QTimer::singleShot(kFlushTimeoutMs, this, &TConnectionHandler::finish);
    // Both disconnect calls wait for pending writes before closing, and may emit disconnected at
    // once when nothing is pending.
    if (tcp)
        tcp->disconnectFromHost();
    else
        local->disconnectFromServer();
}

void TConnectionHandler::finish()
{
    // The guard is needed because finish can be reached from both the disconnected signal and the
    // timer.
    if (m_finished)
        return;
    m_finished = true;
    // abort drops any data still unsent and closes immediately.
    if (auto* tcp = qobject_cast<QTcpSocket*>(m_socket))
        tcp->abort();
    else if (auto* local = qobject_cast<QLocalSocket*>(m_socket))
        local->abort();
    emit finished();
}
