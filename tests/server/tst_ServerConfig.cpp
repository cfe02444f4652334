/*
 * Checks how TServerConfig loads its INI file: the sample file shipped under packaging, a small
 * file written to a temporary directory, and a path that does not exist. The assertions cover the
 * port, the local socket name, the alias list, and how an alias plus a connection name resolves to
 * a database target.
 */
#include "EServerError.h"
#include "TServerConfig.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_ServerConfig : public QObject
{
    Q_OBJECT

private slots:
    void samplePackagingFile();
    void aliasesAndConnections();
    void missingFileIsReported();
};

void tst_ServerConfig::samplePackagingFile()
{
    TServerConfig config;
    QVERIFY2(config.load(QStringLiteral(LVX_SOURCE_DIR "/packaging/tqmbsrv.ini")), qPrintable(config.errorString()));
    QCOMPARE(config.port(), quint16(211));
    QCOMPARE(config.localSocketName(), u"tqmbsrv.tqRididuvaPooler"_s);
    QCOMPARE(config.aliases(), (QStringList{u"LVX"_s, u"LVXPG"_s}));
    // The alias is looked up in lower case while the list holds LVXPG, so alias lookup ignores
    // case.
    const TDbTarget pg = config.target(u"lvxpg"_s, u"dbRidiDuva"_s);
    QCOMPARE(pg.engine, TDbEngine::PostgreSQL);
    QCOMPARE(pg.connectionString, u"host=127.0.0.1;port=5432;dbname=lvx;user=lvx;password=change-me"_s);
}

void tst_ServerConfig::aliasesAndConnections()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"tqmbsrv.ini"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Server]\nPort=2110\nDefaultAlias=Main\n\n[Alias_Main]\nPath=data/main.db\nPath_dbSchedule=/srv/schedule.db\n");
    file.close();
    TServerConfig config;
    QVERIFY(config.load(file.fileName()));
    // The relative Path is resolved against the directory of the INI file.
    const QString main = dir.filePath(u"data/main.db"_s);
    // An empty alias and DEFAULT both resolve to DefaultAlias Main. Connections without a Path_
    // key of their own fall back to Path.
    QCOMPARE(config.target(QString(), u"dbLVX_NCHD"_s).path, main);
    QCOMPARE(config.target(u"DEFAULT"_s, u"dbRidiDuva"_s).path, main);
    // DBSCHEDULE matches the Path_dbSchedule key regardless of case, and that absolute path is
    // used as written.
    QCOMPARE(config.target(u"main"_s, u"DBSCHEDULE"_s).path, u"/srv/schedule.db"_s);
    QCOMPARE(config.targets(u"Main"_s).size(), 2);
    // An alias with no section must throw rather than fall back to the default.
    QVERIFY_THROWS_EXCEPTION(EServerError, config.target(u"Other"_s, u"dbRidiDuva"_s));
}

void tst_ServerConfig::missingFileIsReported()
{
    TServerConfig config;
    QVERIFY(!config.load(u"/nonexistent/tqmbsrv.ini"_s));
    QVERIFY(config.errorString().contains(u"does not exist"_s));
}

QTEST_GUILESS_MAIN(tst_ServerConfig)
#include "tst_ServerConfig.moc"
