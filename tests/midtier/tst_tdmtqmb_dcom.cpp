/*
 * Tests a TdmTQMB module on the DCOM transport: when nothing listens on the local socket, it
 * either reports why no server can be reached or starts the command line registered in the user's
 * settings. initTestCase moves HOME, XDG_CONFIG_HOME and TMPDIR into a temporary folder, then
 * starts the test server only to prepare its database and configuration and stops it again. Each
 * test writes the registration with registerCommandLine before it creates a module. The process
 * the first client launches is remembered in m_startedPid and ended in cleanupTestCase.
 */
#include "ELvxError.h"
#include "ServerRegistration.h"
#include "TDCOMConnection.h"
#include "TdmTQMBFixture.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

// The "dcom" transport: the server on this computer behind the local socket named after the
// server class, started from its registration when nothing listens there. The test runs in a
// private home and temporary folder, so the registration and the socket are its own.
class TestTdmTQMBDcom : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void nothingRegistered();
    void registeredServerThatEnds();
    void startsTheRegisteredServer();

private:
    static void registerCommandLine(const QString& commandLine);

    QTemporaryDir m_home;
    TTestServer m_server;
    qint64 m_startedPid = 0;
};

void TestTdmTQMBDcom::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(QDir(m_home.path()).mkpath(u"tmp"_s));
    // These variables are set before any settings or socket are used, so the registration and the
    // socket file land inside the temporary home.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(u"config"_s)));
    qputenv("TMPDIR", QFile::encodeName(m_home.filePath(u"tmp"_s)));
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    // Only its database and configuration are used: the client starts the server itself.
    m_server.stop();
}

void TestTdmTQMBDcom::cleanupTestCase()
{
    if (m_startedPid <= 0)
        return;
    ::kill(pid_t(m_startedPid), SIGTERM);
    // Signal 0 only probes the process; the wait ends once the probe fails, which happens when the
    // process has exited, and gives up after 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(m_startedPid), 0) != 0, 20000);
}

void TestTdmTQMBDcom::registerCommandLine(const QString& commandLine)
{
    // The organisation, application and key are the ones ServerRegistration defines, in the user
    // scope under the private config home.
    QSettings registry(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(ServerRegistration::Organisation),
                       QString::fromLatin1(ServerRegistration::Application));
    registry.setValue(QString::fromLatin1(ServerRegistration::Key), commandLine);
    // sync writes the value out at once, before the test creates a module.
    registry.sync();
}

void TestTdmTQMBDcom::nothingRegistered()
{
    // An empty command line is treated as no registration.
    registerCommandLine(QString());
    try {
        TdmTQMB module(TdmTQMB::TTransport::DCOM, u"127.0.0.1"_s, u"LVX"_s);
        QFAIL("created without a server");
    } catch (const ELvxError& error) {
        QCOMPARE(error.Message(), u"The application server does not run on this computer and is not registered, so it "
                                  "cannot be started."_s);
    }
}

void TestTdmTQMBDcom::registeredServerThatEnds()
{
    // /bin/false starts and exits at once, so a registered program that never listens gives the
    // "does not answer" message.
    registerCommandLine(u"/bin/false --config x"_s);
    try {
        TdmTQMB module(TdmTQMB::TTransport::DCOM, u"127.0.0.1"_s, u"LVX"_s);
        QFAIL("created without a server");
    } catch (const ELvxError& error) {
        QCOMPARE(error.Message(), u"The application server was started on this computer but does not answer."_s);
    }
}

void TestTdmTQMBDcom::startsTheRegisteredServer()
{
    const QString program = qEnvironmentVariable("LVX_TQMBSRV");
    // The program path comes from LVX_TQMBSRV, and the server is told to listen on the local
    // socket named TRemoteConnection::kServerName, using the configuration prepared in
    // initTestCase.
    registerCommandLine(u"\"%1\" --config \"%2\" --port 0 --local-socket %3"_s.arg(program, m_server.configPath(),
                                                                                 QString::fromLatin1(TRemoteConnection::kServerName)));
    TdmTQMB module(TdmTQMB::TTransport::DCOM, u"127.0.0.1"_s, u"LVX"_s);
    // A non-zero StartedProcessId shows that this module launched the server; it is kept so
    // cleanupTestCase can stop the process.
    m_startedPid = module.dcomTQMB()->StartedProcessId();
    QVERIFY(m_startedPid > 0);
    QCOMPARE(module.ActiveConnection(), module.dcomTQMB());
    QCOMPARE(module.dcomTQMB()->ComputerName(), u"127.0.0.1"_s);
    TdmTQMBFixture::logOn(module, TTestServer::adminUser(), TTestServer::adminPassword());
    QVERIFY(module.GenerateUniqueID(u"LVX_EMPLOYEE_G_NEW_REC"_s, 1).toLongLong() > 0);

    // The next client finds the server listening and starts nothing.
    TdmTQMB second(TdmTQMB::TTransport::DCOM, QString(), u"LVX"_s);
    // 0 means the second module connected to the running server and did not start one.
    QCOMPARE(second.dcomTQMB()->StartedProcessId(), 0);
    QVERIFY(second.ActiveConnection()->Connected());
}

QTEST_GUILESS_MAIN(TestTdmTQMBDcom)
#include "tst_tdmtqmb_dcom.moc"
