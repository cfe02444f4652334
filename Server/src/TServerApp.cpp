/*
 * Implements the server program's command line, where run parses the options and takes one of
 * three paths. --register records the program's command line in the user's native settings and
 * stops. --init and --demo load the configuration, writing a default file first for --init when
 * none exists, then seed every distinct database of the default alias and exit. Otherwise the
 * listen, port and local-socket options override the loaded file, and serve runs the Qt event loop
 * until it quits. Each path returns the process exit code, 1 on the first failure.
 */
#include "TServerApp.h"

#include "TDbConnections.h"
#include "TPasswordHash.h"
#include "TSchemaSeeder.h"
#include "TServer.h"
#include "TServerConfig.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QSqlQuery>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
// Where tqmbsrv --register records its command line for the client (per user).
constexpr char kRegistrationOrganisation[] = "Velmo Software";
// Application name and key of the per-user settings entry that registerServer writes.
constexpr char kRegistrationApplication[] = "tqmbsrv";
// The value stored under this key is the quoted program path, then --config, then the quoted
// configuration path.
constexpr char kRegistrationKey[] = "tqmbsrv.tqRididuvaPooler/LocalServer32";

// Standard output is flushed after each line so progress and generated passwords appear at once
// even when the output is piped.
void out(const QString& text)
{
    std::fputs(qPrintable(text + u'\n'), stdout);
    std::fflush(stdout);
}

void err(const QString& text)
{
    std::fputs(qPrintable(u"tqmbsrv: "_s + text + u'\n'), stderr);
}

QString defaultConfigPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"tqmbsrv.ini"_s);
}

// Arguments that are empty or contain whitespace, quotes, a backslash, a dollar sign or a
// backquote are wrapped in double quotes, with backslashes and double quotes escaped; all others
// pass unchanged. Example: /opt/my app/srv becomes "/opt/my app/srv".
QString shellQuoted(const QString& arg)
{
    if (!arg.isEmpty() && !arg.contains(QRegularExpression(u"[\\s\"'\\\\$`]"_s)))
        return arg;
    QString quoted = arg;
    quoted.replace(u"\\"_s, u"\\\\"_s).replace(u"\""_s, u"\\\""_s);
    return u'"' + quoted + u'"';
}

// A table named generators, matched ignoring case, marks a database that --init has already set
// up.
bool hasTables(QSqlDatabase& db)
{
    return db.tables().contains(u"generators"_s, Qt::CaseInsensitive);
}

// Each target gets its own Qt connection name, so the databases of one alias can be opened one
// after another without the names clashing.
QString connectionName(const TDbTarget& target)
{
    return u"lvx-admin-"_s + target.identity();
}
}

int TServerApp::run(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"LVX application server: serves the lvx client over TCP and a local socket."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption config(u"config"_s, u"Configuration file (default: tqmbsrv.ini beside the program)."_s, u"file"_s);
    const QCommandLineOption init(u"init"_s, u"Create the databases of the default alias: schema, reference rows, administrator."_s);
    const QCommandLineOption demo(u"demo"_s, u"Add a small demonstration organisation to the databases."_s);
    const QCommandLineOption adminUser(u"admin-user"_s, u"With --init: the administrator's user ID (default admin)."_s, u"user"_s);
    const QCommandLineOption adminPassword(u"admin-password"_s,
        u"With --init: the administrator's password (default: a generated one, printed once)."_s, u"password"_s);
    const QCommandLineOption listen(u"listen"_s, u"Address to listen on (default 127.0.0.1)."_s, u"address"_s);
    const QCommandLineOption port(u"port"_s, u"TCP port (default 211; 0 picks a free one)."_s, u"port"_s);
    const QCommandLineOption localSocket(u"local-socket"_s,
        u"Name of the local socket (default tqmbsrv.tqRididuvaPooler; empty for none)."_s, u"name"_s);
    const QCommandLineOption registerServer(u"register"_s, u"Record this server's command line for the client of this user."_s);
    const QCommandLineOption managerPassword(u"demo-password-manager"_s,
        u"With --demo: the password of the account manager (default: a generated one, printed once)."_s, u"password"_s);
    const QCommandLineOption supervisorPassword(u"demo-password-supervisor"_s,
        u"With --demo: the password of the account supervisor (default: a generated one, printed once)."_s, u"password"_s);
    const QCommandLineOption employeePassword(u"demo-password-employee"_s,
        u"With --demo: the password of the account employee (default: a generated one, printed once)."_s, u"password"_s);
    parser.addOptions({config, init, demo, adminUser, adminPassword, listen, port, localSocket, registerServer,
                       managerPassword, supervisorPassword, employeePassword});
    parser.process(arguments);

    // The path is made absolute before use, so the registered command line does not depend on the
    // working directory.
    const QString configPath = QFileInfo(parser.isSet(config) ? parser.value(config) : defaultConfigPath()).absoluteFilePath();
    if (parser.isSet(registerServer))
        return this->registerServer(configPath);

    QString error;
    // Only --init creates a missing configuration file; an existing one is never overwritten.
    if (parser.isSet(init) && !QFileInfo::exists(configPath) && !writeDefaultConfig(configPath, &error)) {
        err(error);
        return 1;
    }
    TServerConfig settings;
    if (!settings.load(configPath)) {
        err(settings.errorString());
        return 1;
    }
    // --init runs before --demo, so both together seed a fresh database and then add the
    // demonstration data to it.
    if (parser.isSet(init)) {
        const int rc = initDatabases(settings, parser.value(adminUser), parser.value(adminPassword));
        if (rc != 0)
            return rc;
    }
    if (parser.isSet(demo)) {
        TDemoOptions options;
        options.managerPassword = parser.value(managerPassword);
        options.supervisorPassword = parser.value(supervisorPassword);
        options.employeePassword = parser.value(employeePassword);
        const int rc = addDemo(settings, options);
        if (rc != 0)
            return rc;
    }
    // Seeding never goes on to serve; the listen, port and local-socket options apply only when
    // serving, on top of the loaded file.
    if (parser.isSet(init) || parser.isSet(demo))
        return 0;

    if (parser.isSet(listen))
        settings.setListenAddress(parser.value(listen));
    if (parser.isSet(port)) {
        bool ok = false;
        const uint value = parser.value(port).toUInt(&ok);
        // toUInt fails on a sign or on non-digits, and values above 65535 are refused before the
        // cast to quint16 so they cannot wrap.
        if (!ok || value > 65535) {
            err(u"--port needs a number from 0 to 65535."_s);
            return 1;
        }
        settings.setPort(quint16(value));
    }
    if (parser.isSet(localSocket))
        settings.setLocalSocketName(parser.value(localSocket));
    return serve(settings);
}

bool TServerApp::writeDefaultConfig(const QString& path, QString* error)
{
    // The folder is created first. QSaveFile writes to a temporary file and replaces the target
    // only on commit, so a failed write leaves no partial file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        *error = u"Cannot write \"%1\": %2"_s.arg(path, file.errorString());
        return false;
    }
    file.write("; tqmbsrv configuration (written by --init)\n"
               "[Server]\nListen=127.0.0.1\nPort=211\nLocalSocket=tqmbsrv.tqRididuvaPooler\nDefaultAlias=LVX\n\n"
               "[Alias_LVX]\nPath=lvx.db\n");
    if (!file.commit()) {
        *error = u"Cannot write \"%1\": %2"_s.arg(path, file.errorString());
        return false;
    }
    return true;
}

int TServerApp::initDatabases(const TServerConfig& config, const QString& adminUser, const QString& adminPassword)
{
    TInitOptions options;
    options.adminUser = adminUser;
    options.adminPassword = adminPassword;
    // Each distinct database of the default alias is initialised in turn; the first failure
    // returns 1, and later databases are left untouched.
    for (const TDbTarget& target : config.targets(config.defaultAlias())) {
        QString error;
        QString password;
        {
            QSqlDatabase db = TDbConnections::open(target, connectionName(target), &error);
            if (!db.isOpen()) {
                err(u"Cannot open the database: %1"_s.arg(error));
                return 1;
            }
            // An already initialised database is refused rather than seeded again.
            if (hasTables(db)) {
                err(u"The database %1 is initialised already; nothing was changed."_s.arg(target.identity()));
                return 1;
            }
            try {
                password = TSchemaSeeder::initDatabase(db, target.engine, options);
            } catch (const std::exception& e) {
                err(u"--init failed: %1"_s.arg(QString::fromUtf8(e.what())));
                return 1;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName(target));
        out(u"Initialised %1"_s.arg(target.identity()));
        // The condition tests the parameter, which stays empty, so without a given password the
        // returned one is printed after every database, with admin shown for an empty user ID.
        if (adminPassword.isEmpty())
            out(u"Administrator \"%1\", password: %2"_s.arg(adminUser.isEmpty() ? u"admin"_s : adminUser, password));
        options.adminPassword = password; // the same administrator in every database of the alias
    }
    return 0;
}

// options is taken by value, so the generated passwords fill a copy. They are generated once
// before the loop, so every database gets the same demo passwords, and they are printed only after
// all databases succeeded.
int TServerApp::addDemo(const TServerConfig& config, TDemoOptions options)
{
    // Accounts without a given password get a generated one, shown once like the administrator's.
    const std::pair<const char*, QString*> accounts[] = {{"manager", &options.managerPassword},
                                                         {"supervisor", &options.supervisorPassword},
                                                         {"employee", &options.employeePassword}};
    QStringList generated;
    for (const auto& [user, password] : accounts) {
        if (password->isEmpty()) {
            *password = TPasswordHash::generate();
            generated << u"Demo account \"%1\", password: %2"_s.arg(QLatin1StringView(user), *password);
        }
    }
    for (const TDbTarget& target : config.targets(config.defaultAlias())) {
        QString error;
        {
            QSqlDatabase db = TDbConnections::open(target, connectionName(target), &error);
            if (!db.isOpen()) {
                err(u"Cannot open the database: %1"_s.arg(error));
                return 1;
            }
            try {
                TSchemaSeeder::addDemo(db, target.engine, options);
            } catch (const std::exception& e) {
                err(u"--demo failed: %1"_s.arg(QString::fromUtf8(e.what())));
                return 1;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName(target));
        out(u"Demonstration data added to %1"_s.arg(target.identity()));
    }
    for (const QString& line : std::as_const(generated))
        out(line);
    return 0;
}

int TServerApp::registerServer(const QString& configPath)
{
    // NativeFormat with UserScope writes to the current user's native settings store; sync
    // followed by the status check tells whether the write went through.
    QSettings registry(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(kRegistrationOrganisation),
                       QString::fromLatin1(kRegistrationApplication));
    const QString commandLine = shellQuoted(QCoreApplication::applicationFilePath()) + u" --config "_s + shellQuoted(configPath);
    registry.setValue(QString::fromLatin1(kRegistrationKey), commandLine);
    registry.sync();
    if (registry.status() != QSettings::NoError) {
        err(u"The registration could not be written to %1."_s.arg(registry.fileName()));
        return 1;
    }
    out(u"Registered: %1"_s.arg(commandLine));
    return 0;
}

int TServerApp::serve(TServerConfig& config)
{
    // The server lives on this stack frame until the event loop returns, and its destructor then
    // stops the connection threads.
    TServer server(config);
    QString error;
    if (!server.listen(&error)) {
        err(error);
        return 1;
    }
    QStringList where;
    // A TCP failure reaches this point only when the local socket is listening, so the warning
    // goes to standard error and serving goes on.
    if (server.isListeningOnTcp())
        where.append(u"%1:%2"_s.arg(config.listenAddress()).arg(server.tcpPort()));
    else
        err(server.tcpWarning() + u" Serving the local socket only."_s);
    if (!server.localSocketName().isEmpty())
        where.append(u"local socket "_s + server.localSocketName());
    out(u"tqmbsrv listening on "_s + where.join(u" and "_s));
    return QCoreApplication::exec();
}
