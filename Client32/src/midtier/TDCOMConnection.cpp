/*
 * Connects to the application server through the local socket named by ServerName. If the first
 * probe fails, the server is started once from its registered command line. The socket is then
 * probed every 50 ms, each probe waiting up to 2 s, until it answers, the start deadline passes or
 * the started process is gone. Once a start has been tried, a later failed connect rethrows at
 * once.
 */
#include "TDCOMConnection.h"

#include "ELinkError.h"
#include "ELvxError.h"
#include "Logging.h"
#include "ServerRegistration.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QThread>

#include <cerrno>
#include <csignal>

using namespace Qt::StringLiterals;

namespace {
constexpr int kProbeTimeoutMs = 2000;
constexpr int kRetryPauseMs = 50;
}

TDCOMConnection::TDCOMConnection(QObject* parent)
    : TRemoteConnection(parent)
{
    setObjectName(u"dcomTQMB"_s);
}

QString TDCOMConnection::RegisteredCommandLine()
{
    const QSettings registry(QSettings::NativeFormat, QSettings::UserScope,
                             QString::fromLatin1(ServerRegistration::Organisation),
                             QString::fromLatin1(ServerRegistration::Application));
    return registry.value(QString::fromLatin1(ServerRegistration::Key)).toString().trimmed();
}

void TDCOMConnection::DoConnect(TServerLink& link)
{
    try {
        link.connectToLocalServer(ServerName(), kProbeTimeoutMs);
        return;
    } catch (const ELinkError&) {
        // After one start attempt this connection rethrows, so it never launches a second server.
        if (m_startAttempted)
            throw;
    }
    StartServer();
    // The deadline counts from the moment the process has been launched.
    const QDeadlineTimer deadline(m_startTimeoutMs);
    for (;;) {
        try {
            link.connectToLocalServer(ServerName(), kProbeTimeoutMs);
            return;
        } catch (const ELinkError&) {
            // Waiting stops early when the process this connection started no longer exists.
            if (deadline.hasExpired() || !ProcessAlive())
                throw ELvxError(u"The application server was started on this computer but does not answer."_s);
        }
        // Nothing to wait on but the server's socket appearing.
        QThread::msleep(kRetryPauseMs);
    }
}

void TDCOMConnection::StartServer()
{
    m_startAttempted = true;
    const QString commandLine = RegisteredCommandLine();
    // splitCommand honours quoting; its first word is the program and the rest are its arguments.
    QStringList arguments = QProcess::splitCommand(commandLine);
    if (arguments.isEmpty())
        throw ELvxError(u"The application server does not run on this computer and is not registered, so it "
                        "cannot be started."_s);
    const QString program = arguments.takeFirst();
    LogDebug(this, u" Start application server "_s, program);
    // The server runs in its program's folder, and its pid is kept for ProcessAlive.
    if (!QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath(), &m_startedPid))
        throw ELvxError(u"The application server \"%1\" could not be started."_s.arg(program));
}

bool TDCOMConnection::ProcessAlive() const
{
    // Signal 0 only checks that the pid exists; EPERM means it exists under another user. With no
    // pid recorded the result is false.
    return m_startedPid > 0 && (::kill(pid_t(m_startedPid), 0) == 0 || errno == EPERM);
}
