#include <QProcess>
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

private:
    QString run(const QStringList& args, int* exitCode);

    QTemporaryDir m_dir;
    QString m_program;
};

void tst_ServerOptions::initTestCase()
{
    m_program = qEnvironmentVariable("LVX_TQMBSRV");
    QVERIFY(!m_program.isEmpty());
    QVERIFY(m_dir.isValid());
}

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
    const QString config = m_dir.filePath(u"with blank/tqmbsrv.ini"_s);
    int rc = 0;
    run({u"--config"_s, config, u"--register"_s}, &rc);
    QCOMPARE(rc, 0);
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
    const QString again = run({u"--config"_s, config, u"--init"_s}, &rc);
    QCOMPARE(rc, 1);
    QVERIFY2(again.contains(u"initialised already"_s), qPrintable(again));
}

QTEST_GUILESS_MAIN(tst_ServerOptions)
#include "tst_ServerOptions.moc"
