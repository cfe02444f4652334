#pragma once

#include <QString>
#include <QStringList>

// The command line of lvx. Only the first argument selects the mode, compared
// case-insensitively:
//   -login <user> <password> [-alias <alias>]   log in without showing the dialog first
//   -clockin                                    ask for a clock-in card number first
//   --help, --version                           print usage or version and exit
//   --check-server                              check that the configured server answers, exit
// Anything else (or nothing) logs in through the dialog.
class TLvxCommandLine
{
public:
    enum class TMode { Interactive, Login, ClockIn, Help, Version, CheckServer };

    // arguments: without the program name.
    static TLvxCommandLine Parse(const QStringList& arguments);
    static QString UsageText(const QString& programName);

    TMode Mode = TMode::Interactive;
    QString UserName;     // -login: the second argument ("" when missing)
    QString Password;     // -login: the third argument ("" when missing)
    bool HasAlias = false;  // -login: the fourth argument is "-alias"
    QString AliasName;    // the fifth argument

    // Modes that print or check and end without the desktop.
    bool IsConsoleMode() const;
};
