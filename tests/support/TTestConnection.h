#pragma once

#include "TTestServer.h"

#include <memory>

class TdmTQMB;

// A real tqmbsrv (TTestServer) and the client's connection module TdmTQMB over TCP, for tests of
// the data layer. The module is created after the server is up; logOn logs on through the
// security service, as the login does, so permissions are loaded.
//
//   TTestConnection connection;
//   QVERIFY2(connection.start(), qPrintable(connection.errorString()));
//   connection.logOnAsAdmin();
//   TDM dm(connection.tqmb());
class TTestConnection
{
public:
    TTestConnection();
    ~TTestConnection();
    TTestConnection(const TTestConnection&) = delete;
    TTestConnection& operator=(const TTestConnection&) = delete;

    bool start(const TTestServer::TOptions& options);
    bool start() { return start(TTestServer::TOptions()); }

    // Throws when the server refuses the user.
    void logOn(const QString& user, const QString& password);
    void logOnAsAdmin();

    TTestServer& server() { return m_server; }
    TdmTQMB* tqmb() const { return m_tqmb.get(); }
    QString errorString() const { return m_error; }

private:
    TTestServer m_server;
    std::unique_ptr<TdmTQMB> m_tqmb;
    QString m_error;
};
