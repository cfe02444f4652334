/*
 * Keeps one blocking connection, over TCP or a local socket, and runs requests on it.
 * callPipelined writes a batch of framed requests at once, then reads exactly one reply per
 * request through m_codec, matching each by its consecutive id. Every transport or framing problem
 * goes through fail, which disconnects before throwing, so a broken stream is not read again. The
 * codec buffer is cleared on each disconnect, so bytes left from an old connection cannot be taken
 * for a reply.
 */
#include "TServerLink.h"

#include "ELinkError.h"
#include "ERemoteError.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QTcpSocket>

#include <optional>

using namespace Qt::StringLiterals;

TServerLink::TServerLink() = default;

TServerLink::~TServerLink()
{
    disconnect();
}

void TServerLink::connectToHost(const QString& host, quint16 port, int timeoutMs)
{
    disconnect();
    m_tcp = std::make_unique<QTcpSocket>();
    m_tcp->connectToHost(host, port);
    if (!m_tcp->waitForConnected(timeoutMs)) {
        // The reason is read before disconnect() destroys the socket.
        const QString reason = m_tcp->errorString();
        disconnect();
        throw ELinkError(u"Cannot connect to the application server at %1:%2: %3"_s.arg(host).arg(port).arg(reason));
    }
    // Disables Nagle's algorithm so small request frames go out at once.
    m_tcp->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

void TServerLink::connectToLocalServer(const QString& name, int timeoutMs)
{
    disconnect();
    m_local = std::make_unique<QLocalSocket>();
    m_local->connectToServer(name);
    if (!m_local->waitForConnected(timeoutMs)) {
        const QString reason = m_local->errorString();
        disconnect();
        throw ELinkError(u"Cannot connect to the application server \"%1\" on this computer: %2"_s.arg(name, reason));
    }
}

bool TServerLink::isConnected() const
{
    // Only one socket exists at a time, since each connect calls disconnect() first.
    if (m_tcp)
        return m_tcp->state() == QAbstractSocket::ConnectedState;
    if (m_local)
        return m_local->state() == QLocalSocket::ConnectedState;
    return false;
}

void TServerLink::disconnect()
{
    if (m_tcp) {
        m_tcp->abort();
        m_tcp.reset();
    }
    if (m_local) {
        m_local->abort();
        m_local.reset();
    }
    m_codec.clear();
}

QIODevice* TServerLink::device() const
{
    if (m_tcp)
        return m_tcp.get();
    return m_local.get();
}

QCborValue TServerLink::call(const QString& op, const QCborArray& args)
{
    // A one-element batch returns exactly one result or throws, so constFirst() has an element.
    return callPipelined({TRequest{op, args}}).constFirst();
}

QList<QCborValue> TServerLink::callPipelined(const QList<TRequest>& requests)
{
    if (!isConnected())
        throw ELinkError(u"Not connected to the application server."_s);
    if (requests.isEmpty())
        return {};
    const qint64 firstId = m_nextId;
    // Ids are reserved before sending. With m_nextId 5 and three requests they are 5, 6 and 7, and
    // m_nextId becomes 8 even if the send fails.
    m_nextId += requests.size();
    send(requests, firstId);
    ++m_roundTrips;

    QList<QCborValue> results;
    results.reserve(requests.size());
    std::optional<TReply> firstError;
    // Every reply is read before any error is thrown, so no reply is left unread for the next
    // call.
    for (qsizetype i = 0; i < requests.size(); ++i) {
        TReply reply = readReply(firstId + i);
        if (!reply.ok && !firstError)
            firstError = reply;
        results.append(reply.ok ? reply.result : QCborValue());
    }
    if (firstError)
        throw ERemoteError(firstError->message, firstError->code);
    return results;
}

void TServerLink::send(const QList<TRequest>& requests, qint64 firstId)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < requests.size(); ++i)
        bytes.append(TFrameCodec::encode(TMessage::request(firstId + i, requests.at(i))));
    QIODevice* dev = device();
    if (dev->write(bytes) != bytes.size())
        fail(u"Sending to the application server failed: %1"_s.arg(dev->errorString()));
    // One deadline covers all the waits until the whole batch is flushed.
    const QDeadlineTimer deadline(m_callTimeoutMs);
    while (dev->bytesToWrite() > 0) {
        if (!dev->waitForBytesWritten(int(deadline.remainingTime())))
            fail(u"Sending to the application server failed: %1"_s.arg(dev->errorString()));
    }
}

TReply TServerLink::readReply(qint64 expectedId)
{
    QIODevice* dev = device();
    const QDeadlineTimer deadline(m_callTimeoutMs);
    for (;;) {
        QCborValue value;
        QString error;
        // Buffered bytes are decoded first, since one readAll() may have brought several replies.
        switch (m_codec.next(&value, &error)) {
        case TFrameCodec::Status::Frame: {
            TReply reply;
            if (!TMessage::parseReply(value, &reply, &error))
                fail(u"The application server sent an invalid reply: %1"_s.arg(error));
            // Replies must arrive in request order; any other id drops the link.
            if (reply.id != expectedId)
                fail(u"The application server answered request %1 when %2 was expected."_s.arg(reply.id).arg(expectedId));
            return reply;
        }
        case TFrameCodec::Status::BadFrame:
        case TFrameCodec::Status::FramingLost:
            fail(u"The application server sent an invalid reply: %1"_s.arg(error));
        case TFrameCodec::Status::NeedMore:
            break;
        }
        // Waits only when nothing is buffered. The deadline restarts for each reply, so a batch of
        // n replies may wait up to n timeouts.
        if (dev->bytesAvailable() == 0 && !dev->waitForReadyRead(int(deadline.remainingTime()))) {
            fail(deadline.hasExpired() ? u"The application server did not answer in time."_s
                                       : u"The connection to the application server was lost: %1"_s.arg(dev->errorString()));
        }
        m_codec.append(dev->readAll());
    }
}

void TServerLink::fail(const QString& message)
{
    disconnect();
    throw ELinkError(message);
}
