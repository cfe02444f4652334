/*
 * Splits the configured server text into an IP address or a host name, plus an optional port, and
 * opens the TCP link to whichever one is set. setServerAddress must run before DoConnect, which
 * throws when both are empty.
 */
#include "TSocketConnection.h"

#include "ELvxError.h"

#include <QHostAddress>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

TSocketConnection::TSocketConnection(QObject* parent)
    : TRemoteConnection(parent)
{
    setObjectName(u"socketTQMB"_s);
}

void TSocketConnection::setServerAddress(const QString& text)
{
    // The match is greedy. For "[::1]:8080", group 1 is "[::1]" and the port is 8080. For
    // "fe80::1:80", group 1 is "fe80::1", which is refused below because it holds a colon outside
    // brackets, so the whole text stays as one IPv6 address.
    static const QRegularExpression withPort(u"^(.+):(\\d{1,5})$"_s);
    QString address = text.trimmed();
    const QRegularExpressionMatch match = withPort.match(address);
    if (match.hasMatch()) {
        QString server = match.captured(1);
        const bool bracketed = server.startsWith(u'[') && server.endsWith(u']');
        const uint port = match.captured(2).toUInt();
        // A port of 0 or above 65535, as in "srv01:70000", keeps the whole text as the address.
        // That case, and text with no port, both leave m_port unchanged.
        if ((bracketed || !server.contains(u':')) && port > 0 && port <= 65535) {
            if (bracketed)
                server = server.mid(1, server.size() - 2);
            address = server;
            m_port = quint16(port);
        }
    }
    // Only a text that reads as an IP address is one: srv01 ends in a digit and is still a host name.
    const bool isAddress = address.isEmpty() || QHostAddress().setAddress(address);
    // Empty text leaves both members empty.
    m_address = isAddress ? address : QString();
    m_host = isAddress ? QString() : address;
}

void TSocketConnection::DoConnect(TServerLink& link)
{
    const QString target = m_host.isEmpty() ? m_address : m_host;
    if (target.isEmpty())
        throw ELvxError(u"No address of the application server is set."_s);
    link.connectToHost(target, m_port);
}
