/*
 * Listens on a TCP address and on a local socket, and hands each accepted descriptor to a
 * TConnectionHandler running in a thread of its own. listen tries TCP first and then the local
 * socket. When a local socket is configured, its success decides the result and a TCP failure is
 * kept as tcpWarning. Threads are tracked through weak pointers, so the destructor can stop the
 * ones still alive once the listeners are closed.
 */
#include "TServer.h"

#include "TLocalListener.h"
#include "TProviderCatalogue.h"
#include "TTcpListener.h"

#include <QLocalSocket>
#include <QThread>

using namespace Qt::StringLiterals;

TServer::TServer(const TServerConfig& config, QObject* parent)
    : QObject(parent)
    , m_config(config)
    , m_tcp(new TTcpListener(this))
    , m_local(new TLocalListener(this))
{
    TProviderCatalogue::instance(); // filled before any connection thread reads it
    connect(m_tcp, &TTcpListener::connectionArrived, this,
            [this](qintptr d) { accept(TConnectionHandler::Kind::Tcp, d); });
    connect(m_local, &TLocalListener::connectionArrived, this,
            [this](qintptr d) { accept(TConnectionHandler::Kind::Local, d); });
}

// The listeners close first so no new thread starts while the live ones are quit and waited for;
// threads already deleted show as null and are skipped.
TServer::~TServer()
{
    m_tcp->close();
    m_local->close();
    for (const QPointer<QThread>& thread : std::as_const(m_threads)) {
        if (thread) {
            thread->quit();
            thread->wait();
        }
    }
}

bool TServer::listen(QString* error)
{
    const QHostAddress address(m_config.listenAddress());
    QString tcpError;
    if (address.isNull())
        tcpError = u"\"%1\" is not an address to listen on."_s.arg(m_config.listenAddress());
    else if (!m_tcp->listen(address, m_config.port()))
        tcpError = u"Cannot listen on %1:%2: %3"_s.arg(m_config.listenAddress()).arg(m_config.port()).arg(m_tcp->errorString());
    // With no local socket the TCP result is the whole result, and error receives the TCP message,
    // which is empty on success.
    if (m_config.localSocketName().isEmpty()) {
        *error = tcpError;
        return tcpError.isEmpty();
    }
    if (!listenLocal(error))
        return false;
    // A server started on demand by a user (who may not open port 211) still serves this computer.
    m_tcpWarning = tcpError;
    return true;
}

bool TServer::listenLocal(QString* error)
{
    const QString name = m_config.localSocketName();
    // A socket file left by a server that died is removed; a live server keeps its name.
    QLocalSocket probe;
    probe.connectToServer(name);
    // A connection within 500 ms means a running server owns the name; otherwise the name may be a
    // leftover and is removed before listening.
    if (probe.waitForConnected(500)) {
        *error = u"Another server already serves the local socket \"%1\"."_s.arg(name);
        return false;
    }
    QLocalServer::removeServer(name);
    // UserAccessOption restricts the socket to the user running the server.
    m_local->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_local->listen(name)) {
        *error = u"Cannot listen on the local socket \"%1\": %2"_s.arg(name, m_local->errorString());
        return false;
    }
    return true;
}

quint16 TServer::tcpPort() const
{
    return m_tcp->serverPort();
}

bool TServer::isListeningOnTcp() const
{
    return m_tcp->isListening();
}

QString TServer::localSocketName() const
{
    return m_local->isListening() ? m_local->fullServerName() : QString();
}

void TServer::accept(TConnectionHandler::Kind kind, qintptr descriptor)
{
    // The handler gets no parent so it can be moved to the new thread. The chain finished,
    // deleteLater, destroyed, quit, deleteLater frees the handler first and then its thread.
    auto* thread = new QThread(this);
    auto* handler = new TConnectionHandler(m_config, kind, descriptor);
    handler->moveToThread(thread);
    connect(thread, &QThread::started, handler, &TConnectionHandler::start);
    connect(handler, &TConnectionHandler::finished, handler, &QObject::deleteLater);
    connect(handler, &QObject::destroyed, thread, &QThread::quit);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Pointers to threads already deleted have become null and are pruned here, so the list does
    // not grow with every connection.
    m_threads.removeAll(nullptr);
    m_threads.append(thread);
    thread->start();
}
