#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The command line of lvxadmin: how to reach and log on to the application server, the command
// and its arguments. Dates are ISO dates. The password never comes from the command line.
struct TAdminOptions
{
    enum class TCommand { Balance, Duration, ClearCache };

    TCommand command = TCommand::Balance;

    QString settingsFolder; // the folder of tqLVX.ini and the logs; empty: the program's folder
    QString server;         // host[:port]; empty: the settings file's
    bool dcom = false;      // the application server on this computer (started on demand)
    QString alias;          // empty: the settings file's
    QString user;
    QString passwordFile;  // empty or "-": standard input

    QString employee;      // EMP_NUM
    QString year;          // DESCRIPT of a leave year
    std::optional<QDate> start;
    std::optional<QDate> end;
    std::optional<QDate> asOf;
    std::optional<QDate> from;
    std::optional<QDate> to;
    std::optional<qint64> code;    // TRANS_CODE
    std::optional<qint64> period;  // PRD_CODE
    bool json = false;

    bool help = false;
    bool version = false;

    // Reads the arguments (the program first). A usage error leaves a message in error.
    static std::optional<TAdminOptions> Parse(const QStringList& arguments, QString& error);
    static QString HelpText();
};
