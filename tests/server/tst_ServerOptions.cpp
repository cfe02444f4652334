/*
 * Runs the server program named by the LVX_TQMBSRV environment variable as a child process and
 * checks its command-line options: version output, registration, database initialisation, and
 * start-up when the TCP port is already taken. run gives every child the same HOME and
 * XDG_CONFIG_HOME inside one temporary directory, so settings written by one test are visible to
 * later ones and stay out of the user's own.
 */
#include <QCoreApplication>
#include <QProcess>
#include <QTcpServer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_ServerOptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void versionIsTheProductVersion();
    void registerWritesTheCommandLineForTheClient();
    void initPrintsAGeneratedPasswordAndRefusesASecondRun();
    void busyPortLeavesTheLocalSocket();

private:
    QString run(const QStringList& args, int* exitCode);

    // Lives for the whole test case, so every test shares the same private home and config
    // directory.
    QTemporaryDir m_dir;
    QString m_program;
};

void tst_ServerOptions::initTestCase()
{
    m_program = qEnvironmentVariable("LVX_TQMBSRV");
    QVERIFY(!m_program.isEmpty());
    QVERIFY(m_dir.isValid());
}

// Merges stdout and stderr into one returned string and waits at most 60 s. A child that did not
// exit normally reports -1.
QString tst_ServerOptions::run(const QStringList& args, int* exitCode)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_s, m_dir.filePath(u"config"_s));
    env.insert(u"HOME"_s, m_dir.path());
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(m_program, args);
    process.waitForFinished(60000);
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

void tst_ServerOptions::versionIsTheProductVersion()
{
    int rc = 0;
    QVERIFY(run({u"--version"_s}, &rc).contains(u"5.1.0.0"_s));
    QCOMPARE(rc, 0);
}

void tst_ServerOptions::registerWritesTheCommandLineForTheClient()
{
    // The directory name contains a space, so the registered command line must put the path in
    // quotes.
    const QString config = m_dir.filePath(u"with blank/tqmbsrv.ini"_s);
    int rc = 0;
    run({u"--config"_s, config, u"--register"_s}, &rc);
    QCOMPARE(rc, 0);
    // Reads the INI-format settings file that the child wrote under the private config directory.
    const QSettings registry(m_dir.filePath(u"config/Velmo Software/tqmbsrv.conf"_s), QSettings::IniFormat);
    const QString commandLine = registry.value(u"tqmbsrv.tqRididuvaPooler/LocalServer32"_s).toString();
    QVERIFY2(commandLine.contains(u"--config \""_s + config + u'"'), qPrintable(commandLine));
}

void tst_ServerOptions::initPrintsAGeneratedPasswordAndRefusesASecondRun()
{
    const QString config = m_dir.filePath(u"db/tqmbsrv.ini"_s);
    int rc = 0;
    const QString output = run({u"--config"_s, config, u"--init"_s}, &rc);
    QCOMPARE(rc, 0);
    QVERIFY2(output.contains(u"Administrator \"admin\", password: "_s), qPrintable(output));
    QVERIFY(QFile::exists(m_dir.filePath(u"db/lvx.db"_s)));
    // A second --init on the same config must exit with 1 and say the database is set up already.
    const QString again = run({u"--config"_s, config, u"--init"_s}, &rc);
    QCOMPARE(rc, 1);
    QVERIFY2(again.contains(u"initialised already"_s), qPrintable(again));
}

void tst_ServerOptions::busyPortLeavesTheLocalSocket()
{
    const QString config = m_dir.filePath(u"busy/tqmbsrv.ini"_s);
    int rc = 0;
    // Initialises with a fixed password so no generated one has to be read.
    run({u"--config"_s, config, u"--init"_s, u"--admin-password"_s, u"pw"_s}, &rc);
    QCOMPARE(rc, 0);
    // The occupant holds a localhost port chosen by the system, and the server is then told to use
    // that same port.
    QTcpServer occupant;
    QVERIFY(occupant.listen(QHostAddress::LocalHost));
    // The process id keeps socket names apart when several test runs share a machine.
    const QString socketName = u"tqmbsrv-options-%1"_s.arg(QCoreApplication::applicationPid());
    QProcess server;
    server.start(m_program, {u"--config"_s, config, u"--port"_s, QString::number(occupant.serverPort()),
                             u"--local-socket"_s, socketName});
    QByteArray output;
    // Collects stdout until the first full line arrives or 30 s pass without output.
    while (!output.contains('\n') && server.waitForReadyRead(30000))
        output += server.readAllStandardOutput();
    const QString errors = QString::fromUtf8(server.readAllStandardError());
    server.terminate();
    server.waitForFinished(10000);
    QVERIFY2(output.contains("listening on local socket"), output.constData());
    QVERIFY2(errors.contains(u"Serving the local socket only."_s), qPrintable(errors));

    QProcess tcpOnly;
    // With the port taken and an empty local socket name, there is nothing left to serve and the
    // program must exit with 1.
    tcpOnly.start(m_program, {u"--config"_s, config, u"--port"_s, QString::number(occupant.serverPort()),
                              u"--local-socket"_s, QString()});
    QVERIFY(tcpOnly.waitForFinished(30000));
    QCOMPARE(tcpOnly.exitCode(), 1);
}

QTEST_GUILESS_MAIN(tst_ServerOptions)
#include "tst_ServerOptions.moc"
