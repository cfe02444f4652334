/*
 * Tests TdmTQMB, the connection module, against a tqmbsrv started once in initTestCase. Most tests
 * build a module through TdmTQMBFixture::openModule; settings such as the poll interval, the
 * version row and the remote-logon switch are read when the module is created, so each test
 * changes server rows first and opens its module afterwards. Every row a test changes is restored
 * by a qScopeGuard, so a failing check cannot leave the change in place for later tests. Other
 * tests cover server address parsing on TSocketConnection, the alias rule, generators, SQL errors,
 * the server date and the remote system status.
 */
#include "EVersionConflict.h"
#include "StartupState.h"
#include "TDaySerial.h"
#include "TRemoteConnection.h"
#include "TScriptedDialogs.h"
#include "TSocketConnection.h"
#include "TdmTQMBFixture.h"
#include "TTestServer.h"
#include "TdmTQMB.h"

#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

// The connection module against a real tqmbsrv: creation and its start-up checks, the
// server calls, log-on and keep-alive.
class TestTdmTQMB : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void serverAddress_data();
    void serverAddress();
    void connectsByHostNameOrAddress_data();
    void connectsByHostNameOrAddress();
    void creationReadsServerSettings();
    void pollInterval_data();
    void pollInterval();
    void missingVersionRowWarnsAndEnds();
    void disableRemoteLogonMakesNoCall();
    void userLogonStartsTheKeepAlive();
    void readSystemSettingValue_data();
    void readSystemSettingValue();
    void serverDateAndTime();
    void defaultAliasRule_data();
    void defaultAliasRule();
    void generateUniqueIdOnBothRoads_data();
    void generateUniqueIdOnBothRoads();
    void executeSqlShowsErrors();
    void getRelationId();
    void remoteSystemStatus();

private:
    // Rewrites one SysSystemSettings row and reports whether the server ran the statements.
    bool setSetting(const QString& system, const QString& name, const QString& value);

    TTestServer m_server;
};

void TestTdmTQMB::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
}

bool TestTdmTQMB::setSetting(const QString& system, const QString& name, const QString& value)
{
    // The delete always runs; a null value leaves the setting missing, while any other value, even
    // an empty one, is inserted afresh.
    QStringList statements{u"delete from SysSystemSettings where SystemName = '%1' and SettingName = '%2'"_s.arg(system, name)};
    if (!value.isNull()) {
        statements << u"insert into SysSystemSettings (SystemName, SettingName, SettingValue) values ('%1', '%2', '%3')"_s
                          .arg(system, name, value);
    }
    return m_server.execSql(statements);
}

void TestTdmTQMB::serverAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    // Text without a port gets port 211.
    QTest::newRow("address") << u"10.0.0.5"_s << u"10.0.0.5"_s << QString() << 211;
    QTest::newRow("host name") << u"srv01"_s << QString() << u"srv01"_s << 211;
    // A dotted name is still a host name, not an address.
    QTest::newRow("host name ending in a letter") << u"server.example.org"_s << QString() << u"server.example.org"_s << 211;
    QTest::newRow("host name and port") << u"srv01:2110"_s << QString() << u"srv01"_s << 2110;
    QTest::newRow("address and port") << u"127.0.0.1:5000"_s << u"127.0.0.1"_s << QString() << 5000;
    // Brackets separate an IPv6 address from its port and are not kept in Address.
    QTest::newRow("IPv6 in brackets and port") << u"[::1]:5000"_s << u"::1"_s << QString() << 5000;
    // Without brackets the colons stay part of the address, so no port is read and 211 applies.
    QTest::newRow("IPv6 alone") << u"::1"_s << u"::1"_s << QString() << 211;
    // Empty text sets neither address nor host.
    QTest::newRow("empty") << QString() << QString() << QString() << 211;
}

void TestTdmTQMB::serverAddress()
{
    QFETCH(QString, text);
    TSocketConnection connection;
    // Non-empty text fills exactly one of Address and Host.
    connection.setServerAddress(text);
    QFETCH(QString, address);
    QCOMPARE(connection.Address(), address);
    QFETCH(QString, host);
    QCOMPARE(connection.Host(), host);
    QFETCH(int, port);
    QCOMPARE(int(connection.Port()), port);
}

void TestTdmTQMB::connectsByHostNameOrAddress_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("byHostName");
    QTest::newRow("host name") << u"localhost"_s << true;
    QTest::newRow("address") << u"127.0.0.1"_s << false;
}

void TestTdmTQMB::connectsByHostNameOrAddress()
{
    QFETCH(QString, server);
    QFETCH(bool, byHostName);
    // Building the module connects at once, as the checks right after construction show.
    TdmTQMB module(TdmTQMB::TTransport::Socket, u"%1:%2"_s.arg(server).arg(m_server.port()), u"LVX"_s);
    QCOMPARE(module.socketTQMB()->Host(), byHostName ? server : QString());
    QCOMPARE(module.socketTQMB()->Address(), byHostName ? QString() : server);
    QVERIFY(module.ConnectRequested());
    QVERIFY(module.ActiveConnection()->Connected());
    QCOMPARE(module.ActiveConnection(), module.socketTQMB());
}

void TestTdmTQMB::creationReadsServerSettings()
{
    const auto module = TdmTQMBFixture::openModule(m_server, u"LVX"_s, false);
    QVERIFY(!module->IsInterBaseHost());
    QVERIFY(!module->DisableRemoteLogon());
    // Without a stored interval the status poll uses 120000 ms; its timer is set up but not
    // started, while the keep-alive runs hourly.
    QCOMPARE(module->PollInterval(), 120000);
    QCOMPARE(module->tmrCheck_RemoteSystemStatus()->interval(), 120000);
    QVERIFY(!module->tmrCheck_RemoteSystemStatus()->isActive());
    QCOMPARE(module->tmrNotify_RemoteUserActive()->interval(), 3600000);
    QVERIFY(module->tmrNotify_RemoteUserActive()->isActive());
    QVERIFY(!module->ComputerName().isEmpty());
    // The computer name is never longer than 15 characters.
    QVERIFY(module->ComputerName().size() <= 15);
    QVERIFY(module->SystemName().isEmpty());
    QCOMPARE(module->Alias(), u"LVX"_s);
    QVERIFY(module->SessionID().isEmpty());
    // Reading settings and the version check leave no provider state behind.
    QCOMPARE(module->ProviderStates().Count(), 0);
}

void TestTdmTQMB::pollInterval_data()
{
    QTest::addColumn<QString>("stored"); // null: no row
    QTest::addColumn<int>("interval");
    QTest::newRow("a number") << u"5000"_s << 5000;
    // A blank or non-numeric value falls back to 120000, the same as a missing row.
    QTest::newRow("blank") << u""_s << 120000;
    QTest::newRow("not a number") << u"often"_s << 120000;
    QTest::newRow("missing") << QString() << 120000;
}

void TestTdmTQMB::pollInterval()
{
    QFETCH(QString, stored);
    QVERIFY2(setSetting(u"ALL"_s, u"REMOTESTATUS_POLLINTERVAL"_s, stored), qPrintable(m_server.errorString()));
    // Puts the row back to 120000 even when a check below fails.
    const auto restore = qScopeGuard([this] { setSetting(u"ALL"_s, u"REMOTESTATUS_POLLINTERVAL"_s, u"120000"_s); });
    const auto module = TdmTQMBFixture::openModule(m_server, u"LVX"_s, false);
    QFETCH(int, interval);
    QCOMPARE(module->PollInterval(), interval);
    // The status timer takes the interval that was read.
    QCOMPARE(module->tmrCheck_RemoteSystemStatus()->interval(), module->PollInterval());
}

void TestTdmTQMB::missingVersionRowWarnsAndEnds()
{
    TScriptedDialogs dialogs;
    // Renaming the version row makes it look missing without deleting it, and the guard renames it
    // back.
    QVERIFY(m_server.execSql({u"update SysSystemSettings set SettingName = 'MOVED_ODS_VERSION' "
                              "where SettingName = 'RIDIDUVA_ODS_VERSION'"_s}));
    const auto restore = qScopeGuard([this] {
        m_server.execSql({u"update SysSystemSettings set SettingName = 'RIDIDUVA_ODS_VERSION' "
                          "where SettingName = 'MOVED_ODS_VERSION'"_s});
        // StartupFailed is global state that a failed start sets to 1; the guard resets it so
        // later tests start from 0.
        StartupFailed = 0;
    });
    // Creation shows one warning and then throws EVersionConflict.
    QVERIFY_THROWS_EXCEPTION(EVersionConflict, TdmTQMBFixture::openModule(m_server, u"LVX"_s, false));
    QCOMPARE(dialogs.Shown().size(), 1);
    QCOMPARE(dialogs.Last().kind, TDialogKind::Warning);
    QCOMPARE(dialogs.Last().text, u"Application startup has not been successful because a version conflict was "
                                  "detected.\r\n\r\nPlease contact your system administrator for assistance."_s);
    QCOMPARE(StartupFailed, 1);
}

void TestTdmTQMB::disableRemoteLogonMakesNoCall()
{
    QVERIFY(setSetting(u"METASERVER"_s, u"METASERVER_DisableRemoteLogon"_s, u"1"_s));
    const auto restore = qScopeGuard([this] { setSetting(u"METASERVER"_s, u"METASERVER_DisableRemoteLogon"_s, u"0"_s); });
    const auto module = TdmTQMBFixture::openModule(m_server);
    QVERIFY(module->DisableRemoteLogon());
    // UserLogon makes no request when remote logon is disabled, so no session is made and the
    // keep-alive stays hourly.
    const qint64 before = module->ActiveConnection()->RoundTrips();
    module->UserLogon();
    QCOMPARE(module->ActiveConnection()->RoundTrips(), before);
    QVERIFY(module->SessionID().isEmpty());
    QCOMPARE(module->tmrNotify_RemoteUserActive()->interval(), 3600000);
    QVERIFY(module->tmrNotify_RemoteUserActive()->isActive());
}

void TestTdmTQMB::userLogonStartsTheKeepAlive()
{
    const auto module = TdmTQMBFixture::openModule(m_server);
    QCOMPARE(module->UserID(), TTestServer::adminUser());
    module->UserLogon();
    QVERIFY(!module->SessionID().isEmpty());
    // After logon the keep-alive runs every 10800 seconds, that is 10800000 ms.
    QCOMPARE(module->tmrNotify_RemoteUserActive()->interval(), 10800 * 1000);
    QVERIFY(module->tmrNotify_RemoteUserActive()->isActive());
    // Sending the keep-alive leaves the timer running.
    module->NotifyRemoteUserActive();
    QVERIFY(module->tmrNotify_RemoteUserActive()->isActive());
}

void TestTdmTQMB::readSystemSettingValue_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("value");
    QTest::newRow("present") << u"METASERVER"_s << u"METASERVER_DisableRemoteLogon"_s << u"0"_s;
    QTest::newRow("absent") << u"ALL"_s << u"NO_SUCH_SETTING"_s << QString();
    // Quotes in the system and setting names are matched as literal text, so the lookup finds no
    // row instead of every row.
    QTest::newRow("quotes stay values") << u"ALL' or '1'='1"_s << u"x\" or \"1\"=\"1"_s << QString();
}

void TestTdmTQMB::readSystemSettingValue()
{
    const auto module = TdmTQMBFixture::openModule(m_server, u"LVX"_s, false);
    QFETCH(QString, system);
    QFETCH(QString, setting);
    QFETCH(QString, value);
    QCOMPARE(module->ReadSystemSettingValue(system, setting), value);
    // Each lookup leaves no provider state behind.
    QCOMPARE(module->ProviderStates().Count(), 0);
}

void TestTdmTQMB::serverDateAndTime()
{
    const auto module = TdmTQMBFixture::openModule(m_server);
    // Dates are TDaySerial day numbers; false asks for the local date and true for the server's.
    const double today = TDaySerial::fromDate(QDate::currentDate());
    QCOMPARE(module->GetServerDate(false), today);
    const double serverDate = module->GetServerDate(true);
    QVERIFY(serverDate == today || serverDate == today + 1); // the test may cross midnight
    // A whole number: the server date carries no time part.
    QCOMPARE(serverDate, std::floor(serverDate));
    const double serverTime = module->GetServerTime(true);
    // Times are a fraction of a day, from 0 up to but not including 1.
    QVERIFY(serverTime >= 0 && serverTime < 1);
    const double localTime = module->GetServerTime(false);
    QVERIFY(localTime >= 0 && localTime < 1);
}

void TestTdmTQMB::defaultAliasRule_data()
{
    QTest::addColumn<QString>("alias");
    QTest::addColumn<bool>("named");
    QTest::newRow("named") << u"LVX"_s << true;
    QTest::newRow("default") << u"default"_s << false;
    // "default" in any letter case, a blank alias and an empty one all count as the default alias.
    QTest::newRow("DEFAULT in capitals") << u"DEFAULT"_s << false;
    QTest::newRow("blank") << u"  "_s << false;
    QTest::newRow("empty") << QString() << false;
}

// An alias other than "default" sends generators and statements through "ExecuteProcedure"
// with the alias lines; the default alias calls the server's own operations.
void TestTdmTQMB::defaultAliasRule()
{
    QFETCH(QString, alias);
    const auto module = TdmTQMBFixture::openModule(m_server, alias, false);
    QFETCH(bool, named);
    QCOMPARE(module->UsesNamedAlias(), named);
}

void TestTdmTQMB::generateUniqueIdOnBothRoads_data()
{
    QTest::addColumn<QString>("alias");
    QTest::newRow("named alias: ExecuteProcedure") << u"LVX"_s;
    QTest::newRow("DEFAULT: direct") << u"DEFAULT"_s;
}

void TestTdmTQMB::generateUniqueIdOnBothRoads()
{
    QFETCH(QString, alias);
    const auto module = TdmTQMBFixture::openModule(m_server, alias);
    // With step 1 and then step 5, the second value is the first plus 5 on both roads.
    const qlonglong first = module->GenerateUniqueID(u"LVX_EMPLOYEE_G_NEW_REC"_s, 1).toLongLong();
    const qlonglong second = module->GenerateUniqueID(u"LVX_EMPLOYEE_G_NEW_REC"_s, 5).toLongLong();
    QVERIFY(first > 0);
    QCOMPARE(second, first + 5);
}

void TestTdmTQMB::executeSqlShowsErrors()
{
    // The table is created once; the two passes insert IDs 1 and 2 so the first insert of each
    // pass succeeds.
    QVERIFY(m_server.execSql({u"create table TST_EXEC (ID integer primary key, NAME varchar(20))"_s}));
    TScriptedDialogs dialogs;
    for (const QString& alias : {u"LVX"_s, u"default"_s}) {
        const auto module = TdmTQMBFixture::openModule(m_server, alias);
        QVERIFY(module->ExecuteSQL(u"dbLVX_NCHD"_s, u"insert into TST_EXEC (ID, NAME) values (%1, 'x')"_s
                                                         .arg(alias == u"LVX" ? 1 : 2)));
        QVERIFY(dialogs.Shown().isEmpty());
        // ID 1 already exists on both passes, so ExecuteSQL fails and shows one information dialog
        // with the error text.
        QVERIFY(!module->ExecuteSQL(u"dbLVX_NCHD"_s, u"insert into TST_EXEC (ID, NAME) values (1, 'again')"_s));
        QCOMPARE(dialogs.Shown().size(), 1);
        QCOMPARE(dialogs.Last().kind, TDialogKind::Information);
        QVERIFY(!dialogs.Last().text.isEmpty());
        // Cleared so the next pass counts its dialogs from zero.
        dialogs.ClearShown();
    }
}

void TestTdmTQMB::getRelationId()
{
    // Relation 9101 is seeded directly so the lookup by name has a known answer.
    QVERIFY(m_server.execSql({u"insert into SysRelations (RelationID, RelationName, ConnectionName, RelationSQL) "
                              "values (9101, 'TST_RELATION', 'dbLVX_NCHD', 'select * from LVX_DAY_DESC')"_s}));
    const auto module = TdmTQMBFixture::openModule(m_server);
    QCOMPARE(module->GetRelationID(u"TST_RELATION"_s).toLongLong(), 9101);
}

void TestTdmTQMB::remoteSystemStatus()
{
    const auto module = TdmTQMBFixture::openModule(m_server, u"LVX"_s, false);
    // The check passes while syscontrol holds ONLINE for ALL, and SystemStatus keeps the value
    // read.
    QVERIFY(module->Check_RemoteSystemStatus());
    QCOMPARE(module->SystemStatus(), u"ONLINE"_s);
    QVERIFY(m_server.execSql({u"update syscontrol set status = 'OFFLINE' where systemname = 'ALL'"_s}));
    // The guard sets every syscontrol row back to ONLINE.
    const auto restore = qScopeGuard([this] { m_server.execSql({u"update syscontrol set status = 'ONLINE'"_s}); });
    QVERIFY(!module->Check_RemoteSystemStatus());
    QCOMPARE(module->SystemStatus(), u"OFFLINE"_s);
}

QTEST_GUILESS_MAIN(TestTdmTQMB)
#include "tst_tdmtqmb.moc"
