/*
 * Tests the permission answers of the connection module once a user is logged in, against a
 * tqmbsrv started in initTestCase and seeded with four users, their groups and their own access
 * rows. The loggedIn helper opens a module, logs in under LVX and returns null on failure so each
 * test can QVERIFY it. HasPermission, GetEffectivePermissions and CanAdministerUsers are checked
 * against that seed, where a user's own row overrides a group grant and codes match in any letter
 * case. RegisterPermission is checked by reading SysSecPermissions directly through the test data.
 */
#include "ELvxError.h"
#include "TClientDataSet.h"
#include "TField.h"
#include "TSecurityTestData.h"
#include "TTestServer.h"
#include "TdmTQMB.h"
#include "Tdmtqmb_security.h"

#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

// Permission questions from the user's own and group permissions, the effective permission
// list, who may administer users, and the permission catalogue.
class TestSecurityPermissions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hasPermission_data();
    void hasPermission();
    void hasPermissionWithoutLogin();
    void effectivePermissions();
    void effectivePermissionsNeedALogin();
    void canAdministerUsers_data();
    void canAdministerUsers();
    void registerPermission();
    void registerPermissionNeedsASecurityAdministrator();

private:
    std::unique_ptr<TdmTQMB> loggedIn(const QString& user);

    TTestServer m_server;
    std::unique_ptr<TSecurityTestData> m_data;
};

namespace {
// Password of every seeded user; loggedIn uses it for anyone but the server administrator.
const QString kPassword = u"Perm-Pw1"_s;
}

void TestSecurityPermissions::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_data = std::make_unique<TSecurityTestData>(m_server);

    // PERMUSER: the group grants A, B and C; the user's own rows deny B, grant D and grant C
    // again in other letters.
    m_data->addUser(u"PERMUSER"_s, kPassword);
    // addGroup returns the new group's code, which addToGroup takes to make the membership.
    m_data->addToGroup(u"PERMUSER"_s, m_data->addGroup(u"Testers"_s, {u"LVX_TEST_A"_s, u"LVX_TEST_B"_s, u"LVX_TEST_C"_s}));
    // The third argument of setUserAccess is true for a deny row and false for a grant, as the
    // rows for B, D and c show.
    m_data->setUserAccess(u"PERMUSER"_s, u"LVX_TEST_B"_s, true);
    m_data->setUserAccess(u"PERMUSER"_s, u"LVX_TEST_D"_s, false);
    m_data->setUserAccess(u"PERMUSER"_s, u"lvx_test_c"_s, false);
    // An own row of another application changes nothing here.
    m_data->setUserAccess(u"PERMUSER"_s, u"LVX_TEST_A"_s, true, u"OTHERAPP"_s);

    m_data->addUser(u"VIEWER"_s, kPassword);
    m_data->addToGroup(u"VIEWER"_s, m_data->addGroup(u"Viewers"_s, {u"SysSec_ViewUser"_s}));
    m_data->addUser(u"EDITOR"_s, kPassword);
    m_data->addToGroup(u"EDITOR"_s, m_data->addGroup(u"Editors"_s, {u"SysSec_EditUser"_s}));
    // The deny row is written in capitals yet still overrides the group's SysSec_EditUser, so own
    // rows match codes in any letter case.
    m_data->setUserAccess(u"EDITOR"_s, u"SYSSEC_EDITUSER"_s, true);
    m_data->addUser(u"DELETER"_s, kPassword);
    // DELETER belongs to no group; its only grant is this own row.
    m_data->setUserAccess(u"DELETER"_s, u"SysSec_DeleteUser"_s, false);
}

std::unique_ptr<TdmTQMB> TestSecurityPermissions::loggedIn(const QString& user)
{
    auto module = TSecurityTestData::connect(m_server);
    // The server administrator has its own password; every seeded user shares kPassword.
    const QString password = user == TTestServer::adminUser() ? TTestServer::adminPassword() : kPassword;
    // Returning null rather than failing here lets the caller's QVERIFY report the failed login.
    if (!module->Login(u"LVX"_s, user, password))
        return nullptr;
    return module;
}

void TestSecurityPermissions::hasPermission_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("granted");
    QTest::newRow("group grant") << u"LVX_TEST_A"_s << true;
    QTest::newRow("group grant, other letters") << u"lvx_Test_a"_s << true;
    // An own deny wins over a group grant of the same code.
    QTest::newRow("own deny over a group grant") << u"LVX_TEST_B"_s << false;
    QTest::newRow("own deny, other letters") << u"Lvx_Test_B"_s << false;
    QTest::newRow("own grant") << u"LVX_TEST_D"_s << true;
    QTest::newRow("own grant, other letters") << u"lvx_test_d"_s << true;
    // C is granted both by the group and by the own row in lower case; two grants still give true.
    QTest::newRow("own grant stored in other letters") << u"LVX_TEST_C"_s << true;
    QTest::newRow("nobody grants") << u"LVX_TEST_E"_s << false;
    // An empty code is never granted.
    QTest::newRow("empty code") << QString() << false;
}

void TestSecurityPermissions::hasPermission()
{
    QFETCH(QString, code);
    QFETCH(bool, granted);
    const auto module = loggedIn(u"PERMUSER"_s);
    QVERIFY(module);
    QCOMPARE(module->HasPermission(code), granted);
}

void TestSecurityPermissions::hasPermissionWithoutLogin()
{
    const auto module = TSecurityTestData::connect(m_server);
    // Without a login, even a code the group would grant is refused.
    QVERIFY(!module->HasPermission(u"LVX_TEST_A"_s));
}

void TestSecurityPermissions::effectivePermissions()
{
    const auto module = loggedIn(u"PERMUSER"_s);
    QVERIFY(module);
    QObject owner;
    // The returned dataset takes the given object as its QObject parent, so it is freed with owner
    // at the end of the test.
    TClientDataSet* permissions = module->GetEffectivePermissions(&owner);
    QVERIFY(permissions);
    QCOMPARE(permissions->parent(), &owner);
    QCOMPARE(permissions->FieldCount(), 1);
    const TField* code = permissions->FieldByName(u"PermissionCode"_s);
    QCOMPARE(code->DataType(), ftString);
    // One string field, PermissionCode, of size 200.
    QCOMPARE(code->Size(), 200);
    // The dataset comes back positioned on its first record.
    QCOMPARE(permissions->RecNo(), 1);
    QStringList codes;
    for (permissions->First(); !permissions->Eof(); permissions->Next())
        codes.append(code->AsString());
    // Sorting without letter case makes the comparison independent of server order and of the
    // mixed spellings.
    codes.sort(Qt::CaseInsensitive);
    // B is denied; C comes once, in the letters of the user's own row.
    QCOMPARE(codes, (QStringList{u"LVX_TEST_A"_s, u"lvx_test_c"_s, u"LVX_TEST_D"_s}));
}

void TestSecurityPermissions::effectivePermissionsNeedALogin()
{
    const auto module = TSecurityTestData::connect(m_server);
    QObject owner;
    // Without a login no dataset is made, so nothing is left as a child of owner, as the next
    // check shows.
    QCOMPARE(module->GetEffectivePermissions(&owner), nullptr);
    QVERIFY(owner.children().isEmpty());
}

void TestSecurityPermissions::canAdministerUsers_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("may");
    QTest::newRow("server administrator") << TTestServer::adminUser() << true;
    QTest::newRow("group grants SysSec_ViewUser") << u"VIEWER"_s << true;
    // Any granted SysSec_ code is enough, here SysSec_DeleteUser from an own row alone.
    QTest::newRow("own row grants SysSec_DeleteUser") << u"DELETER"_s << true;
    QTest::newRow("own row denies the group's SysSec_EditUser") << u"EDITOR"_s << false;
    QTest::newRow("no SysSec_ code") << u"PERMUSER"_s << false;
}

void TestSecurityPermissions::canAdministerUsers()
{
    QFETCH(QString, user);
    QFETCH(bool, may);
    const auto module = loggedIn(user);
    QVERIFY(module);
    // The answer follows the user's effective permissions, so an own deny of the only SysSec_ code
    // takes the right away again.
    QCOMPARE(module->CanAdministerUsers(), may);
}

void TestSecurityPermissions::registerPermission()
{
    // Reads back the stored fields of the one LVX_Home row after each registration.
    const QString select = u"select PermissionUserName, PermissionDescription, PermissionDisplayGroup, SystemPermission "
                           "from SysSecPermissions where Application = :Application and PermissionCode = :PermissionCode"_s;
    const TSecurityTestData::TParamValues key{{u"Application"_s, u"LVX"_s}, {u"PermissionCode"_s, u"LVX_Home"_s}};
    TdmTQMB* admin = m_data->admin();
    // The first call inserts the row; SystemPermission reads "F" here and after every later call.
    admin->RegisterPermission(u"LVX"_s, u"LVX_Home"_s, u"Home"_s, u"Root Access."_s, u"LVX"_s, true);
    QCOMPARE(m_data->rows(select, key),
             (QList<QVariantList>{{u"Home"_s, u"Root Access."_s, u"LVX"_s, u"F"_s}}));

    // With the last argument false, an existing row is left as it was, so the user name stays
    // "Home".
    admin->RegisterPermission(u"LVX"_s, u"LVX_Home"_s, u"Start"_s, u"Changed."_s, u"Other"_s, false);
    QCOMPARE(m_data->rows(select, key).value(0).value(0), QVariant(u"Home"_s));

    // With the last argument true, the existing row is overwritten with the new user name,
    // description and display group.
    admin->RegisterPermission(u"LVX"_s, u"LVX_Home"_s, u"Start"_s, u"Changed."_s, u"Other"_s, true);
    QCOMPARE(m_data->rows(select, key),
             (QList<QVariantList>{{u"Start"_s, u"Changed."_s, u"Other"_s, u"F"_s}}));
}

void TestSecurityPermissions::registerPermissionNeedsASecurityAdministrator()
{
    const auto module = loggedIn(u"PERMUSER"_s);
    QVERIFY(module);
    // The server refuses a user without security administration, and the module raises that as an
    // exception derived from std::exception.
    QVERIFY_THROWS_EXCEPTION(std::exception, module->RegisterPermission(u"LVX"_s, u"LVX_SNEAKY"_s, u"Sneaky"_s,
                                                                        QString(), u"LVX"_s, true));
    // The refused call must leave no SysSecPermissions row behind.
    QCOMPARE(m_data->count(u"select count(*) from SysSecPermissions where PermissionCode = :Code"_s,
                           {{u"Code"_s, u"LVX_SNEAKY"_s}}),
             0);
}

QTEST_GUILESS_MAIN(TestSecurityPermissions)
#include "tst_security_permissions.moc"
