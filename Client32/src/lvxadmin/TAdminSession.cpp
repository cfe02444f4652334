/*
 * Opens one authenticated session to the application server for lvxadmin and answers its
 * permission questions. ReadPassword is called separately to obtain the password from a file or
 * from standard input. The constructor then works in a required order: it resolves the transport,
 * address and alias from the options and the settings, creates the connection module, logs on,
 * builds the data module over that connection, checks that it is ready, selects the user's session
 * and takes the absence module. Every failure becomes an ELvxError with a reason that can be shown
 * to the user.
 */
#include "TAdminSession.h"

#include "ELvxError.h"
#include "TAdminOptions.h"
#include "TDM.h"
#include "TDMAbsence.h"
#include "TGlobals.h"
#include "TdmTQMB.h"
#include "Tdmtqmb_security.h"

#include <QFile>
#include <QTextStream>

#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// Strips every trailing CR and LF, so "secret\r\n" becomes "secret". An empty device gives an
// empty password.
QString firstLine(QIODevice& device)
{
    QString line = QString::fromUtf8(device.readLine());
    while (line.endsWith(u'\n') || line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

// Standard input without echo while it is a terminal.
QString readStandardInput()
{
    termios saved{};
    // Echo is switched off only when standard input is a terminal whose settings could be read.
    // Piped input is read unchanged and without a prompt.
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        // The prompt goes to stderr so that stdout carries only the command's result.
        QTextStream(stderr) << u"Password: "_s << Qt::flush;
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    QFile input;
    const bool opened = input.open(stdin, QIODevice::ReadOnly);
    const QString password = opened ? firstLine(input) : QString();
    // The saved terminal settings are restored before the throw below, so a failed read never
    // leaves the terminal without echo.
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        QTextStream(stderr) << u'\n';
    }
    if (!opened)
        throw ELvxError(u"The password could not be read from standard input."_s);
    return password;
}
}

QString TAdminSession::ReadPassword(const QString& fileName)
{
    if (fileName.isEmpty() || fileName == u"-"_s)
        return readStandardInput();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ELvxError(u"The password file %1 could not be read: %2"_s.arg(fileName, file.errorString()));
    return firstLine(file);
}

TAdminSession::TAdminSession(const TAdminOptions& options, const QString& password)
{
    // What the command line leaves open comes from the settings file, as for the client.
    const TGlobals* globals = TGlobals::Instance();
    const TGlobalSettings settings = globals ? globals->Settings() : TGlobalSettings();
    // --dcom always wins. Otherwise DCOM is used only when no --server is given and the settings
    // ask for it, so --server forces a socket connection.
    const bool dcom = options.dcom || (options.server.isEmpty() && settings.ConnectionType == u"dcom"_s);
    // The address is left empty for DCOM even when the settings hold one.
    const QString address = !options.server.isEmpty() ? options.server : dcom ? QString() : settings.ServerAddress;
    const QString alias = options.alias.isEmpty() ? settings.Alias : options.alias;
    try {
        m_tqmb = std::make_unique<TdmTQMB>(dcom ? TdmTQMB::TTransport::DCOM : TdmTQMB::TTransport::Socket, address, alias);
    } catch (const std::exception& error) {
        throw ELvxError(u"The application server could not be reached: "_s + ELvxError::MessageOf(error));
    }
    if (!m_tqmb->Login(Tdmtqmb_security::ApplicationName(), options.user, password, false))
        throw ELvxError(u"The application server refused the user \"%1\"."_s.arg(options.user));
    m_dm = std::make_unique<TDM>(m_tqmb.get());
    if (!m_dm->Ready())
        throw ELvxError(u"The organisation's database is not ready for LVX."_s);
    // A login without an employee record (an administrator of the server) has no session.
    m_dm->SetGlobalUserSettingByUser(options.user);
    m_absence = TDMAbsence::Of(m_dm.get());
}

// The data module was built over the raw connection pointer, so it is released before the
// connection module.
TAdminSession::~TAdminSession()
{
    m_dm.reset();
    m_tqmb.reset();
}

bool TAdminSession::IsAdministrator() const
{
    return m_tqmb->Security()->IsAdministrator();
}

bool TAdminSession::MayReadAbsences(qint64 empHid, int groupId)
{
    // Any user may read his own record; reading others needs the recording right and the
    // employee's group among the visible ones.
    if (IsAdministrator() || empHid == m_dm->SessionEmpHid())
        return true;
    return m_tqmb->HasPermission(u"LVX_RECORD_ABSENCE"_s) && m_dm->VisibleGroupIds().contains(groupId);
}

bool TAdminSession::MayClearCache()
{
    return IsAdministrator() || m_tqmb->HasPermission(u"LVX_MODIFY_PARAMETERS"_s);
}
