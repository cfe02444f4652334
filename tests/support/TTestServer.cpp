/*
 * Runs one real tqmbsrv process for a test, together with its own database. start saves the
 * options and checks the temporary folder. It creates a PostgreSQL database when LVX_TEST_DB asks
 * for one, writes an ini file and runs the executable named by LVX_TQMBSRV once with --init. It
 * then launches the server and learns its port from the server's standard output. Every failure
 * sets m_error and returns false. The destructor stops the process and drops the PostgreSQL
 * database. logOn sends two pipelined requests over a TServerLink, while execSql, scalar and
 * openDatabase reach the database directly through QtSql under unique connection names.
 */
#include "TTestServer.h"

#include "ERemoteError.h"
#include "TPacket.h"
#include "TRequestContext.h"
#include "TServerLink.h"

#include <QCborMap>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {
// One minute is the limit both for the --init run and for waiting until the server reports that it
// is listening.
constexpr int kStartTimeoutMs = 60000;

// Joins the process id to a random number below 2^30, as in "4312_58211937". This gives distinct
// database, socket and QtSql connection names across parallel test processes and repeated calls.
QString uniqueSuffix()
{
    return u"%1_%2"_s.arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->bounded(1u << 30));
}

// Opens a connection described like "host=..;port=..;user=..;dbname=..".
QSqlDatabase openPostgres(const QString& connectionString, const QString& name, const QString& database = {})
{
    // Keys are matched without regard to case and values are trimmed. Unknown keys are ignored.
    // For example, "host=db; Port=5433" sets host "db" and port 5433. A failed open is not
    // reported here, so callers check isOpen().
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
    for (const QString& part : connectionString.split(u';', Qt::SkipEmptyParts)) {
        const QString key = part.section(u'=', 0, 0).trimmed().toLower();
        const QString value = part.section(u'=', 1).trimmed();
        if (key == u"host")
            db.setHostName(value);
        else if (key == u"port")
            db.setPort(value.toInt());
        else if (key == u"user")
            db.setUserName(value);
        else if (key == u"password")
            db.setPassword(value);
        else if (key == u"dbname")
            db.setDatabaseName(value);
    }
    // A database passed in explicitly wins over any dbname in the string.
    if (!database.isEmpty())
        db.setDatabaseName(database);
    db.open();
    return db;
}

// Drops every dbname part, keeps the others in order and appends the new one. For example,
// "host=h;dbname=x;user=u" with "lvx_t_1_2" gives "host=h;user=u;dbname=lvx_t_1_2".
QString replacedDbName(const QString& connectionString, const QString& database)
{
    QStringList parts;
    for (const QString& part : connectionString.split(u';', Qt::SkipEmptyParts)) {
        if (part.section(u'=', 0, 0).trimmed().compare(u"dbname"_s, Qt::CaseInsensitive) != 0)
            parts.append(part);
    }
    parts.append(u"dbname="_s + database);
    return parts.join(u';');
}
}

QString TTestServer::adminUser()
{
    return u"admin"_s;
}

QString TTestServer::adminPassword()
{
    return u"Test-Admin-Pw1"_s;
}

QString TTestServer::application()
{
    return u"LVX"_s;
}

TTestServer::TTestServer() = default;

// The server process is ended before the database it serves is dropped.
TTestServer::~TTestServer()
{
    stop();
    dropPostgresDatabase();
}

QString TTestServer::configPath() const
{
    return m_dir.filePath(u"tqmbsrv.ini"_s);
}

// The order of steps matters: the database name must exist before writeConfig puts it in the file,
// and launch reads m_options.extraArgs. Any step that fails ends the start with errorString set.
bool TTestServer::start(const TOptions& options)
{
    m_options = options;
    // Qt's test mode sends standard locations to test folders, so the run does not use the user's
    // real ones.
    QStandardPaths::setTestModeEnabled(true);
    if (!m_dir.isValid()) {
        m_error = u"No temporary folder."_s;
        return false;
    }
    // Only "postgres", in any case, selects PostgreSQL; unset or any other value means SQLite.
    m_postgres = qEnvironmentVariable("LVX_TEST_DB").compare(u"postgres"_s, Qt::CaseInsensitive) == 0;
    if (m_postgres && !createPostgresDatabase())
        return false;
    if (!writeConfig())
        return false;
    QStringList init{u"--config"_s, configPath(), u"--init"_s, u"--admin-user"_s, adminUser(), u"--admin-password"_s,
                     adminPassword()};
    if (options.demo)
        init.append(u"--demo"_s);
    init.append(options.initArgs);
    // The server is launched only after the --init run succeeds.
    return runTool(init) && launch();
}

bool TTestServer::createPostgresDatabase()
{
    m_pgBase = qEnvironmentVariable("LVX_TEST_PG");
    if (m_pgBase.isEmpty()) {
        m_error = u"LVX_TEST_DB=postgres needs LVX_TEST_PG (a connection string)."_s;
        return false;
    }
    m_pgDatabase = u"lvx_t_"_s + uniqueSuffix();
    const QString name = u"lvx-test-admin-"_s + m_pgDatabase;
    bool ok = false;
    {
        QSqlDatabase db = openPostgres(m_pgBase, name);
        QSqlQuery q(db);
        ok = db.isOpen() && q.exec(u"CREATE DATABASE "_s + m_pgDatabase);
        if (!ok)
            m_error = u"Cannot create a PostgreSQL database: %1 %2"_s.arg(db.lastError().text(), q.lastError().text());
    }
    QSqlDatabase::removeDatabase(name);
    // The name is cleared on failure so that the destructor does not try to drop a database that
    // was never created.
    if (!ok)
        m_pgDatabase.clear();
    return ok;
}

void TTestServer::dropPostgresDatabase()
{
    if (m_pgDatabase.isEmpty())
        return;
    const QString name = u"lvx-test-drop-"_s + m_pgDatabase;
    {
        QSqlDatabase db = openPostgres(m_pgBase, name);
        QSqlQuery q(db);
        // FORCE ends other sessions still attached, such as one left by a killed server or by
        // openDatabase. The result of the drop is not checked.
        q.exec(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(m_pgDatabase));
    }
    QSqlDatabase::removeDatabase(name);
    m_pgDatabase.clear();
}

bool TTestServer::writeConfig()
{
    // A new local socket name is made for each config. Port=0 leaves the choice of TCP port to the
    // server, and launch reads that port back from its output.
    m_localSocket = u"tqmbsrv-test-"_s + uniqueSuffix();
    QString alias;
    if (m_postgres)
        alias = u"ConnectionString=\"%1\"\n"_s.arg(replacedDbName(m_pgBase, m_pgDatabase));
    else
        alias = u"Path=lvx.db\n"_s;
    QFile file(configPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        m_error = file.errorString();
        return false;
    }
    // In the SQLite case, openDatabase expects the file lvx.db inside this same temporary folder.
    file.write(u"[Server]\nListen=127.0.0.1\nPort=0\nLocalSocket=%1\nDefaultAlias=LVX\n\n[Alias_LVX]\n%2"_s
                   .arg(m_localSocket, alias).toUtf8());
    return true;
}

// Merged channels make the error message carry both standard output and standard error of the
// tool.
bool TTestServer::runTool(const QStringList& args)
{
    const QString program = qEnvironmentVariable("LVX_TQMBSRV");
    if (program.isEmpty()) {
        m_error = u"LVX_TQMBSRV does not name the tqmbsrv executable."_s;
        return false;
    }
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, args);
    // Fails on a timeout, a crash or a non-zero exit code. The message repeats the arguments and
    // whatever the tool printed.
    if (!tool.waitForFinished(kStartTimeoutMs) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        m_error = u"tqmbsrv %1 failed: %2"_s.arg(args.join(u' '), QString::fromUtf8(tool.readAll()));
        return false;
    }
    return true;
}

bool TTestServer::launch()
{
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->setReadChannel(QProcess::StandardOutput);
    QStringList args{u"--config"_s, configPath()};
    args += m_options.extraArgs;
    m_process->start(qEnvironmentVariable("LVX_TQMBSRV"), args);
    static const QRegularExpression listening(u"listening on [^ ]+:(\\d+)"_s);
    QByteArray output;
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired()) {
        // The wait uses only the time left, so all the reads together stay within one minute. A
        // read that fails, including when the process has exited, ends the start with whatever the
        // process wrote to standard error.
        if (!m_process->waitForReadyRead(int(deadline.remainingTime()))) {
            m_error = u"tqmbsrv did not start: %1"_s.arg(QString::fromUtf8(m_process->readAllStandardError()));
            return false;
        }
        output += m_process->readAllStandardOutput();
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            m_port = quint16(match.captured(1).toUInt());
            return true;
        }
    }
    m_error = u"tqmbsrv did not report listening in time."_s;
    return false;
}

void TTestServer::stop()
{
    if (!m_process)
        return;
    // The server is asked to end, given 10 seconds, and then killed. Resetting the process
    // afterwards makes a second stop do nothing.
    m_process->terminate();
    if (!m_process->waitForFinished(10000))
        m_process->kill();
    m_process->waitForFinished(5000);
    m_process.reset();
}

void TTestServer::kill()
{
    if (!m_process)
        return;
    // No terminate request is sent first, so the server gets no chance to shut down in order.
    m_process->kill();
    m_process->waitForFinished(5000);
    m_process.reset();
}

// The server again chooses its own port, so callers must read port() again after a restart.
bool TTestServer::restart()
{
    stop();
    return launch();
}

// Uses the port found by the last launch.
std::unique_ptr<TServerLink> TTestServer::connect() const
{
    auto link = std::make_unique<TServerLink>();
    link->connectToHost(host(), m_port);
    return link;
}

std::unique_ptr<TServerLink> TTestServer::connectAsAdmin() const
{
    auto link = connect();
    logOn(*link, adminUser(), adminPassword());
    return link;
}

// Builds two requests. The first, RequestProvider, sets up SYS_Security_AuthenticateUser on
// connection dbRidiDuva with a two-line alias section. The second, AS_GetRecords, runs that
// provider with the user, the password as given, and the application.
QList<TRequest> TTestServer::logOnRequests(const QString& user, const QString& password)
{
    const QString provider = u"SYS_Security_AuthenticateUser"_s;
    QCborArray context = TRequestContext::create();
    context[TRequestContext::BaseName] = provider;
    context[TRequestContext::Connection] = u"dbRidiDuva"_s;
    context[TRequestContext::KeyFields] = u"#"_s;
    context[TRequestContext::Version] = 2;
    const QCborArray lines{u"[RidiDuva]"_s, u"Alias="_s};
    const TParamList params{{u"UserID"_s, ftString, user},
                            {u"EncryptedPassword"_s, ftString, password},
                            {u"Application"_s, ftString, application()}};
    // The parameters go on a copy of the context, so only the second request carries them.
    QCborArray withParams = context;
    withParams[TRequestContext::Params] = TParamPacking::toCbor(params);
    return {{u"RequestProvider"_s, {provider, u""_s, u"dbRidiDuva"_s, lines, context}},
            {u"AS_GetRecords"_s, {provider, -1, withParams}}};
}

// Both requests are sent together, and the reply at index 1 answers AS_GetRecords. A packet that
// cannot be read, or one with no rows, means the user was refused.
void TTestServer::logOn(TServerLink& link, const QString& user, const QString& password)
{
    const QList<QCborValue> replies = link.callPipelined(logOnRequests(user, password));
    TDataPacket packet;
    QString error;
    if (!TDataPacket::fromCbor(replies.at(1)[u"packet"_s], &packet, &error) || packet.rows.isEmpty())
        throw ERemoteError(u"The user \"%1\" could not log on."_s.arg(user));
}

QSqlDatabase TTestServer::openDatabase(const QString& name)
{
    if (m_postgres)
        return openPostgres(m_pgBase, name, m_pgDatabase);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
    db.setDatabaseName(m_dir.filePath(u"lvx.db"_s));
    // A 30-second busy timeout makes statements wait on a lock held by the server instead of
    // failing at once.
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=30000"_s);
    db.open();
    return db;
}

// Once one statement fails, the rest are skipped without being run. A connection that does not
// open runs none of them. The error reads "statement: message".
bool TTestServer::execSql(const QStringList& statements)
{
    const QString name = u"lvx-test-exec-"_s + uniqueSuffix();
    bool ok = true;
    {
        QSqlDatabase db = openDatabase(name);
        if (!db.isOpen()) {
            m_error = db.lastError().text();
            ok = false;
        }
        for (const QString& statement : statements) {
            QSqlQuery q(db);
            if (ok && !q.exec(statement)) {
                m_error = u"%1: %2"_s.arg(statement, q.lastError().text());
                ok = false;
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QVariant TTestServer::scalar(const QString& statement)
{
    const QString name = u"lvx-test-scalar-"_s + uniqueSuffix();
    QVariant value;
    {
        QSqlDatabase db = openDatabase(name);
        QSqlQuery q(db);
        // Sets an error both when the query fails and when it returns no row; in either case the
        // value stays invalid.
        if (q.exec(statement) && q.next())
            value = q.value(0);
        else
            m_error = q.lastError().text();
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}
