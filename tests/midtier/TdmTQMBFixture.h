#pragma once

#include "ELvxError.h"
#include "TClientDataSet.h"
#include "TField.h"
#include "TTestServer.h"
#include "TdmTQMB.h"

#include <QScopeGuard>

#include <memory>

// Connection modules over a test server's TCP port for the TdmTQMB suites: several per server,
// any alias, logged on the way the login does it (the authentication provider).
namespace TdmTQMBFixture {

inline QString address(const TTestServer& server)
{
    return QStringLiteral("%1:%2").arg(server.host()).arg(server.port());
}

// Authenticates the module's connection and sets its UserID; throws ELvxError when refused.
inline void logOn(TdmTQMB& module, const QString& user, const QString& password)
{
    TClientDataSet dataSet;
    const auto release = qScopeGuard([&module, &dataSet] { module.ReleaseDataSet(&dataSet); });
    dataSet.setRemoteServer(module.ActiveConnection());
    dataSet.setProviderName(module.RequestProvider(&dataSet, QStringLiteral("#"),
                                                   QStringLiteral("SYS_Security_AuthenticateUser"), QString(),
                                                   QStringLiteral("dbRidiDuva"), QString()));
    dataSet.Params().CreateParam(ftString, QStringLiteral("UserID")).setAsString(user);
    dataSet.Params().CreateParam(ftString, QStringLiteral("EncryptedPassword")).setAsString(password);
    dataSet.Params().CreateParam(ftString, QStringLiteral("Application")).setAsString(TTestServer::application());
    dataSet.Open();
    if (dataSet.IsEmpty())
        throw ELvxError(QStringLiteral("The user \"%1\" could not log on.").arg(user));
    module.setUserID(dataSet.FieldByName(QStringLiteral("USERID"))->AsString());
}

inline std::unique_ptr<TdmTQMB> openModule(const TTestServer& server, const QString& alias = QStringLiteral("LVX"),
                                           bool logOnAsAdmin = true)
{
    auto module = std::make_unique<TdmTQMB>(TdmTQMB::TTransport::Socket, address(server), alias);
    if (logOnAsAdmin)
        logOn(*module, TTestServer::adminUser(), TTestServer::adminPassword());
    return module;
}

} // namespace TdmTQMBFixture
