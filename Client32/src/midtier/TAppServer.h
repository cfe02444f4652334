#pragma once

#include "TPacket.h"

#include <QCborValue>
#include <QString>

// The dataset operations of an application server, as a dataset calls them through its
// RemoteServer and ProviderName. Every call carries the request context (ownerData) both ways:
// the dataset's Before... events fill it, the server may change it, the After... events read it.
// Implementations throw on failure (std::exception with a readable message).
class TAppServer
{
public:
    virtual ~TAppServer() = default;

    virtual TParamList AS_GetParams(const QString& providerName, QCborValue& ownerData) = 0;
    // count: -1 all rows, N at most N rows, 0 only the field definitions. eof tells whether the
    // provider has no more rows after this packet.
    virtual TDataPacket AS_GetRecords(const QString& providerName, int count, bool& eof, QCborValue& ownerData) = 0;
    virtual TApplyResult AS_ApplyUpdates(const QString& providerName, const TDeltaPacket& delta, int maxErrors,
                                         QCborValue& ownerData) = 0;
    virtual void AS_Execute(const QString& providerName, QCborValue& ownerData) = 0;
    virtual TDataPacket AS_RowRequest(const QString& providerName, const QVariantList& keyValues,
                                      QCborValue& ownerData) = 0;
};
