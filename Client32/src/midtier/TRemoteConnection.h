#pragma once

#include "TAppServer.h"
#include "TMessage.h"
#include "TServerLink.h"

#include <QCborArray>
#include <QCborMap>
#include <QList>
#include <QObject>

#include <functional>

// A connection of the client to tqmbsrv: the datasets' RemoteServer and the road of every other
// call. A transport (socket, "dcom") only says how to reach the server.
//
// Requests can be queued to travel with the next call (QueueRequest): they are then sent in the
// same round trip, before it, and their replies handed to their callbacks. A provider request
// that only validates what its dataset's first operation sends anyway costs nothing that way.
class TRemoteConnection : public QObject, public TAppServer
{
    Q_OBJECT

public:
    static constexpr const char* kServerName = "tqmbsrv.tqRididuvaPooler";
    static constexpr const char* kServerGUID = "{002A6F48-C696-44FC-B037-CC1208714679}";

    using TReplyHandler = std::function<void(const QCborValue& result)>;

    explicit TRemoteConnection(QObject* parent = nullptr);
    ~TRemoteConnection() override;

    const QString& ServerName() const { return m_serverName; }
    void setServerName(const QString& name) { m_serverName = name; }
    const QString& ServerGUID() const { return m_serverGUID; }

    bool Connected() const { return m_link.isConnected(); }
    void setConnected(bool connected);

    // One operation of the server; queued requests go first, in the same round trip.
    QCborValue Call(const QString& op, const QCborArray& args);
    void QueueRequest(const TRequest& request, TReplyHandler onReply);
    int QueuedRequestCount() const { return int(m_queued.size()); }

    qint64 RoundTrips() const { return m_link.roundTrips(); }
    void ResetRoundTrips() { m_link.resetRoundTrips(); }

    TParamList AS_GetParams(const QString& providerName, QCborValue& ownerData) override;
    TDataPacket AS_GetRecords(const QString& providerName, int count, bool& eof, QCborValue& ownerData) override;
    TApplyResult AS_ApplyUpdates(const QString& providerName, const TDeltaPacket& delta, int maxErrors,
                                 QCborValue& ownerData) override;
    void AS_Execute(const QString& providerName, QCborValue& ownerData) override;
    TDataPacket AS_RowRequest(const QString& providerName, const QVariantList& keyValues,
                              QCborValue& ownerData) override;

protected:
    // Opens the link to the server; throws (ELinkError or ELvxError) when it cannot.
    virtual void DoConnect(TServerLink& link) = 0;

private:
    struct TQueued {
        TRequest request;
        TReplyHandler onReply;
    };

    QCborMap CallDataSetOp(const QString& op, const QCborArray& args, QCborValue& ownerData);

    TServerLink m_link;
    QList<TQueued> m_queued;
    QString m_serverName;
    QString m_serverGUID;
};
