/*
 * Tests logging in through the connection module's security service against a tqmbsrv started once
 * for the run. Each test opens its own module with TSecurityTestData::connect, calls Login with an
 * application, user and password, and then inspects the Tdmtqmb_security object the module
 * exposes: the session fields, the user and permission datasets, and the administrator flag.
 * initTestCase must run first, because it starts the server and seeds the CLERK and OUTSIDER
 * accounts the later tests log in as. The refusal, blank-input and strict-comparison cases check
 * that a failed login leaves nothing behind.
 */
#include "TClientDataSet.h"
#include "TRemoteConnection.h"
#include "TSecurityTestData.h"
#include "TTestServer.h"
#include "TdmTQMB.h"
#include "Tdmtqmb_security.h"
#include "TtqSecurityUtils.h"

#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

// Login through the security service against a real tqmbsrv: who gets in, as what, and what
// the session then holds.
class TestSecurityLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void administrator();
    void applicationUser();
    void blankCredentialsAskNoServer_data();
    void blankCredentialsAskNoServer();
    void refused_data();
    void refused();
    void strictComparesTheUserId_data();
    void strictComparesTheUserId();
    void newLoginClearsTheSession();

private:
    TTestServer m_server;
    std::unique_ptr<TSecurityTestData> m_data;
};

void TestSecurityLogin::initTestCase()
{
    // Test mode moves standard paths such as settings and logs into test locations, away from the
    // real user folders.
    QStandardPaths::setTestModeEnabled(true);
    // TSecurityTestData is built from the running server, so the server must start first; a
    // failure reports the server's own error text.
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_data = std::make_unique<TSecurityTestData>(m_server);
    // CLERK gets the default application list, which applicationUser shows includes LVX; OUTSIDER
    // is registered only for OTHERAPP, and refused relies on that to reject it under LVX.
    m_data->addUser(u"CLERK"_s, u"Clerk-Pw1"_s);
    m_data->addUser(u"OUTSIDER"_s, u"Outside-Pw1"_s, {u"OTHERAPP"_s});
    // These names come back as the derived session names "Smith, Anne" and "Anne Smith" in
    // applicationUser.
    m_data->utils()->UpdateUserDetails(u"CLERK"_s, u"Smith"_s, u"Anne"_s, QString(), QString());
}

void TestSecurityLogin::administrator()
{
    // A fresh module per test keeps one test's session from carrying over into the next.
    const auto module = TSecurityTestData::connect(m_server);
    QVERIFY(module->Login(u"LVX"_s, TTestServer::adminUser(), TTestServer::adminPassword()));
    const Tdmtqmb_security* security = module->Security();
    QVERIFY(security->LoggedIn());
    QVERIFY(security->IsAdministrator());
    const TSecuritySession& session = security->Session();
    QCOMPARE(session.Application, u"LVX"_s);
    QCOMPARE(session.UserID, TTestServer::adminUser());
    // SortName is "Surname, FirstName" and FullName is "FirstName Surname", so Administrator and
    // System give "Administrator, System" and "System Administrator".
    QCOMPARE(session.Surname, u"Administrator"_s);
    QCOMPARE(session.FirstName, u"System"_s);
    QCOMPARE(session.SortName, u"Administrator, System"_s);
    QCOMPARE(session.FullName, u"System Administrator"_s);
    QCOMPARE(module->UserID(), TTestServer::adminUser());
    QVERIFY(!module->SessionID().isEmpty());
    // A successful login leaves the user dataset and both permission datasets open.
    QVERIFY(security->cdsUser()->Active());
    QVERIFY(security->cdsUserPermissions()->Active());
    QVERIFY(security->cdsUserGroupPermissions()->Active());
    QVERIFY(module->CanAdministerUsers());
}

void TestSecurityLogin::applicationUser()
{
    const auto module = TSecurityTestData::connect(m_server);
    QVERIFY(module->Login(u"LVX"_s, u"CLERK"_s, u"Clerk-Pw1"_s));
    const Tdmtqmb_security* security = module->Security();
    QVERIFY(security->LoggedIn());
    QVERIFY(!security->IsAdministrator());
    QCOMPARE(security->Session().UserID, u"CLERK"_s);
    QCOMPARE(security->Session().SortName, u"Smith, Anne"_s);
    QCOMPARE(security->Session().FullName, u"Anne Smith"_s);
    QCOMPARE(module->UserID(), u"CLERK"_s);
    // CLERK holds no SysSec_ permission, so user administration is refused.
    QVERIFY(!module->CanAdministerUsers());
}

void TestSecurityLogin::blankCredentialsAskNoServer_data()
{
    QTest::addColumn<QString>("application");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // Whitespace-only values count as blank, as the "password of blanks" and "blank user" rows
    // show.
    QTest::newRow("blank password") << u"LVX"_s << u"CLERK"_s << QString();
    QTest::newRow("password of blanks") << u"LVX"_s << u"CLERK"_s << u"   "_s;
    QTest::newRow("blank user") << u"LVX"_s << u" "_s << u"Clerk-Pw1"_s;
    QTest::newRow("blank application") << QString() << u"CLERK"_s << u"Clerk-Pw1"_s;
}

void TestSecurityLogin::blankCredentialsAskNoServer()
{
    QFETCH(QString, application);
    QFETCH(QString, user);
    QFETCH(QString, password);
    const auto module = TSecurityTestData::connect(m_server);
    // RoundTrips counts requests sent over the connection; an unchanged count proves that Login
    // rejects blank input locally, without asking the server.
    const qint64 before = module->ActiveConnection()->RoundTrips();
    QVERIFY(!module->Login(application, user, password));
    QCOMPARE(module->ActiveConnection()->RoundTrips(), before);
    QVERIFY(!module->Security()->LoggedIn());
}

void TestSecurityLogin::refused_data()
{
    QTest::addColumn<QString>("application");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("wrong password") << u"LVX"_s << u"CLERK"_s << u"Clerk-Pw2"_s;
    // Passwords compare with letter case, so this differs from the stored "Clerk-Pw1".
    QTest::newRow("password in other letter case") << u"LVX"_s << u"CLERK"_s << u"CLERK-PW1"_s;
    QTest::newRow("unknown user") << u"LVX"_s << u"NOBODY"_s << u"Clerk-Pw1"_s;
    // The account and password are right, but the account is not linked to LVX.
    QTest::newRow("user of another application") << u"LVX"_s << u"OUTSIDER"_s << u"Outside-Pw1"_s;
    QTest::newRow("application the user lacks") << u"OTHERAPP"_s << u"CLERK"_s << u"Clerk-Pw1"_s;
}

void TestSecurityLogin::refused()
{
    QFETCH(QString, application);
    QFETCH(QString, user);
    QFETCH(QString, password);
    const auto module = TSecurityTestData::connect(m_server);
    QVERIFY(!module->Login(application, user, password));
    const Tdmtqmb_security* security = module->Security();
    QVERIFY(!security->LoggedIn());
    // A refused login leaves the user dataset closed and UserID and SessionID empty.
    QVERIFY(!security->cdsUser()->Active());
    QVERIFY(module->UserID().isEmpty());
    QVERIFY(module->SessionID().isEmpty());
}

void TestSecurityLogin::strictComparesTheUserId_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("strict");
    QTest::addColumn<bool>("loggedIn");
    // Without the strict flag the user ID matches in any letter case; with it, only the stored
    // spelling logs in.
    QTest::newRow("stored spelling, strict") << u"CLERK"_s << true << true;
    QTest::newRow("other letter case") << u"clerk"_s << false << true;
    QTest::newRow("other letter case, strict") << u"clerk"_s << true << false;
}

void TestSecurityLogin::strictComparesTheUserId()
{
    QFETCH(QString, user);
    QFETCH(bool, strict);
    QFETCH(bool, loggedIn);
    const auto module = TSecurityTestData::connect(m_server);
    // The fourth argument of Login turns on the strict comparison.
    QCOMPARE(module->Login(u"LVX"_s, user, u"Clerk-Pw1"_s, strict), loggedIn);
    QCOMPARE(module->Security()->LoggedIn(), loggedIn);
    if (loggedIn)
        QCOMPARE(module->Security()->Session().UserID, u"CLERK"_s);
}

void TestSecurityLogin::newLoginClearsTheSession()
{
    const auto module = TSecurityTestData::connect(m_server);
    QVERIFY(module->Login(u"LVX"_s, TTestServer::adminUser(), TTestServer::adminPassword()));
    // The failed second login must wipe the administrator session of the first, not keep it, as
    // the checks below show.
    QVERIFY(!module->Login(u"LVX"_s, u"CLERK"_s, u"wrong"_s));
    const Tdmtqmb_security* security = module->Security();
    QVERIFY(!security->LoggedIn());
    QVERIFY(!security->IsAdministrator());
    QVERIFY(security->Session().UserID.isEmpty());
    QVERIFY(!security->cdsUserPermissions()->Active());
    QVERIFY(!module->CanAdministerUsers());
}

QTEST_GUILESS_MAIN(TestSecurityLogin)
#include "tst_security_login.moc"
