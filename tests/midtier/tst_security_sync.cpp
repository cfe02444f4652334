/*
 * Tests the synchronisation methods of Tdmtqmb_security that the administration forms use for
 * users and groups, calling them through the administrator module of TSecurityTestData and then
 * reading the security tables directly with small query helpers. initTestCase moves settings into
 * a temporary folder, builds the TGlobals whose exception and debug files some tests read, starts
 * the server and seeds the Clerks and Managers groups whose codes the tests reuse. All tests share
 * one server and Qt Test runs them in declaration order, so later tests rely on rows earlier ones
 * leave: failureIsReportedAndLogged and deleteGroup use the NEWU account from
 * newUserIsCreatedLinkedAndGrouped, and failureIsReportedAndLogged also expects CHANGER from
 * changedPasswordIsWritten.
 */
#include "TGlobals.h"
#include "TScriptedDialogs.h"
#include "TSecurityTestData.h"
#include "TTestServer.h"
#include "TdmTQMB.h"
#include "Tdmtqmb_security.h"
#include "TtqSecurityUtils.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The synchronisation the administration forms run against the server's security tables: user
// accounts, their deletion, security groups with their permissions, and group deletion.
class TestSecuritySync : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void newUserIsCreatedLinkedAndGrouped();
    void existingUserOfAnotherApplicationIsLinked();
    void changedPasswordIsWritten();
    void unchangedPasswordChangesNothing();
    void renamedUserReplacesTheOldOne();
    void changedGroupMovesTheMembership();
    void failureIsReportedAndLogged();
    void deleteUserOfOneApplication();
    void deleteUserOfTwoApplicationsOnlyUnlinks();
    void newGroupGetsItsPermissions();
    void renamedGroupAndPermissionLists();
    void sameGroupNameKeepsTheDescription();
    void deleteGroup();

private:
    // Every sync call in these tests runs through the administrator module's security object.
    Tdmtqmb_security* security() const { return m_data->admin()->Security(); }
    TtqSecurityUtils* utils() const { return m_data->utils(); }
    bool logsIn(const QString& user, const QString& password) const;
    QList<int> groupsOf(const QString& user) const;
    QStringList permissionsOf(int groupCode) const;
    QVariantList groupRow(int groupCode) const;
    QString logText(const QString& fileName) const;

    // Folder handed to TGlobals; m_registry below holds the native settings store.
    QTemporaryDir m_folder;
    QTemporaryDir m_registry;
    std::unique_ptr<TGlobals> m_globals;
    TTestServer m_server;
    std::unique_ptr<TSecurityTestData> m_data;
    // Group codes filled in by initTestCase; -1 until then.
    int m_clerks = -1;
    int m_managers = -1;
};

void TestSecuritySync::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Native-format user settings are written under the temporary folder instead of the real
    // store.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_registry.path());
    // The tests later read this object's ExceptionFile and DebugFile to check what the sync
    // methods logged.
    m_globals = std::make_unique<TGlobals>(m_folder.path());
    // The expected rows below all name LVX, so the application name is checked before anything
    // else runs.
    QCOMPARE(Tdmtqmb_security::ApplicationName(), u"LVX"_s);
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_data = std::make_unique<TSecurityTestData>(m_server);
    m_clerks = m_data->addGroup(u"Clerks"_s, {u"LVX_RECORD_ABSENCE"_s});
    m_managers = m_data->addGroup(u"Managers"_s, {u"LVX_REPORTS"_s});
}

void TestSecuritySync::cleanupTestCase()
{
    m_data.reset();
    m_globals.reset();
}

bool TestSecuritySync::logsIn(const QString& user, const QString& password) const
{
    // A fresh module per check tests the stored password without touching the administrator's
    // session.
    return TSecurityTestData::connect(m_server)->Login(u"LVX"_s, user, password);
}

QList<int> TestSecuritySync::groupsOf(const QString& user) const
{
    QList<int> codes;
    // Ordered by GroupCode so the result compares with a QList in a fixed order.
    for (const QVariantList& row : m_data->rows(u"select GroupCode from SysSecUserGroups where UserID = :UserID "
                                                "order by GroupCode"_s,
                                                {{u"UserID"_s, user}}))
        codes.append(row.value(0).toInt());
    return codes;
}

QStringList TestSecuritySync::permissionsOf(int groupCode) const
{
    QStringList codes;
    // Only LVX access rows count, sorted so the list compares in a fixed order.
    for (const QVariantList& row : m_data->rows(u"select PermissionCode from SysSecGroupAccess where GroupCode = :Code "
                                                "and Application = 'LVX' order by PermissionCode"_s,
                                                {{u"Code"_s, groupCode}}))
        codes.append(row.value(0).toString());
    return codes;
}

QVariantList TestSecuritySync::groupRow(int groupCode) const
{
    // value(0) yields an empty list when the group has no row.
    return m_data
        ->rows(u"select GroupName, GroupDescription from SysSecGroups where GroupCode = :Code"_s, {{u"Code"_s, groupCode}})
        .value(0);
}

QString TestSecuritySync::logText(const QString& fileName) const
{
    QFile file(fileName);
    // A missing or unreadable file gives an empty string, so the contains checks then simply fail.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// ---- users ----------------------------------------------------------------------------------

void TestSecuritySync::newUserIsCreatedLinkedAndGrouped()
{
    // The arguments, as the other tests show, are old and new user ID, old and new password, and
    // old and new group code, where -1 means no group.
    QVERIFY(security()->SyncUsertqSecurity(u"NEWU"_s, u"NEWU"_s, u"NEWU-PW"_s, u"NEWU-PW"_s, m_clerks, m_clerks));
    // A new account gets placeholder names built from its ID.
    QCOMPARE(m_data->rows(u"select Surname, FirstName from SysSecUsers where UserID = 'NEWU'"_s),
             (QList<QVariantList>{{u"NEWU surname"_s, u"NEWU firstname"_s}}));
    QVERIFY(utils()->UserApplicationRegistered(u"NEWU"_s, u"LVX"_s));
    // A new account has no group yet, whatever the form's old value says.
    QCOMPARE(groupsOf(u"NEWU"_s), QList<int>{m_clerks});
    const auto module = TSecurityTestData::connect(m_server);
    QVERIFY(module->Login(u"LVX"_s, u"NEWU"_s, u"NEWU-PW"_s));
    // Membership of Clerks gives the new user that group's LVX_RECORD_ABSENCE.
    QVERIFY(module->HasPermission(u"LVX_RECORD_ABSENCE"_s));
}

void TestSecuritySync::existingUserOfAnotherApplicationIsLinked()
{
    m_data->addUser(u"ELSEWHERE"_s, u"ELSE-PW"_s, {u"OTHERAPP"_s});
    // The account exists for OTHERAPP, so it is only linked to LVX; the new password NEW-PW is not
    // written.
    QVERIFY(security()->SyncUsertqSecurity(u"ELSEWHERE"_s, u"ELSEWHERE"_s, u"ELSE-PW"_s, u"NEW-PW"_s, -1, m_clerks));
    QVERIFY(utils()->UserApplicationRegistered(u"ELSEWHERE"_s, u"LVX"_s));
    QVERIFY(utils()->UserApplicationRegistered(u"ELSEWHERE"_s, u"OTHERAPP"_s));
    // Linking is all: the password stays that of the other application.
    QVERIFY(logsIn(u"ELSEWHERE"_s, u"ELSE-PW"_s));
    // The new group is added even though the old group code is -1.
    QCOMPARE(groupsOf(u"ELSEWHERE"_s), QList<int>{m_clerks});
}

void TestSecuritySync::changedPasswordIsWritten()
{
    m_data->addUser(u"CHANGER"_s, u"OLD-PW"_s);
    m_data->addToGroup(u"CHANGER"_s, m_clerks);
    // Old and new passwords differ, so the new one is written and the old one stops working.
    QVERIFY(security()->SyncUsertqSecurity(u"CHANGER"_s, u"CHANGER"_s, u"OLD-PW"_s, u"NEW-PW"_s, m_clerks, m_clerks));
    QVERIFY(logsIn(u"CHANGER"_s, u"NEW-PW"_s));
    QVERIFY(!logsIn(u"CHANGER"_s, u"OLD-PW"_s));
    QCOMPARE(m_data->rows(u"select Surname from SysSecUsers where UserID = 'CHANGER'"_s),
             (QList<QVariantList>{{u"CHANGER surname"_s}}));
    QCOMPARE(groupsOf(u"CHANGER"_s), QList<int>{m_clerks});
}

void TestSecuritySync::unchangedPasswordChangesNothing()
{
    m_data->addUser(u"STEADY"_s, u"STEADY-PW"_s);
    utils()->UpdateUserDetails(u"STEADY"_s, u"Real"_s, u"Name"_s, QString(), QString());
    // Same passwords and -1 on both sides write nothing, so the names from UpdateUserDetails
    // survive and no group is added.
    QVERIFY(security()->SyncUsertqSecurity(u"STEADY"_s, u"STEADY"_s, u"STEADY-PW"_s, u"STEADY-PW"_s, -1, -1));
    QCOMPARE(m_data->rows(u"select Surname, FirstName from SysSecUsers where UserID = 'STEADY'"_s),
             (QList<QVariantList>{{u"Real"_s, u"Name"_s}}));
    QVERIFY(groupsOf(u"STEADY"_s).isEmpty());
    QVERIFY(logsIn(u"STEADY"_s, u"STEADY-PW"_s));
}

void TestSecuritySync::renamedUserReplacesTheOldOne()
{
    m_data->addUser(u"OLDNAME"_s, u"NAME-PW"_s);
    m_data->addToGroup(u"OLDNAME"_s, m_clerks);
    // A new user ID replaces the old account: the old one and its memberships go, and the new one
    // gets the group and the password.
    QVERIFY(security()->SyncUsertqSecurity(u"OLDNAME"_s, u"NEWNAME"_s, u"NAME-PW"_s, u"NAME-PW"_s, m_clerks, m_clerks));
    QVERIFY(!utils()->UserRegistered(u"OLDNAME"_s));
    QVERIFY(groupsOf(u"OLDNAME"_s).isEmpty());
    QCOMPARE(groupsOf(u"NEWNAME"_s), QList<int>{m_clerks});
    QVERIFY(logsIn(u"NEWNAME"_s, u"NAME-PW"_s));
}

void TestSecuritySync::changedGroupMovesTheMembership()
{
    m_data->addUser(u"MOVER"_s, u"MOVE-PW"_s);
    m_data->addToGroup(u"MOVER"_s, m_clerks);
    // Old group Clerks and new group Managers move the membership rather than add a second one.
    QVERIFY(security()->SyncUsertqSecurity(u"MOVER"_s, u"MOVER"_s, u"MOVE-PW"_s, u"MOVE-PW"_s, m_clerks, m_managers));
    QCOMPARE(groupsOf(u"MOVER"_s), QList<int>{m_managers});
}

void TestSecuritySync::failureIsReportedAndLogged()
{
    // TScriptedDialogs records dialogs instead of showing them; the last check expects none, so
    // these failures are only logged.
    TScriptedDialogs dialogs;
    // No group has code 987654, so the sync fails and writes the error into the exception file.
    QVERIFY(!security()->SyncUsertqSecurity(u"LOSER"_s, u"LOSER"_s, u"LOSE-PW"_s, u"LOSE-PW"_s, -1, 987654));
    QVERIFY(logText(m_globals->ExceptionFile()).contains(u"Unable to locate \"Application\" for GroupCode \"987654\""_s));
    // LVX_UNLISTED is not a registered permission, so adding it to the group fails.
    QVERIFY(!security()->SyncGrouptqSecurity(m_clerks, u"LVX"_s, u"Clerks"_s, u"Clerks"_s, u"LVX_UNLISTED"_s, QString()));
    QVERIFY(logText(m_globals->ExceptionFile()).contains(u"PermissionCode: \"LVX_UNLISTED\" not registered."_s));

    // Only security administrators may change the tables: the server refuses anyone else.
    const auto module = TSecurityTestData::connect(m_server);
    // NEWU is a Clerks member with no SysSec_ permission.
    QVERIFY(module->Login(u"LVX"_s, u"NEWU"_s, u"NEWU-PW"_s));
    QVERIFY(!module->Security()->DeleteUsertqSecurity(u"CHANGER"_s));
    QVERIFY(!module->Security()->DeleteGrouptqSecurity(m_managers));
    // Both refused deletes leave their rows in place.
    QVERIFY(utils()->UserRegistered(u"CHANGER"_s));
    QVERIFY(utils()->GroupCodeRegistered(m_managers, u"LVX"_s));
    QVERIFY(dialogs.Shown().isEmpty());
}

void TestSecuritySync::deleteUserOfOneApplication()
{
    m_data->addUser(u"GONER"_s, u"GONE-PW"_s);
    m_data->addToGroup(u"GONER"_s, m_clerks);
    // The delete is also recorded in the debug file under the method name.
    QVERIFY(security()->DeleteUsertqSecurity(u"GONER"_s));
    QVERIFY(!utils()->UserRegistered(u"GONER"_s));
    QVERIFY(groupsOf(u"GONER"_s).isEmpty());
    QVERIFY(logText(m_globals->DebugFile()).contains(u" DeleteUsertqSecurity "_s));
}

void TestSecuritySync::deleteUserOfTwoApplicationsOnlyUnlinks()
{
    // SHARED is linked to LVX and OTHERAPP.
    m_data->addUser(u"SHARED"_s, u"SHARED-PW"_s, {u"LVX"_s, u"OTHERAPP"_s});
    // Deleting under LVX only removes the LVX link while another application still uses the
    // account.
    QVERIFY(security()->DeleteUsertqSecurity(u"SHARED"_s));
    QVERIFY(utils()->UserRegistered(u"SHARED"_s));
    QVERIFY(!utils()->UserApplicationRegistered(u"SHARED"_s, u"LVX"_s));
    QVERIFY(utils()->UserApplicationRegistered(u"SHARED"_s, u"OTHERAPP"_s));
    // Nobody left to delete is no failure.
    QVERIFY(security()->DeleteUsertqSecurity(u"NOBODY"_s));
}

// ---- groups ---------------------------------------------------------------------------------

void TestSecuritySync::newGroupGetsItsPermissions()
{
    // Code 0 creates a group; the arguments are code, application, new and old name, and new and
    // old permission list. The new list is split on commas, trimmed and stripped of the empty
    // entry, and LVX_HOME from the old list is not granted.
    QVERIFY(security()->SyncGrouptqSecurity(0, u"LVX"_s, u"Auditors"_s, QString(), u"LVX_AUDIT, LVX_REPORTS,"_s,
                                            u"LVX_HOME"_s));
    const QList<QVariantList> found = m_data->rows(u"select GroupCode, GroupDescription from SysSecGroups "
                                                   "where Application = 'LVX' and GroupName = 'Auditors'"_s);
    QCOMPARE(found.size(), 1);
    // The description is stamped with the group name and "created by LVX", followed by more text.
    QVERIFY(found[0][1].toString().startsWith(u"Auditors - created by LVX : "_s));
    QCOMPARE(permissionsOf(found[0][0].toInt()), (QStringList{u"LVX_AUDIT"_s, u"LVX_REPORTS"_s}));
}

void TestSecuritySync::renamedGroupAndPermissionLists()
{
    const int code = m_data->addGroup(u"Payroll"_s, {u"LVX_ENTER_EXPENSES"_s, u"LVX_APPROVE_EXPENSES"_s});
    // The old list's codes are removed and the new list's added, and the new name brings a
    // "modified by" description.
    QVERIFY(security()->SyncGrouptqSecurity(code, u"LVX"_s, u"Payroll team"_s, u"Payroll"_s, u"LVX_REPORTS"_s,
                                            u"LVX_ENTER_EXPENSES,LVX_APPROVE_EXPENSES"_s));
    QCOMPARE(groupRow(code).value(0), QVariant(u"Payroll team"_s));
    QVERIFY(groupRow(code).value(1).toString().startsWith(u"Payroll team - modified by LVX : "_s));
    QCOMPARE(permissionsOf(code), QStringList{u"LVX_REPORTS"_s});
}

void TestSecuritySync::sameGroupNameKeepsTheDescription()
{
    const int code = m_data->addGroup(u"Night shift"_s, {u"LVX_ENTER_TIMESHEETS"_s});
    // With an unchanged name the description stays as stored; the empty new list removes
    // LVX_ENTER_TIMESHEETS.
    QVERIFY(security()->SyncGrouptqSecurity(code, u"LVX"_s, u"Night shift"_s, u"Night shift"_s, QString(),
                                            u"LVX_ENTER_TIMESHEETS"_s));
    QCOMPARE(groupRow(code), (QVariantList{u"Night shift"_s, u"Night shift"_s}));
    QVERIFY(permissionsOf(code).isEmpty());
}

void TestSecuritySync::deleteGroup()
{
    const int code = m_data->addGroup(u"Temporary"_s, {u"LVX_REPORTS"_s});
    // NEWU joins this group on top of its Clerks membership.
    m_data->addToGroup(u"NEWU"_s, code);
    // Deleting the group removes its access rows and its memberships, while NEWU keeps Clerks.
    QVERIFY(security()->DeleteGrouptqSecurity(code));
    QVERIFY(!utils()->GroupCodeRegistered(code, u"LVX"_s));
    QVERIFY(permissionsOf(code).isEmpty());
    QCOMPARE(groupsOf(u"NEWU"_s), QList<int>{m_clerks});
}

QTEST_GUILESS_MAIN(TestSecuritySync)
#include "tst_security_sync.moc"
