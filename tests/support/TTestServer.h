#pragma once

#include "TMessage.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class TServerLink;

// A real tqmbsrv for one test: a fresh database (SQLite in a temporary folder, or with
// LVX_TEST_DB=postgres a new database inside the server LVX_TEST_PG names), initialised with
// --init (administrator adminUser()/adminPassword()) and optionally --demo, served on a free
// TCP port and a private local socket until stop() or destruction.
//
//   TTestServer server;
//   QVERIFY2(server.start(), qPrintable(server.errorString()));
//   auto link = server.connectAsAdmin();   // connected and logged on
//   link->call("GenerateUniqueID", {"LVX_TRANSACT_G_NEW_REC", 1});
class TTestServer
{
public:
    struct TOptions {
        bool demo = false;
        QStringList initArgs;  // appended to the --init command line (demo passwords)
        QStringList extraArgs; // appended to the serving command line
    };

    static QString adminUser();
    static QString adminPassword();
    static QString application(); // "LVX"

    TTestServer();
    ~TTestServer();
    TTestServer(const TTestServer&) = delete;
    TTestServer& operator=(const TTestServer&) = delete;

    bool start(const TOptions& options);
    bool start() { return start(TOptions()); }
    void stop();
    // Stops without a chance to clean up (SIGKILL), as a crash would.
    void kill();
    // Serves the same database again after stop() or kill().
    bool restart();

    bool isPostgres() const { return m_postgres; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_port; }
    QString localSocketName() const { return m_localSocket; }
    QString configPath() const;
    QString errorString() const { return m_error; }

    // A link connected over TCP (throws ELinkError); the second one is also logged on as the administrator.
    std::unique_ptr<TServerLink> connect() const;
    std::unique_ptr<TServerLink> connectAsAdmin() const;
    // Logs the link on as the user (the login's authentication request); throws ERemoteError when refused.
    static void logOn(TServerLink& link, const QString& user, const QString& password);
    // The requests logOn sends, for tests that talk to the server over a raw socket.
    static QList<TRequest> logOnRequests(const QString& user, const QString& password);

    // Runs statements straight on the server's database, beside the server: extra tables for a
    // test, or a change "by another user". False (and errorString) on the first failure.
    bool execSql(const QStringList& statements);
    // The first value of the first row of a query run straight on the database (invalid when none).
    QVariant scalar(const QString& statement);

    // A connection of the caller's own to the server's database (for holding a lock while the
    // server works); the caller closes it and calls QSqlDatabase::removeDatabase(name).
    QSqlDatabase openDatabase(const QString& name);

private:
    bool createPostgresDatabase();
    void dropPostgresDatabase();
    bool writeConfig();
    bool runTool(const QStringList& args);
    bool launch();

    QTemporaryDir m_dir;
    bool m_postgres = false;
    QString m_pgBase;     // LVX_TEST_PG
    QString m_pgDatabase; // the database made for this server
    quint16 m_port = 0;
    QString m_localSocket;
    TOptions m_options;
    std::unique_ptr<QProcess> m_process;
    QString m_error;
};
