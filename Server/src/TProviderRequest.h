#pragma once

#include "TPacket.h"
#include "TProviderDef.h"

#include <QCborArray>
#include <QStringList>

class TSession;

// Everything a dataset operation needs to re-create its provider, read from the request
// context the client sends with every request: the server keeps no provider state.
struct TProviderRequest {
    QString baseName;
    QString statement;
    QString connection;
    QString alias;
    QStringList keyFields; // empty: the update table's primary key
    QString updateTable;
    bool useKeyFieldsOnUpdate = false;
    TParamList params;
    qint64 fetchOffset = 0;
    const TProviderDef* def = nullptr; // a server-defined provider, or null for client SQL
    int relationId = 0;

    // Throws EServerError for a malformed context or an unknown server-defined provider.
    static TProviderRequest fromContext(const QCborArray& context, TSession& session);
    static QStringList splitKeyFields(const QString& keyFields);
    QVariant param(const QString& name) const; // case-insensitive; null when absent
};
