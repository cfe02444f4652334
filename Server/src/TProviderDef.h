#pragma once

#include "TPacket.h"

#include <QString>

#include <functional>

class TProviderCall;

// A provider the server defines under a name (a "relation"): the client requests it with an
// empty statement. Either a statement with ":NAME" parameters, or code (handler) for the few
// providers that must not be plain SQL (authentication).
struct TProviderDef {
    enum class Access {
        LoggedOn,    // any logged-on user
        BeforeLogOn, // also before log-on (start-up and login)
    };

    QString name;
    QString connection = QStringLiteral("dbRidiDuva");
    QString sql;
    QString keyFields;   // ";"-separated; empty: the update table's primary key
    QString updateTable; // empty: the statement's first table
    int relationId = 0;  // 0: assigned by the catalogue
    Access access = Access::LoggedOn;
    std::function<TDataPacket(TProviderCall&)> handler;
    QStringList handlerParams; // the parameters a handler takes, in order
};
