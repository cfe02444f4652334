/*
 * Runs the security administration calls of TtqSecurityUtils against a test server started once in
 * initTestCase. The tests check the calls' error messages, the rows they leave in the SysSec
 * tables, and that calls made by a plain member are refused. All slots share the server, the
 * MEMBER user and the Existing group, and QtTest runs slots in declaration order. Each slot
 * therefore uses its own names, and later checks rely on earlier slots leaving m_group without
 * members. errorOf turns a thrown error into its message, while rowsOf and m_data's count and rows
 * read the tables back directly.
 */
#include "ELvxError.h"
#include "TClientDataSet.h"
#include "TField.h"
#include "TRemoteConnection.h"
#include "TSecurityTestData.h"
#include "TTestServer.h"
#include "TdmTQMB.h"
#include "Tdmtqmb_security.h"
#include "TtqSecurityUtils.h"

#include <QStandardPaths>
#include <QTest>

#include <climits>
#include <functional>

using namespace Qt::StringLiterals;

// The administration operations against a real tqmbsrv, as the server's administrator: their
// validation messages, what they write to the security tables, and that values never become SQL.
class TestSecurityAdministration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void createNewUserMessages_data();
    void createNewUserMessages();
    void updateUserDetailsMessages_data();
    void updateUserDetailsMessages();
    void createNewGroupMessages_data();
    void createNewGroupMessages();
    void updateGroupDetailsMessages_data();
    void updateGroupDetailsMessages();
    void addGroupPermissionMessages_data();
    void addGroupPermissionMessages();
    void addUserGroupMessages_data();
    void addUserGroupMessages();
    void addUserApplicationNeedsARegisteredUser();
    void newUserLogsIn();
    void userApplications();
    void passwordChangeComparesTheOldOneIgnoringCase();
    void detailsWithoutPasswordsKeepThePassword();
    void groups();
    void groupPermissions();
    void groupMembers();
    void deleteUserRemovesEveryRow();
    void deleteGroupRemovesEveryRow();
    void quotesStayValues();
    void refusedRowRaisesTheApplyError();
    void onlySecurityAdministratorsChange();

private:
    TtqSecurityUtils* utils() const { return m_data->utils(); }
    bool logsIn(const QString& user, const QString& password) const;
    qint64 rowsOf(const QString& table, const QString& column, const QVariant& value) const;

    // One server serves every slot; it is started in initTestCase.
    TTestServer m_server;
    // Built only after the server has started, since it is constructed from the server.
    std::unique_ptr<TSecurityTestData> m_data;
    // Code of the Existing group, set in initTestCase. Until then it is -1, the same value the
    // data rows use for "no code".
    int m_group = -1;
};

namespace {
// A group code column value standing for the group initTestCase creates.
constexpr int kExistingGroup = INT_MIN;

// Runs the operation and returns the message of any std::exception it throws, via
// ELvxError::MessageOf. It returns an empty string when the operation returns normally, so an
// empty result means success, which the refusal checks rely on.
QString errorOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const std::exception& error) {
        return ELvxError::MessageOf(error);
    }
    return QString();
}
}

void TestSecurityAdministration::initTestCase()
{
    // Test mode points standard paths at test locations, and must be set before the server starts.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_data = std::make_unique<TSecurityTestData>(m_server);
    m_data->addUser(u"MEMBER"_s, u"Member-Pw1"_s);
    // Every later slot reads MEMBER and this group, whose code is kept in m_group.
    m_group = m_data->addGroup(u"Existing"_s, {u"LVX_REPORTS"_s});
}

bool TestSecurityAdministration::logsIn(const QString& user, const QString& password) const
{
    // Opens a new connection for each call and reports whether Login to the LVX application
    // accepted the user.
    return TSecurityTestData::connect(m_server)->Login(u"LVX"_s, user, password);
}

qint64 TestSecurityAdministration::rowsOf(const QString& table, const QString& column, const QVariant& value) const
{
    // Table and column are spliced into the SQL text, so callers pass fixed names. Only the value
    // is bound, as the :Value parameter.
    return m_data->count(u"select count(*) from %1 where %2 = :Value"_s.arg(table, column), {{u"Value"_s, value}});
}

// ---- messages -------------------------------------------------------------------------------

void TestSecurityAdministration::createNewUserMessages_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    // The rows pin the order of checks: user ID, surname, first name, password. An all-empty call
    // therefore reports the user ID, and blank text counts as missing.
    const QString prefix = u"CreateNewUser: "_s;
    QTest::newRow("no user ID") << QString() << u"Doe"_s << u"Jane"_s << u"Pw"_s << prefix + u"UserID must be specified."_s;
    QTest::newRow("user ID of blanks") << u"  "_s << u"Doe"_s << u"Jane"_s << u"Pw"_s
                                       << prefix + u"UserID must be specified."_s;
    QTest::newRow("nothing: user ID first") << QString() << QString() << QString() << QString()
                                            << prefix + u"UserID must be specified."_s;
    QTest::newRow("no surname") << u"U1"_s << u" "_s << u"Jane"_s << u"Pw"_s << prefix + u"Surname must be specified."_s;
    QTest::newRow("no first name") << u"U1"_s << u"Doe"_s << QString() << u"Pw"_s
                                   << prefix + u"First Name must be specified."_s;
    QTest::newRow("no password") << u"U1"_s << u"Doe"_s << u"Jane"_s << u" "_s
                                 << prefix + u"Initial Password must be specified."_s;
    QTest::newRow("existing user") << u"MEMBER"_s << u"Doe"_s << u"Jane"_s << u"Pw"_s
                                   << prefix + u"UserID: \"MEMBER\" already registered."_s;
}

void TestSecurityAdministration::createNewUserMessages()
{
    QFETCH(QString, user);
    QFETCH(QString, surname);
    QFETCH(QString, firstName);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QCOMPARE(errorOf([&] { utils()->CreateNewUser(user, surname, firstName, password); }), message);
    // No failing call may leave a U1 row; U1 is the only new ID these rows use.
    QCOMPARE(rowsOf(u"SysSecUsers"_s, u"UserID"_s, u"U1"_s), 0);
}

void TestSecurityAdministration::updateUserDetailsMessages_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("message");
    // Member-Pw2 differs from MEMBER's Member-Pw1, so that row reaches the password comparison and
    // fails there.
    const QString prefix = u"UpdateUserDetails: "_s;
    QTest::newRow("no user ID") << QString() << u"Doe"_s << u"Jane"_s << QString() << QString()
                                << prefix + u"UserID must be specified."_s;
    QTest::newRow("no surname") << u"MEMBER"_s << QString() << u"Jane"_s << QString() << QString()
                                << prefix + u"Surname must be specified."_s;
    QTest::newRow("no first name") << u"MEMBER"_s << u"Doe"_s << u" "_s << QString() << QString()
                                   << prefix + u"First Name must be specified."_s;
    QTest::newRow("unknown user") << u"NOBODY"_s << u"Doe"_s << u"Jane"_s << QString() << QString()
                                  << prefix + u"UserID: \"NOBODY\" not yet registered"_s;
    QTest::newRow("wrong old password") << u"MEMBER"_s << u"Doe"_s << u"Jane"_s << u"Member-Pw2"_s << u"New-Pw1"_s
                                        << prefix + u"Incorrect password. Unable to update user details."_s;
}

void TestSecurityAdministration::updateUserDetailsMessages()
{
    QFETCH(QString, user);
    QFETCH(QString, surname);
    QFETCH(QString, firstName);
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, message);
    QCOMPARE(errorOf([&] { utils()->UpdateUserDetails(user, surname, firstName, oldPassword, newPassword); }),
             message);
    // MEMBER's surname must read as the test data set it, so no failing call wrote the user's row.
    QCOMPARE(m_data->rows(u"select Surname from SysSecUsers where UserID = 'MEMBER'"_s),
             (QList<QVariantList>{{u"MEMBER surname"_s}}));
}

void TestSecurityAdministration::createNewGroupMessages_data()
{
    QTest::addColumn<QString>("application");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Unlike the other rows, the unknown-application message carries no CreateNewGroup prefix.
    QTest::newRow("no application") << QString() << u"Clerks"_s << u"CreateNewGroup: Application must be specified."_s;
    QTest::newRow("no name") << u"LVX"_s << u" "_s << u"CreateNewGroup: GroupName must be specified."_s;
    QTest::newRow("unknown application") << u"NOSUCHAPP"_s << u"Clerks"_s
                                         << u"Application: \"NOSUCHAPP\" not registered."_s;
    QTest::newRow("existing name")
        << u"LVX"_s << u"Existing"_s
        << u"The requested Group (\"Existing\") already exists in the specified application (\"LVX\")."_s;
}

void TestSecurityAdministration::createNewGroupMessages()
{
    QFETCH(QString, application);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QCOMPARE(errorOf([&] { utils()->CreateNewGroup(application, name, u"description"_s); }), message);
    // Only the Existing name has a row, the one initTestCase made; every other name must have
    // none.
    QCOMPARE(rowsOf(u"SysSecGroups"_s, u"GroupName"_s, name), name == u"Existing" ? 1 : 0);
}

void TestSecurityAdministration::updateGroupDetailsMessages_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // -1 stands for no group code, and 987654 for a code no group has.
    QTest::newRow("no code") << -1 << u"Renamed"_s << u"UpdateGroupDetails: GroupCode must be specified."_s;
    // kExistingGroup is swapped for m_group in the test, so this row reaches the name check with a
    // real code.
    QTest::newRow("no name") << kExistingGroup << QString() << u"UpdateGroupDetails: GroupName must be specified."_s;
    QTest::newRow("unknown code") << 987654 << u"Renamed"_s << u"UpdateGroupDetails: GroupCode: \"987654\" not found"_s;
}

void TestSecurityAdministration::updateGroupDetailsMessages()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QFETCH(QString, message);
    // Replace the placeholder with the code initTestCase stored.
    if (code == kExistingGroup)
        code = m_group;
    QCOMPARE(errorOf([&] { utils()->UpdateGroupDetails(code, name, u"description"_s); }), message);
}

void TestSecurityAdministration::addGroupPermissionMessages_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("permission");
    QTest::addColumn<QString>("message");
    QTest::newRow("no code") << -1 << u"LVX_ENTER_TIMECLOCK"_s << u"AddGroupPermission: GroupCode must be specified."_s;
    QTest::newRow("no permission") << kExistingGroup << u" "_s
                                   << u"AddGroupPermission: PermissionCode must be specified."_s;
    // An unknown group fails while looking up its application. A permission code must also be
    // registered in the catalogue, or AddGroupPermission refuses it.
    QTest::newRow("unknown group") << 987654 << u"LVX_ENTER_TIMECLOCK"_s
                                   << u"AddGroupPermission: Unable to locate \"Application\" for GroupCode \"987654\""_s;
    QTest::newRow("permission not in the catalogue") << kExistingGroup << u"LVX_UNLISTED"_s
                                                     << u"PermissionCode: \"LVX_UNLISTED\" not registered."_s;
}

void TestSecurityAdministration::addGroupPermissionMessages()
{
    QFETCH(int, code);
    QFETCH(QString, permission);
    QFETCH(QString, message);
    if (code == kExistingGroup)
        code = m_group;
    QCOMPARE(errorOf([&] { utils()->AddGroupPermission(code, permission); }), message);
    // No permission row may be written, including for the blank and unlisted codes.
    QCOMPARE(rowsOf(u"SysSecGroupAccess"_s, u"PermissionCode"_s, permission), 0);
}

void TestSecurityAdministration::addUserGroupMessages_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("no user ID") << QString() << kExistingGroup << u"AddUserGroup: UserID must be specified."_s;
    QTest::newRow("no code") << u"MEMBER"_s << -1 << u"AddUserGroup: GroupCode must be specified."_s;
    // This message has no AddUserGroup prefix.
    QTest::newRow("unknown group") << u"MEMBER"_s << 987654
                                   << u"Unable to locate \"Application\" for GroupCode \"987654\""_s;
    QTest::newRow("unknown user") << u"NOBODY"_s << kExistingGroup << u"UserID: \"NOBODY\" not registered."_s;
}

void TestSecurityAdministration::addUserGroupMessages()
{
    QFETCH(QString, user);
    QFETCH(int, code);
    QFETCH(QString, message);
    if (code == kExistingGroup)
        code = m_group;
    QCOMPARE(errorOf([&] { utils()->AddUserGroup(user, code); }), message);
    // Whatever the failure, m_group must still have no members; onlySecurityAdministratorsChange
    // repeats this check later.
    QCOMPARE(rowsOf(u"SysSecUserGroups"_s, u"GroupCode"_s, m_group), 0);
}

void TestSecurityAdministration::addUserApplicationNeedsARegisteredUser()
{
    // An unregistered user cannot be linked to an application, and no link row is left behind.
    QCOMPARE(errorOf([this] { utils()->AddUserApplication(u"NOBODY"_s, u"LVX"_s); }),
             u"UserID: \"NOBODY\" not registered."_s);
    QCOMPARE(rowsOf(u"SysSecUserApplications"_s, u"UserID"_s, u"NOBODY"_s), 0);
}

// ---- users ----------------------------------------------------------------------------------

void TestSecurityAdministration::newUserLogsIn()
{
    // Registering a user is not enough to log in; the link to LVX added below is what allows it.
    // The session's full name is the first name followed by the surname.
    utils()->CreateNewUser(u"NEWBIE"_s, u"Doe"_s, u"Jane"_s, u"Newbie-Pw1"_s);
    QVERIFY(utils()->UserRegistered(u"NEWBIE"_s));
    QVERIFY(!logsIn(u"NEWBIE"_s, u"Newbie-Pw1"_s)); // not yet a user of the application
    utils()->AddUserApplication(u"NEWBIE"_s, u"LVX"_s);
    const auto module = TSecurityTestData::connect(m_server);
    QVERIFY(module->Login(u"LVX"_s, u"NEWBIE"_s, u"Newbie-Pw1"_s));
    QCOMPARE(module->Security()->Session().FullName, u"Jane Doe"_s);
}

void TestSecurityAdministration::userApplications()
{
    utils()->CreateNewUser(u"TWOAPPS"_s, u"Doe"_s, u"John"_s, u"Two-Pw1"_s);
    QCOMPARE(utils()->UserApplicationCount(u"TWOAPPS"_s), 0);
    // Adding the same link twice keeps one row, so three adds give a count of 2, and removing
    // OTHERAPP leaves only LVX. An unknown user counts 0 rather than raising an error.
    utils()->AddUserApplication(u"TWOAPPS"_s, u"LVX"_s);
    utils()->AddUserApplication(u"TWOAPPS"_s, u"LVX"_s);
    utils()->AddUserApplication(u"TWOAPPS"_s, u"OTHERAPP"_s);
    QCOMPARE(utils()->UserApplicationCount(u"TWOAPPS"_s), 2);
    QVERIFY(utils()->UserApplicationRegistered(u"TWOAPPS"_s, u"OTHERAPP"_s));
    utils()->RemoveUserApplication(u"TWOAPPS"_s, u"OTHERAPP"_s);
    QVERIFY(!utils()->UserApplicationRegistered(u"TWOAPPS"_s, u"OTHERAPP"_s));
    QVERIFY(utils()->UserApplicationRegistered(u"TWOAPPS"_s, u"LVX"_s));
    QCOMPARE(utils()->UserApplicationCount(u"TWOAPPS"_s), 1);
    QCOMPARE(utils()->UserApplicationCount(u"NOBODY"_s), 0);
    QVERIFY(!utils()->UserRegistered(u"NOBODY"_s));
}

void TestSecurityAdministration::passwordChangeComparesTheOldOneIgnoringCase()
{
    // The administration form stores passwords upper-cased; the server keeps only their hash.
    m_data->addUser(u"CHANGER"_s, u"CHANGE-PW1"_s);
    // The old password differs from the stored one only in case and is still accepted. After the
    // change, the old password no longer logs in and the new one does. The sort name reads
    // surname, then first name.
    utils()->UpdateUserDetails(u"CHANGER"_s, u"Roe"_s, u"Rita"_s, u"Change-Pw1"_s, u"Next-Pw1"_s);
    QVERIFY(!logsIn(u"CHANGER"_s, u"CHANGE-PW1"_s));
    const auto module = TSecurityTestData::connect(m_server);
    QVERIFY(module->Login(u"LVX"_s, u"CHANGER"_s, u"Next-Pw1"_s));
    QCOMPARE(module->Security()->Session().SortName, u"Roe, Rita"_s);
}

void TestSecurityAdministration::detailsWithoutPasswordsKeepThePassword()
{
    m_data->addUser(u"KEEPER"_s, u"Keep-Pw1"_s);
    // With an empty new password, or an empty old one, only the names change: the first password
    // still logs in afterwards.
    utils()->UpdateUserDetails(u"KEEPER"_s, u"Poe"_s, u"Pat"_s, u"Keep-Pw1"_s, QString());
    utils()->UpdateUserDetails(u"KEEPER"_s, u"Poe"_s, u"Pat"_s, QString(), u"Other-Pw1"_s);
    QVERIFY(logsIn(u"KEEPER"_s, u"Keep-Pw1"_s));
    QCOMPARE(m_data->rows(u"select Surname, FirstName from SysSecUsers where UserID = 'KEEPER'"_s),
             (QList<QVariantList>{{u"Poe"_s, u"Pat"_s}}));
}

// ---- groups ---------------------------------------------------------------------------------

void TestSecurityAdministration::groups()
{
    const int code = utils()->CreateNewGroup(u"LVX"_s, u"Planners"_s, u"Plan the year"_s);
    // A new group gets a positive code of its own, registered only under its own application.
    QVERIFY(code > 0);
    QVERIFY(code != m_group);
    QVERIFY(utils()->GroupCodeRegistered(code, u"LVX"_s));
    QVERIFY(!utils()->GroupCodeRegistered(code, u"OTHERAPP"_s));
    QCOMPARE(utils()->GetGroupApplication(code), u"LVX"_s);
    QVERIFY(utils()->GetGroupApplication(987654).isEmpty());

    TdmTQMB* admin = m_data->admin();
    // Asking about code -1 must be answered without a round trip to the server.
    const qint64 before = admin->ActiveConnection()->RoundTrips();
    QVERIFY(!utils()->GroupCodeRegistered(-1, u"LVX"_s));
    QCOMPARE(admin->ActiveConnection()->RoundTrips(), before);

    // Renaming changes the name and description but leaves the application as it was.
    utils()->UpdateGroupDetails(code, u"Schedulers"_s, u"Plan the shifts"_s);
    QCOMPARE(m_data->rows(u"select GroupName, GroupDescription, Application from SysSecGroups where GroupCode = :Code"_s,
                          {{u"Code"_s, code}}),
             (QList<QVariantList>{{u"Schedulers"_s, u"Plan the shifts"_s, u"LVX"_s}}));
    // The same name in another application is another group.
    QVERIFY(utils()->CreateNewGroup(u"Administrators"_s, u"Schedulers"_s, QString()) > code);
}

void TestSecurityAdministration::groupPermissions()
{
    const int code = utils()->CreateNewGroup(u"LVX"_s, u"Approvers"_s, QString());
    // The count is keyed on group code, application LVX and permission code together.
    const QString count = u"select count(*) from SysSecGroupAccess where GroupCode = :Code and Application = 'LVX' "
                          "and PermissionCode = :Permission"_s;
    const TSecurityTestData::TParamValues key{{u"Code"_s, code}, {u"Permission"_s, u"LVX_APPROVE_EXPENSES"_s}};
    utils()->AddGroupPermission(code, u"LVX_APPROVE_EXPENSES"_s);
    // A repeated add leaves a single row.
    utils()->AddGroupPermission(code, u"LVX_APPROVE_EXPENSES"_s);
    QCOMPARE(m_data->count(count, key), 1);

    // Incomplete removals do nothing.
    utils()->RemoveGroupPermission(-1, u"LVX"_s, u"LVX_APPROVE_EXPENSES"_s);
    utils()->RemoveGroupPermission(code, QString(), u"LVX_APPROVE_EXPENSES"_s);
    utils()->RemoveGroupPermission(code, u"LVX"_s, u" "_s);
    QCOMPARE(m_data->count(count, key), 1);
    // Only the complete key removes the row.
    utils()->RemoveGroupPermission(code, u"LVX"_s, u"LVX_APPROVE_EXPENSES"_s);
    QCOMPARE(m_data->count(count, key), 0);
}

void TestSecurityAdministration::groupMembers()
{
    const int code = utils()->CreateNewGroup(u"LVX"_s, u"Members"_s, QString());
    utils()->AddUserGroup(u"MEMBER"_s, code);
    // A repeated add leaves one row, whose application comes from the group.
    utils()->AddUserGroup(u"MEMBER"_s, code);
    QCOMPARE(m_data->rows(u"select Application, UserID from SysSecUserGroups where GroupCode = :Code"_s,
                          {{u"Code"_s, code}}),
             (QList<QVariantList>{{u"LVX"_s, u"MEMBER"_s}}));
    // An unknown group or an empty user ID removes nothing.
    utils()->RemoveUserGroup(u"MEMBER"_s, 987654);
    utils()->RemoveUserGroup(QString(), code);
    QCOMPARE(rowsOf(u"SysSecUserGroups"_s, u"GroupCode"_s, code), 1);
    utils()->RemoveUserGroup(u"MEMBER"_s, code);
    QCOMPARE(rowsOf(u"SysSecUserGroups"_s, u"GroupCode"_s, code), 0);
}

// ---- deletions ------------------------------------------------------------------------------

void TestSecurityAdministration::deleteUserRemovesEveryRow()
{
    // LEAVER gets rows in all four user tables: two application links, a group link and an access
    // grant.
    m_data->addUser(u"LEAVER"_s, u"Leave-Pw1"_s, {u"LVX"_s, u"OTHERAPP"_s});
    m_data->addToGroup(u"LEAVER"_s, m_group);
    m_data->setUserAccess(u"LEAVER"_s, u"LVX_REPORTS"_s, true);
    // An empty user ID must delete nothing; MEMBER's survival is checked at the end.
    utils()->DeleteUser(QString());
    utils()->DeleteUser(u"LEAVER"_s);
    for (const QString& table : {u"SysSecUsers"_s, u"SysSecUserApplications"_s, u"SysSecUserGroups"_s,
                                 u"SysSecUserAccess"_s})
        QVERIFY2(rowsOf(table, u"UserID"_s, u"LEAVER"_s) == 0, qPrintable(table));
    QVERIFY(utils()->UserRegistered(u"MEMBER"_s));
}

void TestSecurityAdministration::deleteGroupRemovesEveryRow()
{
    const int code = m_data->addGroup(u"Doomed"_s, {u"LVX_REPORTS"_s, u"LVX_AUDIT"_s});
    m_data->addToGroup(u"MEMBER"_s, code);
    // Deleting the group also clears its permissions and members, while the Existing group must
    // survive.
    utils()->DeleteGroup(code);
    for (const QString& table : {u"SysSecGroups"_s, u"SysSecGroupAccess"_s, u"SysSecUserGroups"_s})
        QVERIFY2(rowsOf(table, u"GroupCode"_s, code) == 0, qPrintable(table));
    QVERIFY(utils()->GroupCodeRegistered(m_group, u"LVX"_s));
}

void TestSecurityAdministration::quotesStayValues()
{
    // Quotes in the user ID, group name and permission code must be stored and matched as plain
    // values.
    const QString user = u"O'NEIL"_s;
    m_data->addUser(user, u"Quote-Pw1"_s);
    const int code = m_data->addGroup(u"Joe's group"_s, {u"LVX_it's"_s});
    utils()->AddUserGroup(user, code);
    QVERIFY(logsIn(user, u"Quote-Pw1"_s));
    const qint64 users = m_data->count(u"select count(*) from SysSecUsers"_s);
    // A user ID shaped like an always-true condition must match no user, so the user count stays
    // the same.
    utils()->DeleteUser(u"x' or '1'='1"_s);
    QCOMPARE(m_data->count(u"select count(*) from SysSecUsers"_s), users);
    utils()->RemoveGroupPermission(code, u"LVX"_s, u"LVX_it's"_s);
    QCOMPARE(rowsOf(u"SysSecGroupAccess"_s, u"GroupCode"_s, code), 0);
    utils()->RemoveUserGroup(user, code);
    QCOMPARE(rowsOf(u"SysSecUserGroups"_s, u"UserID"_s, user), 0);
    utils()->DeleteUser(user);
    QVERIFY(!utils()->UserRegistered(user));
    // Deleting the quoted user removes exactly one user row.
    QCOMPARE(m_data->count(u"select count(*) from SysSecUsers"_s), users - 1);
}

void TestSecurityAdministration::refusedRowRaisesTheApplyError()
{
    // A second link of the same user and application breaks the table's key.
    TdmTQMB* admin = m_data->admin();
    TClientDataSet links;
    // The dataset works through the admin session's connection and a provider requested for it,
    // and reads only MEMBER's application links.
    links.setRemoteServer(admin->ActiveConnection());
    links.setProviderName(admin->RequestProvider(&links, u"#"_s, u"test_Links"_s,
                                                 u"select * from SysSecUserApplications where UserID = 'MEMBER'"_s,
                                                 u"dbRidiDuva"_s, QString()));
    links.Open();
    links.Append();
    links.FieldByName(u"UserID"_s)->setAsString(u"MEMBER"_s);
    links.FieldByName(u"Application"_s)->setAsString(u"LVX"_s);
    links.Post();
    const QString message = errorOf([&links] { TtqSecurityUtils::ApplyChanges(&links); });
    // The dataset is released before any check, because a failing QVERIFY returns from the slot at
    // once.
    admin->ReleaseDataSet(&links);
    QVERIFY2(message.startsWith(u"Error applying updates:\r\n"_s), qPrintable(message));
    // The error must carry text after the fixed header, not the header alone.
    QVERIFY(message.size() > int(qstrlen("Error applying updates:\r\n")));
    // The refused row is not written, so MEMBER keeps its single link.
    QCOMPARE(rowsOf(u"SysSecUserApplications"_s, u"UserID"_s, u"MEMBER"_s), 1);
}

void TestSecurityAdministration::onlySecurityAdministratorsChange()
{
    const auto module = TSecurityTestData::connect(m_server);
    // MEMBER logs in on its own connection, and its utilities must refuse to create users, delete
    // users or change group membership.
    QVERIFY(module->Login(u"LVX"_s, u"MEMBER"_s, u"Member-Pw1"_s));
    TtqSecurityUtils* memberUtils = module->Security()->SecurityUtils();
    QVERIFY(!errorOf([&] { memberUtils->CreateNewUser(u"INTRUDER"_s, u"I"_s, u"I"_s, u"Pw"_s); }).isEmpty());
    QVERIFY(!errorOf([&] { memberUtils->DeleteUser(u"admin"_s); }).isEmpty());
    QVERIFY(!errorOf([&] { memberUtils->AddUserGroup(u"MEMBER"_s, m_group); }).isEmpty());
    // Each refusal leaves the tables as they were.
    QVERIFY(!utils()->UserRegistered(u"INTRUDER"_s));
    QVERIFY(utils()->UserRegistered(u"admin"_s));
    QCOMPARE(rowsOf(u"SysSecUserGroups"_s, u"GroupCode"_s, m_group), 0);
}

QTEST_GUILESS_MAIN(TestSecurityAdministration)
#include "tst_security_administration.moc"
