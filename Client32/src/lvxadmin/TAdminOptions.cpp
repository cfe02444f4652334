/*
 * Turns the program's arguments into a TAdminOptions for one of the three commands, or into a
 * usage message. Parse and HelpText both build a fresh QCommandLineParser through setUp from the
 * same TParserOptions, so the help text lists exactly the options Parse accepts. Parse first
 * handles the general options and the command word, then hands the command-specific checks to
 * readCommand. All usage errors go through one TReader tied to the caller's error string, which
 * keeps only the first message, so the order of the checks decides which problem the user is told
 * about.
 */
#include "TAdminOptions.h"

#include <QCommandLineParser>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
// The description shown by --help ahead of the generated option list; it documents the commands,
// the date format, the password sources and the exit codes.
const QString kDescription = uR"(The command line of LVX for administrators and scripts: balances, durations and the
balance cache, computed by the same data layer as the desktop client.

Commands:
  balance      The balance of an employee for a leave year, as the record-absence screen shows it.
               --employee EMP_NUM (--year "DESCRIPT" | --start DATE --end DATE) [--as-of DATE] [--json]
               The as-of date is the earlier of the year's end and today unless given; a later
               date counts as the year's end. An employee on anniversary years (YEARS_SYSTEM "F")
               has the years the record screen lists for him.
  duration     Days and minutes of an absence, as the record screen stores them.
               --employee EMP_NUM --code TRANS_CODE --from DATE --to DATE [--period PRD_CODE] [--json]
  clear-cache  Drops the cached balances of all employees, or of one with --employee EMP_NUM.
               Closed years keep their carry forward.

Dates are ISO dates (2026-12-15). The password is read from the file --password-file names or,
without it, from standard input; never from the command line. JSON output names every figure by
its field name (ANNUAL, CARRYFWD, REMAINING_HRS, ...; the *_HRS and *HRS figures are minutes).
Exit codes: 0 done, 1 failed (the reason on standard error), 2 wrong usage.

Example:
  lvxadmin --server 127.0.0.1:211 --user manager --password-file ~/.lvx-password \
           balance --employee 00005 --year 2026 --json)"_s;

// Built anew in both Parse and HelpText because options are matched by their names. Options with a
// value name take a value; dcom and json are plain switches.
struct TParserOptions {
    QCommandLineOption settings{u"settings-folder"_s,
                                u"The folder of the settings file tqLVX.ini and of the logs (default: the program's)."_s,
                                u"folder"_s};
    QCommandLineOption server{u"server"_s,
                              u"The application server: host[:port] (default: the settings file's, 127.0.0.1:211)."_s,
                              u"address"_s};
    QCommandLineOption dcom{u"dcom"_s, u"Use the application server of this computer, started on demand."_s};
    QCommandLineOption alias{u"alias"_s, u"The database alias of the application server."_s, u"name"_s};
    QCommandLineOption user{u"user"_s, u"The login name."_s, u"name"_s};
    QCommandLineOption passwordFile{u"password-file"_s,
                                    u"Read the password from the first line of this file (\"-\": standard input)."_s,
                                    u"file"_s};
    QCommandLineOption employee{u"employee"_s, u"The employee's number (EMP_NUM)."_s, u"number"_s};
    QCommandLineOption year{u"year"_s, u"The leave year by its description (DESCRIPT)."_s, u"description"_s};
    QCommandLineOption start{u"start"_s, u"The first day of the leave year."_s, u"date"_s};
    QCommandLineOption end{u"end"_s, u"The last day of the leave year."_s, u"date"_s};
    QCommandLineOption asOf{u"as-of"_s, u"Absences starting after this day are planned."_s, u"date"_s};
    QCommandLineOption code{u"code"_s, u"The absence code (TRANS_CODE)."_s, u"code"_s};
    QCommandLineOption from{u"from"_s, u"The absence's first day."_s, u"date"_s};
    QCommandLineOption to{u"to"_s, u"The absence's last day."_s, u"date"_s};
    QCommandLineOption period{u"period"_s, u"The part of the day (PRD_CODE)."_s, u"code"_s};
    QCommandLineOption json{u"json"_s, u"Write the result as JSON."_s};
};

// Reads an option the command allows; a value it does not allow is a usage error.
class TReader
{
public:
    // Holds a reference to the caller's error string and writes failures into it. The error must
    // outlive the reader.
    TReader(const QCommandLineParser& parser, QString& error)
        : m_parser(parser)
        , m_error(error)
    {
    }

    // An absent option gives nullopt. A malformed one such as "2026-13-01" records a usage error
    // but still returns the invalid date; the non-empty error makes Parse return nullopt, so that
    // date is never used.
    std::optional<QDate> Date(const QCommandLineOption& option)
    {
        if (!m_parser.isSet(option))
            return std::nullopt;
        const QDate date = QDate::fromString(m_parser.value(option), Qt::ISODate);
        if (!date.isValid())
            Fail(u"--%1 needs an ISO date such as 2026-12-15, not \"%2\"."_s.arg(option.names().constFirst(),
                                                                                  m_parser.value(option)));
        return date;
    }

    // "12" gives 12. A non-numeric value records a usage error and returns whatever toLongLong
    // produced; that value is discarded because Parse fails on the error.
    std::optional<qint64> Code(const QCommandLineOption& option)
    {
        if (!m_parser.isSet(option))
            return std::nullopt;
        bool ok = false;
        const qint64 value = m_parser.value(option).toLongLong(&ok);
        if (!ok)
            Fail(u"--%1 needs a number, not \"%2\"."_s.arg(option.names().constFirst(), m_parser.value(option)));
        return value;
    }

    void Require(const QCommandLineOption& option, const QString& command)
    {
        if (!m_parser.isSet(option))
            Fail(u"%1 needs --%2."_s.arg(command, option.names().constFirst()));
    }

    // Options that the command does not use are rejected rather than silently ignored. Each set
    // option is reported, but only the first report survives in the error.
    void Refuse(const QList<const QCommandLineOption*>& options, const QString& command)
    {
        for (const QCommandLineOption* option : options) {
            if (m_parser.isSet(*option))
                Fail(u"%1 takes no --%2."_s.arg(command, option->names().constFirst()));
        }
    }

    // Only the first failure is kept, so later checks cannot overwrite the message that explains
    // the earliest problem.
    void Fail(const QString& message)
    {
        if (m_error.isEmpty())
            m_error = message;
    }

private:
    const QCommandLineParser& m_parser;
    QString& m_error;
};

void setUp(QCommandLineParser& parser, const TParserOptions& o)
{
    parser.setApplicationDescription(kDescription);
    // With this mode a single-dash word such as "-employee" is read as "--employee" instead of as
    // a cluster of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The built-in -h/--help and -v/--version options are the ones Parse later looks up by the
    // names "help" and "version".
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({o.settings, o.server, o.dcom, o.alias, o.user, o.passwordFile, o.employee, o.year, o.start, o.end, o.asOf,
                       o.code, o.from, o.to, o.period, o.json});
    parser.addPositionalArgument(u"command"_s, u"balance, duration or clear-cache"_s);
}

// Runs the presence checks first and the value conversions after them, so a missing option is
// reported ahead of a malformed date.
void readCommand(const QCommandLineParser& parser, const TParserOptions& o, TAdminOptions& options, TReader& read)
{
    // This name goes into messages such as "balance needs --employee."; any command that is
    // neither Balance nor Duration is named clear-cache.
    const QString name = options.command == TAdminOptions::TCommand::Balance    ? u"balance"_s
                         : options.command == TAdminOptions::TCommand::Duration ? u"duration"_s
                                                                                : u"clear-cache"_s;
    switch (options.command) {
    case TAdminOptions::TCommand::Balance:
        read.Require(o.employee, name);
        read.Refuse({&o.code, &o.from, &o.to, &o.period}, name);
        // A year is chosen either by description or by both dates. For example, "--year 2026
        // --start 2026-01-01" fails as "not both", and "--start 2026-01-01" alone fails as "needs
        // --year, or --start and --end".
        if (parser.isSet(o.year) && (parser.isSet(o.start) || parser.isSet(o.end)))
            read.Fail(u"balance takes --year or --start and --end, not both."_s);
        else if (!parser.isSet(o.year) && !(parser.isSet(o.start) && parser.isSet(o.end)))
            read.Fail(u"balance needs --year, or --start and --end."_s);
        break;
    case TAdminOptions::TCommand::Duration:
        read.Require(o.employee, name);
        read.Require(o.code, name);
        read.Require(o.from, name);
        read.Require(o.to, name);
        read.Refuse({&o.year, &o.start, &o.end, &o.asOf}, name);
        break;
    case TAdminOptions::TCommand::ClearCache:
        // Only --employee, which is optional here, and the log-on options may accompany
        // clear-cache.
        read.Refuse({&o.year, &o.start, &o.end, &o.asOf, &o.code, &o.from, &o.to, &o.period, &o.json}, name);
        break;
    }
    // Unset options read as empty strings. The employee number is trimmed, while the year
    // description is kept exactly as given.
    options.employee = parser.value(o.employee).trimmed();
    options.year = parser.value(o.year);
    options.start = read.Date(o.start);
    options.end = read.Date(o.end);
    options.asOf = read.Date(o.asOf);
    options.from = read.Date(o.from);
    options.to = read.Date(o.to);
    options.code = read.Code(o.code);
    options.period = read.Code(o.period);
    options.json = parser.isSet(o.json);
    // The range checks run only when both ends parsed. Equal dates pass, so a one-day year or
    // absence is allowed.
    if (options.start && options.end && *options.end < *options.start)
        read.Fail(u"The leave year ends before it starts."_s);
    if (options.from && options.to && *options.to < *options.from)
        read.Fail(u"The absence ends before it starts."_s);
}
}

QString TAdminOptions::HelpText()
{
    QCommandLineParser parser;
    const TParserOptions options;
    setUp(parser, options);
    return parser.helpText();
}

std::optional<TAdminOptions> TAdminOptions::Parse(const QStringList& arguments, QString& error)
{
    QCommandLineParser parser;
    const TParserOptions o;
    setUp(parser, o);
    // Clears the error first because TReader::Fail only writes into an empty error, and Parse's
    // result depends on the error staying empty.
    error.clear();
    // parse returns false for unknown options or a missing option value, and errorText gives Qt's
    // own message.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return std::nullopt;
    }
    TAdminOptions options;
    options.help = parser.isSet(u"help"_s);
    options.version = parser.isSet(u"version"_s);
    // Help and version return before any command is required, so "lvxadmin --help" succeeds
    // without a command or a user.
    if (options.help || options.version)
        return options;
    const QStringList positional = parser.positionalArguments();
    // No command and more than one command give different messages; for example "balance duration"
    // produces One command at a time, not "balance duration".
    if (positional.size() != 1) {
        error = positional.isEmpty() ? u"Which command? balance, duration or clear-cache."_s
                                     : u"One command at a time, not \"%1\"."_s.arg(positional.join(u' '));
        return std::nullopt;
    }
    const QString command = positional.constFirst();
    if (command == u"balance"_s)
        options.command = TCommand::Balance;
    else if (command == u"duration"_s)
        options.command = TCommand::Duration;
    else if (command == u"clear-cache"_s)
        options.command = TCommand::ClearCache;
    else {
        error = u"Unknown command \"%1\": balance, duration or clear-cache."_s.arg(command);
        return std::nullopt;
    }
    options.settingsFolder = parser.value(o.settings);
    options.server = parser.value(o.server);
    // An empty folder means the program's own folder; a named folder must exist. The server
    // address is not checked here.
    if (!options.settingsFolder.isEmpty() && !QFileInfo(options.settingsFolder).isDir()) {
        error = u"The settings folder %1 does not exist."_s.arg(options.settingsFolder);
        return std::nullopt;
    }
    options.dcom = parser.isSet(o.dcom);
    options.alias = parser.value(o.alias);
    options.user = parser.value(o.user);
    options.passwordFile = parser.value(o.passwordFile);
    TReader read(parser, error);
    // A missing user is recorded before readCommand runs, so its message takes precedence over any
    // command error.
    if (options.user.isEmpty())
        read.Fail(u"--user is needed to log on."_s);
    readCommand(parser, o, options, read);
    // The error is the only record of the reader's failures; options is returned only when nothing
    // was recorded.
    if (!error.isEmpty())
        return std::nullopt;
    return options;
}
