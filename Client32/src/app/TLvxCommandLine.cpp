/*
 * Parse looks only at the first argument to choose a mode. For -login it reads fixed positions
 * after that argument, and QStringList::value turns missing ones into empty strings. UsageText
 * fills the program name into a fixed help text.
 */
#include "TLvxCommandLine.h"

using namespace Qt::StringLiterals;

namespace {
bool Is(const QString& argument, QLatin1StringView option)
{
    // The case-insensitive comparison accepts "-LOGIN" or "--Help" as well.
    return argument.compare(option, Qt::CaseInsensitive) == 0;
}
}

TLvxCommandLine TLvxCommandLine::Parse(const QStringList& arguments)
{
    TLvxCommandLine result;
    const QString first = arguments.value(0);
    // Example: {"-Login", "u1", "pw", "-ALIAS"} gives Login with HasAlias true and an empty
    // AliasName, because position 4 is missing.
    if (Is(first, "-login"_L1)) {
        result.Mode = TMode::Login;
        result.UserName = arguments.value(1);
        result.Password = arguments.value(2);
        // -alias is recognised only as the fourth argument; any other extra arguments are ignored.
        result.HasAlias = arguments.size() > 3 && Is(arguments.at(3), "-alias"_L1);
        if (result.HasAlias)
            result.AliasName = arguments.value(4);
    } else if (Is(first, "-clockin"_L1)) {
        result.Mode = TMode::ClockIn;
    } else if (Is(first, "--help"_L1) || Is(first, "-h"_L1)) {
        result.Mode = TMode::Help;
    } else if (Is(first, "--version"_L1)) {
        result.Mode = TMode::Version;
    } else if (Is(first, "--check-server"_L1)) {
        result.Mode = TMode::CheckServer;
    }
    return result;
}

bool TLvxCommandLine::IsConsoleMode() const
{
    // Interactive, Login and ClockIn are the modes that need the desktop.
    return Mode == TMode::Help || Mode == TMode::Version || Mode == TMode::CheckServer;
}

QString TLvxCommandLine::UsageText(const QString& programName)
{
    // %1 in the first line takes the program name.
    return u"Usage: %1 [-login <user> <password> [-alias <alias>] | -clockin | --check-server | --help | --version]\n"
           "\n"
           "LVX staff absence management: the desktop client.\n"
           "\n"
           "  (no argument)                 log in through the login dialog\n"
           "  -login <user> <password>      log in without the dialog; it is shown only when this fails\n"
           "     -alias <alias>             ... with that server alias\n"
           "  -clockin                      ask for a clock-in card number first\n"
           "  --check-server                check that the application server of tqLVX.ini answers, then exit\n"
           "                                (0 when it does; works without a display)\n"
           "  --help, -h                    show this text and exit\n"
           "  --version                     show the version and exit\n"
           "\n"
           "A password given with -login can be seen by other users of this computer while lvx runs.\n"
           "\n"
           "The workstation settings (server address, connection type, aliases) are read from tqLVX.ini\n"
           "beside the program, or in the folder LVX_PROGRAM_FOLDER names (with the logs and style files).\n"_s
        .arg(programName);
}
