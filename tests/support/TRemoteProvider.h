#pragma once

#include "TPacket.h"

#include <QCborArray>
#include <QString>

class TServerLink;

// The dataset side of the provider protocol, reduced to what tests need: request a provider,
// read its parameters, fetch rows in packets (keeping the fetch state), apply changes, execute.
// Server errors come out as ERemoteError.
class TRemoteProvider
{
public:
    TRemoteProvider(TServerLink& link, const QString& baseName, const QString& statement,
                    const QString& connection = QStringLiteral("dbLVX_NCHD"), const QString& keyFields = QStringLiteral("#"),
                    bool useKeyFieldsOnUpdate = false);

    QString providerName() const { return m_provider; }
    TParamList params();
    void setParam(const QString& name, const QVariant& value, TFieldType type);
    // count: -1 all, 0 structure only, N a packet of N; continues where the last fetch stopped.
    TDataPacket fetch(int count, bool* eof = nullptr);
    // As closing a dataset: the next fetch starts from the first row again.
    void close();
    TApplyResult apply(const TDeltaPacket& delta, int maxErrors);
    void execute();
    QCborArray context() const { return m_context; }

private:
    QCborArray withParams() const;

    TServerLink& m_link;
    QString m_provider;
    QCborArray m_context;
    TParamList m_params;
};
