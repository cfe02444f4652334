/*
 * Turns the command line into an exit code. It parses the options and answers help and version on
 * standard output. Otherwise it builds the globals, console dialogs, session and commands on the
 * stack for a single command. Every failure is printed on standard error after the program name
 * and becomes kUsage or kFailed: a parse error gives kUsage, and any std::exception thrown while
 * building or running gives kFailed.
 */
#include "TLvxAdmin.h"

#include "ELvxError.h"
#include "TAdminCommands.h"
#include "TAdminOptions.h"
#include "TAdminSession.h"
#include "TConsoleDialogs.h"
#include "TGlobals.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {
// A numbered message ("100030|text") shows its text.
QString readable(const QString& message)
{
    // Only a bar after at least one character counts, and only if everything before it parses as
    // an integer. "100030|No rights" shows "No rights", while "a|b" and "|b" come back whole.
    const qsizetype bar = message.indexOf(u'|');
    bool numbered = false;
    if (bar > 0)
        message.left(bar).toInt(&numbered);
    return numbered ? message.mid(bar + 1) : message;
}

int fail(const QString& message, int code)
{
    QTextStream(stderr) << u"lvxadmin: "_s << readable(message) << Qt::endl;
    return code;
}

int runCommand(const TAdminOptions& options)
{
    // The password is read before anything else is built. The objects below are destroyed in
    // reverse order, so the commands, built last from the session, dialogs and stream, go first.
    const QString password = TAdminSession::ReadPassword(options.passwordFile);
    // The settings and logs of the program folder (or the one given), as the client has them.
    TGlobals globals(options.settingsFolder);
    TConsoleDialogs dialogs;
    TAdminSession session(options, password);
    QTextStream out(stdout);
    TAdminCommands commands(session, dialogs, out);
    switch (options.command) {
    case TAdminOptions::TCommand::Balance:
        return commands.Balance(options);
    case TAdminOptions::TCommand::Duration:
        return commands.Duration(options);
    case TAdminOptions::TCommand::ClearCache:
        return commands.ClearCache(options);
    }
    // Reached only for a command value that the switch does not list.
    return TLvxAdmin::kUsage;
}
}

int TLvxAdmin::Run(const QStringList& arguments)
{
    QString error;
    const std::optional<TAdminOptions> options = TAdminOptions::Parse(arguments, error);
    if (!options)
        return fail(error + u" (lvxadmin --help shows the usage)"_s, kUsage);
    if (options->help) {
        QTextStream(stdout) << TAdminOptions::HelpText();
        return kDone;
    }
    if (options->version) {
        QTextStream(stdout) << QCoreApplication::applicationName() << u' ' << QCoreApplication::applicationVersion()
                            << Qt::endl;
        return kDone;
    }
    // Exceptions from building the globals, dialogs or session, and from the command itself, all
    // end here; help and version never get this far.
    try {
        return runCommand(*options);
    } catch (const std::exception& failure) {
        return fail(ELvxError::MessageOf(failure), kFailed);
    }
}
