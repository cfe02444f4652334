/*
 * Carries the client's server operations over one link, optionally batching queued requests in
 * front of the next call so they share its round trip. Call is the single path. Each dataset
 * operation builds its argument array and goes through CallDataSetOp, which insists on a map reply
 * and copies back any owner data. The operation then decodes its part of the map, throwing
 * ELvxError when that part is malformed. Queued requests are dropped when the connection is
 * switched off.
 */
#include "TRemoteConnection.h"

#include "ELvxError.h"

using namespace Qt::StringLiterals;

namespace {
[[noreturn]] void malformedReply(const QString& op, const QString& error)
{
    // Every decoding failure ends up here, naming the operation and the decoder's message.
    throw ELvxError(u"The application server sent a malformed reply to %1: %2"_s.arg(op, error));
}

QCborValue keyValue(const QVariant& value)
{
    // An invalid QVariant, that is a null key value, travels as CBOR null.
    return value.isValid() ? QCborValue::fromVariant(value) : QCborValue(QCborValue::Null);
}
}

TRemoteConnection::TRemoteConnection(QObject* parent)
    : QObject(parent)
    , m_serverName(QString::fromLatin1(kServerName))
    , m_serverGUID(QString::fromLatin1(kServerGUID))
{
}

TRemoteConnection::~TRemoteConnection() = default;

void TRemoteConnection::setConnected(bool connected)
{
    // Connects only when not yet connected, so DoConnect runs once per open link.
    if (connected && !m_link.isConnected())
        DoConnect(m_link);
    else if (!connected && m_link.isConnected())
        m_link.disconnect();
    // Requests queued for a link that is going away are discarded, even when it was already
    // closed.
    if (!connected)
        m_queued.clear();
}

void TRemoteConnection::QueueRequest(const TRequest& request, TReplyHandler onReply)
{
    m_queued.append(TQueued{request, std::move(onReply)});
}

QCborValue TRemoteConnection::Call(const QString& op, const QCborArray& args)
{
    if (m_queued.isEmpty())
        return m_link.call(op, args);
    // The queue is taken before the round trip. A handler that queues again therefore fills a
    // fresh queue for the next call, and a failing round trip leaves nothing queued.
    const QList<TQueued> queued = std::exchange(m_queued, {});
    QList<TRequest> requests;
    for (const TQueued& item : queued)
        requests.append(item.request);
    requests.append(TRequest{op, args});
    // Replies come back in request order: with two queued requests, results 0 and 1 go to their
    // handlers and result 2 belongs to this call.
    const QList<QCborValue> results = m_link.callPipelined(requests);
    for (qsizetype i = 0; i < queued.size(); ++i) {
        // A reply missing from the results is passed as a default, undefined QCborValue.
        if (queued[i].onReply)
            queued[i].onReply(results.value(i));
    }
    return results.value(queued.size());
}

QCborMap TRemoteConnection::CallDataSetOp(const QString& op, const QCborArray& args, QCborValue& ownerData)
{
    const QCborValue reply = Call(op, args);
    if (!reply.isMap())
        malformedReply(op, u"the reply is not a map"_s);
    const QCborMap map = reply.toMap();
    // Owner data is written back only when the reply carries it, so the caller's value survives
    // replies without it.
    if (map.contains(u"ownerData"_s))
        ownerData = map.value(u"ownerData"_s);
    return map;
}

TParamList TRemoteConnection::AS_GetParams(const QString& providerName, QCborValue& ownerData)
{
    const QString op = u"AS_GetParams"_s;
    // ownerData is both sent as an argument and, through the reference, updated from the reply.
    const QCborMap reply = CallDataSetOp(op, {providerName, ownerData}, ownerData);
    TParamList params;
    QString error;
    if (!TParamPacking::fromCbor(reply.value(u"params"_s), &params, &error))
        malformedReply(op, error);
    return params;
}

TDataPacket TRemoteConnection::AS_GetRecords(const QString& providerName, int count, bool& eof, QCborValue& ownerData)
{
    const QString op = u"AS_GetRecords"_s;
    const QCborMap reply = CallDataSetOp(op, {providerName, count, ownerData}, ownerData);
    TDataPacket packet;
    QString error;
    if (!TDataPacket::fromCbor(reply.value(u"packet"_s), &packet, &error))
        malformedReply(op, error);
    // A missing or non-boolean eof reads as true.
    eof = reply.value(u"eof"_s).toBool(true);
    return packet;
}

TApplyResult TRemoteConnection::AS_ApplyUpdates(const QString& providerName, const TDeltaPacket& delta, int maxErrors,
                                                QCborValue& ownerData)
{
    const QString op = u"AS_ApplyUpdates"_s;
    // The delta travels in its CBOR form, and maxErrors is passed through unchanged.
    const QCborMap reply = CallDataSetOp(op, {providerName, delta.toCbor(), maxErrors, ownerData}, ownerData);
    TApplyResult result;
    QString error;
    if (!TApplyResult::fromCbor(reply.value(u"result"_s), &result, &error))
        malformedReply(op, error);
    return result;
}

void TRemoteConnection::AS_Execute(const QString& providerName, QCborValue& ownerData)
{
    // Only the map check and the owner-data update matter; the rest of the reply is ignored.
    CallDataSetOp(u"AS_Execute"_s, {providerName, ownerData}, ownerData);
}

TDataPacket TRemoteConnection::AS_RowRequest(const QString& providerName, const QVariantList& keyValues,
                                             QCborValue& ownerData)
{
    const QString op = u"AS_RowRequest"_s;
    QCborArray keys;
    for (const QVariant& value : keyValues)
        keys.append(keyValue(value));
    const QCborMap reply = CallDataSetOp(op, {providerName, keys, ownerData}, ownerData);
    TDataPacket packet;
    QString error;
    if (!TDataPacket::fromCbor(reply.value(u"packet"_s), &packet, &error))
        malformedReply(op, error);
    return packet;
}
