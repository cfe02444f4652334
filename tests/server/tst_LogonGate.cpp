/*
 * Checks the server's log-on gate: what a connection may do before logging on, what a failed
 * log-on leaves open, and what an ordinary user, the clerk, may do compared with an administrator.
 * refusalCode runs an action and returns the ERemoteError code it raised, or 0 when it succeeded,
 * so each case compares against kNotLoggedOn or kForbidden. initTestCase creates the clerk through
 * the server's own user providers. The last case removes the clerk's access rows, which relies on
 * the cases running in declaration order.
 */
#include "ERemoteError.h"
#include "TRemoteProvider.h"
#include "TRequestContext.h"
#include "TServerLink.h"
#include "TTestServer.h"

#include <QCborMap>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {
// Codes carried by ERemoteError for a request refused before log-on and for one the logged-on user
// may not make.
constexpr int kNotLoggedOn = 401;
constexpr int kForbidden = 403;
const QString kClerk = u"CLERK"_s;
const QString kClerkPassword = u"CLERK-PW"_s;

using TAction = std::function<void(TServerLink&)>;

void readRows(TServerLink& link, const QString& sql, int count = -1)
{
    TRemoteProvider provider(link, u"cDS_Gate"_s, sql);
    provider.fetch(count);
}

// Only ERemoteError is caught; any other exception still escapes to the case.
int refusalCode(const TAction& action, TServerLink& link)
{
    try {
        action(link);
    } catch (const ERemoteError& e) {
        return e.code();
    }
    return 0;
}

// One audit row like those written for a failed log-on, which must be possible before anyone has
// logged on.
TDeltaPacket auditInsert(qlonglong id)
{
    return {{{u"AUDITID"_s, ftInteger, 0, TFieldDesc::Key}, {u"AUSER"_s, ftString, 100, 0}, {u"ADESC"_s, ftMemo, 0, 0}},
            {{TDeltaRow::Insert, {}, {id, u"PC01"_s, u"(nobody) Invalid Login Attempt"_s}, {}}}};
}
}

// Registering the type lets std::function actions serve as a data column.
Q_DECLARE_METATYPE(TAction)

class tst_LogonGate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusedBeforeLogOn_data();
    void refusedBeforeLogOn();
    void startUpAndLoginNeedsAreOpen();
    void failedAuthenticationGivesNoRow_data();
    void failedAuthenticationGivesNoRow();
    void logOnOpensTheConnection();
    void passwordsNeverLeaveTheServer();
    void securityTablesChangeOnlyForAdministrators();
    void passwordCheckIgnoresCaseForTheUserOrAnAdministrator();

private:
    void createClerk();

    TTestServer m_server;
};

void tst_LogonGate::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    createClerk();
}

void tst_LogonGate::createClerk()
{
    auto admin = m_server.connectAsAdmin();
    TRemoteProvider users(*admin, u"tqSecsrv_AddUpdateUser"_s,
                          u"select UserID, Surname, FirstName, EncryptedPassword from SysSecUsers where UserID = :UserID"_s,
                          u"dbRidiDuva"_s);
    const QList<TFieldDesc> fields{{u"USERID"_s, ftString, 50, TFieldDesc::Key}, {u"SURNAME"_s, ftString, 50, 0},
                                   {u"FIRSTNAME"_s, ftString, 50, 0}, {u"ENCRYPTEDPASSWORD"_s, ftString, 255, 0}};
    // The password is sent as plain text in the EncryptedPassword field; the check below shows
    // that the server stores an argon2id hash.
    TApplyResult result = users.apply({fields, {{TDeltaRow::Insert, {}, {kClerk, u"Clerk"_s, u"Carl"_s, kClerkPassword}, {}}}}, 0);
    QCOMPARE(result.errorCount, 0);
    TRemoteProvider links(*admin, u"tqSecurityUtils_AddUserApplication"_s,
                          u"select * from SysSecUserApplications where UserID = :UserID and Application = :Application"_s,
                          u"dbRidiDuva"_s);
    // Links the clerk to the LVX application, which lets the clerk log on to it.
    result = links.apply({{{u"USERID"_s, ftString, 50, TFieldDesc::Key}, {u"APPLICATION"_s, ftString, 50, TFieldDesc::Key}},
                          {{TDeltaRow::Insert, {}, {kClerk, u"LVX"_s}, {}}}},
                         0);
    QCOMPARE(result.errorCount, 0);
    const QString stored = m_server.scalar(u"select EncryptedPassword from SysSecUsers where UserID = 'CLERK'"_s).toString();
    QVERIFY2(stored.startsWith(u"$argon2id$"_s), qPrintable(stored));
}

void tst_LogonGate::refusedBeforeLogOn_data()
{
    QTest::addColumn<TAction>("action");
    QTest::newRow("domain table") << TAction([](TServerLink& l) { readRows(l, u"select * from LVX_EMPLOYEE"_s); });
    QTest::newRow("security table") << TAction([](TServerLink& l) { readRows(l, u"select UserID from SysSecUsers"_s); });
    QTest::newRow("union into another table") << TAction([](TServerLink& l) {
        readRows(l, u"select SettingValue from SysSystemSettings union select UserID from SysSecUsers"_s);
    });
    QTest::newRow("engine function") << TAction([](TServerLink& l) {
        readRows(l, u"select sqlite_version(), version() from LVX_SETUP"_s);
    });
    QTest::newRow("reading the audit trail") << TAction([](TServerLink& l) { readRows(l, u"select * from LVX_AUDIT"_s); });
    QTest::newRow("execute SQL") << TAction([](TServerLink& l) {
        l.call(u"ExecuteSQL"_s, {u"dbLVX_NCHD"_s, u"delete from LVX_SETUP"_s});
    });
    QTest::newRow("domain generator") << TAction([](TServerLink& l) {
        l.call(u"GenerateUniqueID"_s, {u"LVX_TRANSACT_G_NEW_REC"_s, 1});
    });
    QTest::newRow("relation id") << TAction([](TServerLink& l) { l.call(u"GetRelationID"_s, {u"SYS_SECURITY_MD_USR"_s}); });
    QTest::newRow("user logon") << TAction([](TServerLink& l) {
        l.call(u"ExecuteProcedure"_s, {u"UserLogon"_s, TRequestContext::create(), QCborValue(QCborValue::Null)});
    });
    QTest::newRow("server provider") << TAction([](TServerLink& l) {
        TRemoteProvider p(l, u"SYS_SECURITY_MD_USR"_s, QString(), u"dbRidiDuva"_s);
        p.fetch(-1);
    });
    QTest::newRow("changing the setup") << TAction([](TServerLink& l) {
        TRemoteProvider p(l, u"cDS_setup"_s, u"select SETUPNAME,SETUPVALUE from LVX_SETUP WHERE SETUPNAME=:SETUPNAME"_s);
        p.apply({{{u"SETUPNAME"_s, ftString, 50, TFieldDesc::Key}, {u"SETUPVALUE"_s, ftString, 255, 0}},
                 {{TDeltaRow::Insert, {}, {u"X"_s, u"Y"_s}, {}}}},
                0);
    });
}

void tst_LogonGate::refusedBeforeLogOn()
{
    QFETCH(TAction, action);
    auto link = m_server.connect();
    // Every action must be refused with 401 before log-on, and the refusal must not drop the
    // connection.
    QCOMPARE(refusalCode(action, *link), kNotLoggedOn);
    QVERIFY(link->isConnected());
}

void tst_LogonGate::startUpAndLoginNeedsAreOpen()
{
    auto link = m_server.connect();
    TRemoteProvider settings(*link, u"SysUtils_ReadSystemSettingValue"_s,
                             u"Select SettingValue from SysSystemSettings where SystemName = \"RIDIDUVA\" and "
                             "SettingName = \"RIDIDUVA_ODS_VERSION\""_s,
                             u"dbRidiDuva"_s);
    settings.fetch(-1);
    TRemoteProvider setup(*link, u"cDS_setup"_s, u"select SETUPNAME,SETUPVALUE from LVX_SETUP WHERE SETUPNAME=:SETUPNAME"_s);
    setup.setParam(u"SETUPNAME"_s, u"DBVERSION"_s, ftString);
    // Reading the setup with DBVERSION as parameter finds exactly one row.
    QCOMPARE(setup.fetch(-1).rows.size(), 1);
    TRemoteProvider years(*link, u"cDS_Years"_s, u"select * from LVX_YEARS order by YEAR_END DESC"_s);
    years.fetch(-1);
    link->call(u"GenerateUniqueID"_s, {u"GetServerDate"_s, 1});

    // A failed login leaves its audit row.
    TRemoteProvider audit(*link, u"cDS_Audit"_s, u"select * from LVX_AUDIT"_s);
    audit.fetch(0);
    const qlonglong id = link->call(u"GenerateUniqueID"_s, {u"LVX_AUDIT_G_NEW_REC"_s, 1}).toInteger();
    QCOMPARE(audit.apply(auditInsert(id), 0).errorCount, 0);
    QCOMPARE(m_server.scalar(u"select count(*) from LVX_AUDIT where AUDITID = %1"_s.arg(id)).toInt(), 1);
}

void tst_LogonGate::failedAuthenticationGivesNoRow_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("wrong password") << TTestServer::adminUser() << u"wrong"_s;
    // The admin password in lower case must fail, so log-on compares passwords with case.
    QTest::newRow("password in other case") << TTestServer::adminUser() << TTestServer::adminPassword().toLower();
    QTest::newRow("blank password") << TTestServer::adminUser() << u" "_s;
    QTest::newRow("unknown user") << u"nobody"_s << TTestServer::adminPassword();
}

void tst_LogonGate::failedAuthenticationGivesNoRow()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    auto link = m_server.connect();
    QVERIFY_THROWS_EXCEPTION(ERemoteError, TTestServer::logOn(*link, user, password));
    // After a failed log-on the link is still not logged on, so reading a domain table is still
    // refused with 401.
    QCOMPARE(refusalCode([](TServerLink& l) { readRows(l, u"select * from LVX_EMPLOYEE"_s); }, *link), kNotLoggedOn);
}

void tst_LogonGate::logOnOpensTheConnection()
{
    auto link = m_server.connect();
    TTestServer::logOn(*link, kClerk, kClerkPassword);
    readRows(*link, u"select * from LVX_EMPLOYEE"_s);
    QCborArray context = TRequestContext::create();
    context[TRequestContext::UserId] = kClerk;
    // Logging on again as the clerk's own user returns a non-empty session, while naming another
    // user is refused with 403.
    const QString session = link->call(u"ExecuteProcedure"_s, {u"UserLogon"_s, context, QCborValue(QCborValue::Null)}).toString();
    QVERIFY(!session.isEmpty());
    context[TRequestContext::UserId] = TTestServer::adminUser();
    QCOMPARE(refusalCode([&](TServerLink& l) {
                 l.call(u"ExecuteProcedure"_s, {u"UserLogon"_s, context, QCborValue(QCborValue::Null)});
             }, *link),
             kForbidden);
}

void tst_LogonGate::passwordsNeverLeaveTheServer()
{
    auto link = m_server.connectAsAdmin();
    for (const QString& sql : {u"select * from SysSecUsers"_s, u"select UserID, EncryptedPassword as X from SysSecUsers"_s}) {
        TRemoteProvider provider(*link, u"cDS_Users"_s, sql, u"dbRidiDuva"_s);
        const TDataPacket packet = provider.fetch(-1);
        QVERIFY(!packet.rows.isEmpty());
        // Under both statements the password column is the last one; it is flagged Hidden and sent
        // without a value in any row.
        const int column = packet.fields.size() - 1;
        QVERIFY(packet.fields.at(column).flags & TFieldDesc::Hidden);
        for (const QVariantList& row : packet.rows)
            QVERIFY2(!row.at(column).isValid(), qPrintable(row.at(column).toString()));
    }
    // Filtering on the password column is refused as well, so a query cannot probe the stored
    // hashes.
    QCOMPARE(refusalCode([](TServerLink& l) {
                 readRows(l, u"select UserID from SysSecUsers where EncryptedPassword like '$argon2id%'"_s);
             }, *link),
             kForbidden);

    TRemoteProvider auth(*link, u"SYS_Security_AuthenticateUser"_s, QString(), u"dbRidiDuva"_s);
    auth.setParam(u"UserID"_s, kClerk, ftString);
    auth.setParam(u"EncryptedPassword"_s, kClerkPassword, ftString);
    auth.setParam(u"Application"_s, u"LVX"_s, ftString);
    const TDataPacket packet = auth.fetch(-1);
    QCOMPARE(packet.rows.size(), 1);
    // The authentication provider answers with the password the client supplied, not the stored
    // hash.
    QCOMPARE(packet.rows.at(0).at(packet.indexOf(u"ENCRYPTEDPASSWORD"_s)).toString(), kClerkPassword);
}

void tst_LogonGate::securityTablesChangeOnlyForAdministrators()
{
    auto clerk = m_server.connect();
    TTestServer::logOn(*clerk, kClerk, kClerkPassword);
    const TAction deleteUser = [](TServerLink& l) {
        l.call(u"ExecuteSQL"_s, {u"dbRidiDuva"_s, u"delete from SysSecUsers where UserID = 'nobody'"_s});
    };
    const TAction grantGroup = [](TServerLink& l) {
        TRemoteProvider p(l, u"tqSecsrv"_s, u"select * from SysSecUserGroups where UserID = :UserID"_s, u"dbRidiDuva"_s);
        p.apply({{{u"APPLICATION"_s, ftString, 50, 0}, {u"USERID"_s, ftString, 50, 0}, {u"GROUPCODE"_s, ftInteger, 0, 0}},
                 {{TDeltaRow::Insert, {}, {u"LVX"_s, u"CLERK"_s, qlonglong(1)}, {}}}},
                0);
    };
    // Deleting a user or adding a group membership is refused with 403, while SQL against the
    // domain database is allowed; its update matches no row, so nothing changes.
    QCOMPARE(refusalCode(deleteUser, *clerk), kForbidden);
    QCOMPARE(refusalCode(grantGroup, *clerk), kForbidden);
    QCOMPARE(refusalCode([](TServerLink& l) {
                 l.call(u"ExecuteSQL"_s, {u"dbLVX_NCHD"_s, u"update LVX_SETUP set SETUPVALUE = SETUPVALUE where 1 = 0"_s});
             }, *clerk),
             0);

    // A "SysSec_" permission makes the clerk a security administrator from the next log-on on.
    QVERIFY(m_server.execSql({u"insert into SysSecUserAccess (UserID, Application, PermissionCode) "
                              "values ('CLERK', 'LVX', 'SysSec_EditUser')"_s}));
    TTestServer::logOn(*clerk, kClerk, kClerkPassword);
    QCOMPARE(refusalCode(deleteUser, *clerk), 0);
}

void tst_LogonGate::passwordCheckIgnoresCaseForTheUserOrAnAdministrator()
{
    auto admin = m_server.connectAsAdmin();
    const auto verify = [](TServerLink& link, const QString& user, const QString& password) {
        return link.call(u"ExecuteProcedure"_s, {u"VerifyUserPassword"_s, QCborArray{user, password},
                                                 QCborValue(QCborValue::Null)}).toBool();
    };
    // An administrator's check ignores case, so the lower-cased password is accepted; a different
    // password is not.
    QVERIFY(verify(*admin, kClerk, kClerkPassword.toLower()));
    QVERIFY(!verify(*admin, kClerk, u"other"_s));
    auto clerk = m_server.connect();
    TTestServer::logOn(*clerk, kClerk, kClerkPassword);
    QVERIFY(verify(*clerk, kClerk, kClerkPassword));
    // Removes the SysSec_EditUser access the previous case granted, so after logging on again the
    // clerk may check only their own password, and asking about the administrator is refused with
    // 403.
    QVERIFY(m_server.execSql({u"delete from SysSecUserAccess where UserID = 'CLERK'"_s}));
    TTestServer::logOn(*clerk, kClerk, kClerkPassword);
    QCOMPARE(refusalCode([&](TServerLink& l) { verify(l, TTestServer::adminUser(), u"guess"_s); }, *clerk), kForbidden);
}

QTEST_GUILESS_MAIN(tst_LogonGate)
#include "tst_LogonGate.moc"
