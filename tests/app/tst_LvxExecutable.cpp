/*
 * Runs the lvx executable named by LVX_EXE as a child process with no display. It checks that help
 * and version print on standard output and exit 0. It also checks that --check-server reports the
 * server address from tqLVX.ini, exiting 0 when a TTestServer listens and 1 when nothing does.
 */
#include "TMemIniFile.h"
#include "TTestServer.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The lvx program from outside: what it prints without a display, and its server check.
class TestLvxExecutable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void printsAndExits_data();
    void printsAndExits();
    void checkServer_data();
    void checkServer();

private:
    // exitCode stays -1 when the process did not finish normally.
    struct TResult
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    static TResult RunLvx(const QStringList& arguments, const QString& programFolder = QString());

    TTestServer m_server;
};

// LVX_EXE must be set in the environment of the test run. The server started here serves every
// checkServer row.
void TestLvxExecutable::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(!qEnvironmentVariable("LVX_EXE").isEmpty(), "LVX_EXE names the lvx executable");
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
}

TestLvxExecutable::TResult TestLvxExecutable::RunLvx(const QStringList& arguments, const QString& programFolder)
{
    QProcess lvx;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No display at all: these modes must not need one.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    // LVX_PROGRAM_FOLDER points lvx at the folder holding the tqLVX.ini written by the test.
    if (!programFolder.isEmpty())
        environment.insert(u"LVX_PROGRAM_FOLDER"_s, programFolder);
    lvx.setProcessEnvironment(environment);
    lvx.start(qEnvironmentVariable("LVX_EXE"), arguments);
    TResult result;
    // A run that takes over 60 seconds or crashes returns the default result: exit code -1 and no
    // output.
    if (!lvx.waitForFinished(60000) || lvx.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = lvx.exitCode();
    result.out = QString::fromLocal8Bit(lvx.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(lvx.readAllStandardError());
    return result;
}

void TestLvxExecutable::printsAndExits_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("--help") << u"--help"_s << u"^Usage: lvx .*-login <user> <password>.*-clockin"_s;
    QTest::newRow("-h") << u"-h"_s << u"^Usage: lvx "_s;
    // The version line is four dot-separated numbers and one newline, with nothing after it.
    QTest::newRow("--version") << u"--version"_s << u"^LVX \\d+\\.\\d+\\.\\d+\\.\\d+\\n$"_s;
}

void TestLvxExecutable::printsAndExits()
{
    QFETCH(QString, argument);
    QFETCH(QString, pattern);
    const TResult result = RunLvx({argument});
    QCOMPARE(result.exitCode, 0);
    // DotMatchesEverythingOption lets .* in the help pattern span the lines of the usage text.
    QVERIFY2(QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption).match(result.out).hasMatch(),
             qPrintable(result.out));
    QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
}

void TestLvxExecutable::checkServer_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("server running") << true << 0;
    QTest::newRow("nobody listening") << false << 1;
}

void TestLvxExecutable::checkServer()
{
    QFETCH(bool, running);
    quint16 port = m_server.port();
    // The probe takes a free local port and closes it at the end of the block, so lvx is pointed
    // at a port where nothing listens.
    if (!running) {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    QTemporaryDir folder;
    TMemIniFile ini(folder.filePath(u"tqLVX.ini"_s));
    ini.WriteString(u"Socket_Configuration"_s, u"tqRididuvaServerAddress"_s, u"127.0.0.1:%1"_s.arg(port));
    ini.WriteString(u"Rididuva"_s, u"ALIAS"_s, u"LVX"_s);
    QVERIFY(ini.UpdateFile());

    const TResult result = RunLvx({u"--check-server"_s}, folder.path());
    QTEST(result.exitCode, "exitCode");
    const QString address = u"127.0.0.1:%1"_s.arg(port);
    // The address is on standard output when the check succeeds and on standard error when it
    // fails.
    QVERIFY2((running ? result.out : result.err).contains(address), qPrintable(result.out + result.err));
    // A check changes nothing of the workstation's files.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{u"tqLVX.ini"_s});
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestLvxExecutable)
#include "tst_LvxExecutable.moc"
