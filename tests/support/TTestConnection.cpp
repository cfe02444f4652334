/*
 * Pairs a TTestServer with a TdmTQMB module connected to it over TCP. start brings up the server
 * before it creates the module. logOn needs that module, so it may only be called after start has
 * returned true.
 */
#include "TTestConnection.h"

#include "ELvxError.h"
#include "TdmTQMB.h"

using namespace Qt::StringLiterals;

TTestConnection::TTestConnection() = default;

// The module is released while the server process still runs, and only then is the server stopped.
TTestConnection::~TTestConnection()
{
    m_tqmb.reset();
    m_server.stop();
}

bool TTestConnection::start(const TTestServer::TOptions& options)
{
    if (!m_server.start(options)) {
        m_error = m_server.errorString();
        return false;
    }
    try {
        const QString address = u"%1:%2"_s.arg(m_server.host()).arg(m_server.port());
        m_tqmb = std::make_unique<TdmTQMB>(TdmTQMB::TTransport::Socket, address, QString());
    } catch (const std::exception& error) {
        m_error = ELvxError::MessageOf(error);
        return false;
    }
    return true;
}

void TTestConnection::logOn(const QString& user, const QString& password)
{
    // Uses the module made by start, so a failed or missing start leaves m_tqmb null here. A
    // refused login becomes an ELvxError that names the user.
    if (!m_tqmb->Login(TTestServer::application(), user, password))
        throw ELvxError(u"The user \"%1\" could not log on."_s.arg(user));
}

void TTestConnection::logOnAsAdmin()
{
    logOn(TTestServer::adminUser(), TTestServer::adminPassword());
}
