/*
 * Tests the session, setup values, per-user settings copies and audit rows of TDM against a real
 * server that TTestConnection starts and that is seeded with a small organisation. initTestCase
 * writes a settings file with plain passwords into a temporary directory, builds TGlobals over it,
 * seeds the server, creates one shared TDM and logs on as the administrator. Slots run in
 * declaration order and share that TDM and the server's rows, so what one slot writes is seen by
 * the next; some slots build a TDM of their own. Rows reads query results through TDM's
 * OpenDataSet, and LastAuditRow uses Rows to fetch the newest LVX_AUDIT row.
 */
#include "ELvxError.h"
#include "TClientDataSet.h"
#include "TDM.h"
#include "TField.h"
#include "TGlobals.h"
#include "TMemIniFile.h"
#include "TScriptedDialogs.h"
#include "TSmallOrganisation.h"
#include "TTestConnection.h"
#include "TdmTQMB.h"
#include "Tdmtqmb_security.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The session, the setup values, the user's settings copy on the server and the audit messages
// of the main data module, against a real server over a small organisation.
class tst_tdmsession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void sessionByUser_data();
    void sessionByUser();
    void permissionFlags();
    void permissionsAsTheSecurityService_data();
    void permissionsAsTheSecurityService();
    void sessionByCard_data();
    void sessionByCard();
    void notFoundClearsThePreviousIdentity_data();
    void notFoundClearsThePreviousIdentity();
    void securityGroups_data();
    void securityGroups();
    void settingsCopyAndFactoryDefault();
    void destructionStoresTheUsersCopy();
    void loginWithoutEmployeeRecordIsTheLastKnownUser();
    void missingFactoryDefaultWithoutSettingsFile();
    void setupValues();
    void clientComputerName_data();
    void clientComputerName();
    void connectionTypeOfUnknownConnection();

private:
    // "ATYPE|AUSER|ADESC|ASOURCE|AACTION" of the newest audit row.
    QString LastAuditRow();
    QList<QStringList> Rows(const QString& statement, const QStringList& fields);

    // Root directory handed to TGlobals; it holds tqLVX.ini and is deleted with the test object.
    QTemporaryDir m_dir;
    std::unique_ptr<TGlobals> m_globals;
    std::unique_ptr<TScriptedDialogs> m_dialogs;
    TTestConnection m_connection;
    // The data module shared by every slot that does not build its own.
    std::unique_ptr<TDM> m_dm;
};

void tst_tdmsession::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // The plain SMTP and UPDATE passwords written here are what later slots check never reach the
    // server in clear.
    QFile settings(m_dir.filePath(u"tqLVX.ini"_s));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[SMTP]\nHost=mail.example.com\nPassword=plain-smtp\n[UPDATE]\nPassword=plain-update\n");
    settings.close();
    m_globals = std::make_unique<TGlobals>(m_dir.path());
    m_dialogs = std::make_unique<TScriptedDialogs>();
    QVERIFY2(m_connection.start(), qPrintable(m_connection.errorString()));
    QStringList statements = TSmallOrganisation::Statements();
    // Groups 11 and 13 add two levels below group 9, which is why bwalsh later sees "( 9 ,11 ,13
    // )".
    statements << u"insert into LVX_SECGRP (GROUP_ID, DESCRIPT, PARENT_ID) values (11, 'Payroll', 9), (13, 'Pensions', 11)"_s
               // A profile of the administrator with two of the five permissions the session reads.
               << u"insert into SysSecGroups (GroupCode, GroupName, GroupDescription, Application) values "
                  "(50, 'Testers', 'Testers', 'LVX')"_s
               << u"insert into SysSecUserGroups (Application, UserID, GroupCode) values ('LVX', 'admin', 50)"_s
               << u"insert into SysSecGroupAccess (GroupCode, Application, PermissionCode) values "
                  "(50, 'LVX', 'LVX_ENTER_TIMESHEETS'), (50, 'LVX', 'LVX_APPROVE_EXPENSES')"_s;
    QVERIFY2(m_connection.server().execSql(statements), qPrintable(m_connection.server().errorString()));
    // With the settings file present the module has an ini copy;
    // missingFactoryDefaultWithoutSettingsFile shows it is null once the file is gone.
    m_dm = std::make_unique<TDM>(m_connection.tqmb());
    QVERIFY(m_dm->Ready());
    QVERIFY(m_dm->IniCopy());
    // Logging on after the security rows are inserted lets the security service read the
    // administrator's profile.
    m_connection.logOnAsAdmin();
}

void tst_tdmsession::cleanupTestCase()
{
    // TDM goes first because its destructor stores the user's settings copy, and that copy
    // includes the in-memory settings of TGlobals (see destructionStoresTheUsersCopy).
    m_dm.reset();
    m_dialogs.reset();
    m_globals.reset();
}

// Opens the statement through TDM under the operation name "test", then walks every row and
// collects the named fields in the order given, one string list per row.
QList<QStringList> tst_tdmsession::Rows(const QString& statement, const QStringList& fields)
{
    TClientDataSet rows;
    m_dm->OpenDataSet(&rows, {.operation = u"test"_s, .statement = statement});
    QList<QStringList> result;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        QStringList values;
        for (const QString& name : fields) {
            const TField* field = rows.FieldByName(name);
            // A null field becomes "-" so it can be told apart from an empty string; the factory
            // default row's ComputerName is checked as "-".
            values << (field->IsNull() ? u"-"_s : field->AsString());
        }
        result << values;
    }
    // Release the data set through the connection's data module before returning the copied
    // values.
    m_connection.tqmb()->ReleaseDataSet(&rows);
    return result;
}

QString tst_tdmsession::LastAuditRow()
{
    const QList<QStringList> rows =
        Rows(u"select * from LVX_AUDIT where AUDITID = (select max(AUDITID) from LVX_AUDIT)"_s,
             {u"ATYPE"_s, u"AUSER"_s, u"ADESC"_s, u"ASOURCE"_s, u"AACTION"_s});
    // Gives an empty string when the audit table has no rows; otherwise the five fields joined
    // with '|'.
    return rows.isEmpty() ? QString() : rows.first().join(u'|');
}

void tst_tdmsession::sessionByUser_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<qint64>("empHid");
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<int>("groupId");
    QTest::addColumn<QString>("visible");

    QTest::newRow("lower case") << u"amurphy"_s << qint64(1) << u"Murphy Anne"_s << u"AMurphy"_s << 3
                                << u"( 3 ,5 ,7 )"_s;
    // The upper-case login still finds employee 1, and SessionLogin keeps the caller's spelling
    // while SessionUserName comes back as stored.
    QTest::newRow("upper case") << u"AMURPHY"_s << qint64(1) << u"Murphy Anne"_s << u"AMurphy"_s << 3
                                << u"( 3 ,5 ,7 )"_s;
    // The session group of bwalsh is 7, but the visible groups are the ones walked from what he
    // supervises, so they differ from it.
    QTest::newRow("groups at any depth") << u"bwalsh"_s << qint64(2) << u"Walsh Brian"_s << u"bwalsh"_s << 7
                                         << u"( 9 ,11 ,13 )"_s;
}

void tst_tdmsession::sessionByUser()
{
    QFETCH(QString, login);
    QFETCH(qint64, empHid);
    QFETCH(QString, fullName);
    QFETCH(QString, userName);
    QFETCH(int, groupId);
    QFETCH(QString, visible);

    QVERIFY(m_dm->SetGlobalUserSettingByUser(login));
    QCOMPARE(m_dm->SessionEmpHid(), empHid);
    QCOMPARE(m_dm->SessionLogin(), login);
    QCOMPARE(m_dm->SessionFullName(), fullName);
    QCOMPARE(m_dm->SessionUserName(), userName);
    QCOMPARE(m_dm->SessionGroupId(), groupId);
    QCOMPARE(m_dm->SessionLocCode(), 1);
    QCOMPARE(m_dm->VisibleGroups(), visible);
    // The audit row reads type S, the user's full name, the outcome, the source "Login(User)" and
    // the action "Login".
    QCOMPARE(LastAuditRow(), u"S|"_s + fullName + u"|Login Successful|Login(User)|Login"_s);
}

void tst_tdmsession::permissionFlags()
{
    // The flags follow the administrator logged on to the server, whose profile grants two
    // permissions, not the session employee.
    QVERIFY(m_dm->SetGlobalUserSettingByUser(u"amurphy"_s));
    QVERIFY(m_dm->CanEnterTimesheets());
    QVERIFY(m_dm->CanApproveExpenses());
    QVERIFY(!m_dm->CanModifyParameters());
    QVERIFY(!m_dm->CanEnterExpenses());
    QVERIFY(!m_dm->CanApproveTimesheets());
}

void tst_tdmsession::permissionsAsTheSecurityService_data()
{
    QTest::addColumn<QString>("ownAccess"); // rows of SysSecUserAccess for the administrator, "code deny" each
    QTest::addColumn<QStringList>("granted");

    // The administrator's profile grants LVX_ENTER_TIMESHEETS and LVX_APPROVE_EXPENSES.
    QTest::newRow("group grants only") << QString()
                                       << QStringList{u"LVX_ENTER_TIMESHEETS"_s, u"LVX_APPROVE_EXPENSES"_s};
    // An own row with Deny true, written in lower case, removes a grant that the group profile
    // gives.
    QTest::newRow("own deny over a group grant, in another case")
        << u"lvx_approve_expenses true"_s << QStringList{u"LVX_ENTER_TIMESHEETS"_s};
    // An own row with Deny false grants a permission the profile lacks, on top of the group
    // grants.
    QTest::newRow("own grant in another case") << u"Lvx_Modify_Parameters false"_s
                                               << QStringList{u"LVX_MODIFY_PARAMETERS"_s, u"LVX_ENTER_TIMESHEETS"_s,
                                                              u"LVX_APPROVE_EXPENSES"_s};
}

void tst_tdmsession::permissionsAsTheSecurityService()
{
    QFETCH(QString, ownAccess);
    QFETCH(QStringList, granted);

    // The guard deletes the administrator's own rows and logs on again even when a check returns
    // early, so later rows and slots start from the group grants only.
    const auto restore = qScopeGuard([this] {
        m_connection.server().execSql({u"delete from SysSecUserAccess where UserID = 'admin'"_s});
        m_connection.logOnAsAdmin();
    });
    if (!ownAccess.isEmpty()) {
        // The text holds "code deny"; the second part goes into the SQL unquoted as true or false.
        const QStringList parts = ownAccess.split(u' ');
        QVERIFY(m_connection.server().execSql(
            {u"insert into SysSecUserAccess (UserID, Application, PermissionCode, Deny) values ('admin', 'LVX', '%1', %2)"_s
                 .arg(parts.at(0), parts.at(1))}));
    }
    m_connection.logOnAsAdmin(); // the security service reads the permissions at log-on
    QVERIFY(m_dm->SetGlobalUserSettingByUser(u"amurphy"_s));
    const QList<std::pair<QString, bool>> flags{
        {u"LVX_MODIFY_PARAMETERS"_s, m_dm->CanModifyParameters()},
        {u"LVX_ENTER_TIMESHEETS"_s, m_dm->CanEnterTimesheets()},
        {u"LVX_ENTER_EXPENSES"_s, m_dm->CanEnterExpenses()},
        {u"LVX_APPROVE_TIMESHEETS"_s, m_dm->CanApproveTimesheets()},
        {u"LVX_APPROVE_EXPENSES"_s, m_dm->CanApproveExpenses()},
    };
    // Each flag must match both the expected list and the security service's own HasPermission.
    for (const auto& [code, flag] : flags) {
        QVERIFY2(flag == granted.contains(code), qPrintable(code));
        QVERIFY2(flag == m_connection.tqmb()->Security()->HasPermission(code), qPrintable(code));
    }
}

void tst_tdmsession::sessionByCard_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<qint64>("empHid");
    QTest::addColumn<QString>("visible");

    QTest::newRow("supervisor") << u"1001"_s << qint64(1) << u"( 3 ,5 ,7 )"_s;
    // Card 1003 belongs to employee 3, who supervises no group, so the visible list is the "( -1
    // )" placeholder; SessionLogin is the card number itself.
    QTest::newRow("supervises no group") << u"1003"_s << qint64(3) << u"( -1 )"_s;
}

void tst_tdmsession::sessionByCard()
{
    QFETCH(QString, card);
    QFETCH(qint64, empHid);
    QFETCH(QString, visible);

    QVERIFY(m_dm->SetGlobalUserSettingByCard(card));
    QCOMPARE(m_dm->SessionEmpHid(), empHid);
    QCOMPARE(m_dm->SessionLogin(), card);
    QCOMPARE(m_dm->VisibleGroups(), visible);
    QVERIFY(LastAuditRow().endsWith(u"|Login Successful|Login(Card)|Login"_s));
}

void tst_tdmsession::notFoundClearsThePreviousIdentity_data()
{
    QTest::addColumn<bool>("byCard");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("sessionLogin");

    // A login name has authenticated before the session is set up; a card number is found here or not at all.
    QTest::newRow("by user") << false << u"nobody"_s << u"SetGlobalUserSettingByUser"_s << u"nobody"_s;
    // For an unknown card the login is cleared too, unlike an unknown user name, which stays as
    // the session login.
    QTest::newRow("by card") << true << u"9999"_s << u"SetGlobalUserSettingByCard"_s << QString();
}

void tst_tdmsession::notFoundClearsThePreviousIdentity()
{
    QFETCH(bool, byCard);
    QFETCH(QString, login);
    QFETCH(QString, source);
    QFETCH(QString, sessionLogin);

    // A real session and an open employee list come first, so the checks below show the failed
    // lookup clears them.
    QVERIFY(m_dm->SetGlobalUserSettingByUser(u"amurphy"_s));
    QVERIFY(m_dm->Get_Employee_List());
    const bool found = byCard ? m_dm->SetGlobalUserSettingByCard(login) : m_dm->SetGlobalUserSettingByUser(login);
    QVERIFY(!found);
    // The employee id and the group id both fall back to TDM::kMissing.
    QCOMPARE(m_dm->SessionEmpHid(), qint64(TDM::kMissing));
    QCOMPARE(m_dm->SessionLogin(), sessionLogin);
    QCOMPARE(m_dm->SessionFullName(), QString());
    QCOMPARE(m_dm->SessionUserName(), QString());
    QCOMPARE(m_dm->SessionGroupId(), TDM::kMissing);
    QCOMPARE(m_dm->VisibleGroups(), u"( -1 )"_s);
    QVERIFY(!m_dm->cDS_Emp_list->Active()); // the previous session's list is closed
    // The failed-login audit row names the login tried and the method that failed.
    QCOMPARE(LastAuditRow(), u"S|"_s + login + u"|Login Unsuccessful - Not found user in LVX!|"_s + source + u"|Login"_s);
    // The group-filtered lists of such a session are empty.
    QVERIFY(!m_dm->Get_Employee_List(m_dm->VisibleGroupIds()));
}

void tst_tdmsession::loginWithoutEmployeeRecordIsTheLastKnownUser()
{
    // Saving amurphy's session first gives the settings file an earlier last known user to
    // replace.
    QVERIFY(m_dm->SetGlobalUserSettingByUser(u"amurphy"_s));
    QVERIFY(m_dm->Set_Global_Setting());
    // The administrator of the server has no employee record.
    QVERIFY(!m_dm->SetGlobalUserSettingByUser(u"admin"_s));
    QCOMPARE(m_dm->SessionLogin(), u"admin"_s);
    QCOMPARE(m_dm->SessionEmpHid(), qint64(TDM::kMissing));
    QVERIFY(m_dm->Set_Global_Setting());
    // Both the in-memory settings and the settings file now name admin.
    QCOMPARE(m_globals->Settings().CurrentUser, u"admin"_s);
    QCOMPARE(TMemIniFile(m_globals->SettingsFileName()).ReadString(u"Employee Settings"_s, u"LastKnownUser"_s, QString()),
             u"admin"_s);
}

void tst_tdmsession::securityGroups_data()
{
    QTest::addColumn<qint64>("empHid");
    QTest::addColumn<QString>("expected");

    QTest::newRow("two groups, a child and a cycle") << qint64(1) << u"( 3 ,5 ,7 )"_s;
    QTest::newRow("three levels") << qint64(2) << u"( 9 ,11 ,13 )"_s;
    QTest::newRow("supervises no group") << qint64(3) << u"( -1 )"_s;
    // An id with no employee row gets the same placeholder as someone who supervises nothing.
    QTest::newRow("unknown employee") << qint64(99) << u"( -1 )"_s;
}

void tst_tdmsession::securityGroups()
{
    QFETCH(qint64, empHid);
    QFETCH(QString, expected);
    QCOMPARE(m_dm->GetSecurityGroups(empHid), expected);
}

void tst_tdmsession::settingsCopyAndFactoryDefault()
{
    QVERIFY(m_dm->SetGlobalUserSettingByUser(u"amurphy"_s));
    // No copy on the server yet: the local file becomes the factory default.
    QVERIFY(m_dm->Set_Global_Setting());
    const QString rowsStatement = u"select * from SystemSettings where SystemName = 'LVX' order by ID"_s;
    const QStringList columns{u"SettingName"_s, u"SettingValue"_s, u"ComputerName"_s, u"Arguments"_s};
    // Exactly one row after the first save, so no earlier slot may have written LVX settings rows.
    QList<QStringList> rows = Rows(rowsStatement, columns);
    QCOMPARE(rows.size(), 1);
    // The factory default row has a null ComputerName, shown "-" by Rows.
    QCOMPARE(rows.at(0).mid(0, 3), (QStringList{u"tqLVX.ini"_s, u"factorydefault"_s, u"-"_s}));
    const QString stored = rows.at(0).at(3);
    QVERIFY(stored.contains(u"Host=mail.example.com"_s));
    QVERIFY(stored.contains(u"Password=secretbox:"_s));
    QVERIFY(!stored.contains(u"plain-smtp"_s));
    QVERIFY(!stored.contains(u"plain-update"_s));
    // The audit row of that save shows no password, not even in its protected form.
    const QList<QStringList> audit =
        Rows(u"select * from LVX_AUDIT where upper(ACOL_NAME) = 'ARGUMENTS'"_s, {u"ANEW_VALUE"_s, u"ADESC"_s});
    // Only the one save wrote an audit row for the Arguments column.
    QCOMPARE(audit.size(), 1);
    QVERIFY(audit.at(0).at(0).contains(u"Password=********"_s));
    QVERIFY(!audit.at(0).at(0).contains(u"secretbox:"_s));
    QCOMPARE(audit.at(0).at(1), u"Insert - Save User Settings (amurphy)"_s);
    // The last known user is written to the settings file.
    QCOMPARE(TMemIniFile(m_globals->SettingsFileName()).ReadString(u"Employee Settings"_s, u"LastKnownUser"_s, QString()),
             u"amurphy"_s);

    // The user's own copy, per computer.
    m_dm->IniCopy()->WriteString(u"Colours"_s, u"Awaiting"_s, u"255"_s);
    // A second row is stored for the user, tied to this computer's name as
    // Get_Client_Computer_Name reports it.
    m_dm->Save_User_Settings(u"amurphy"_s, u"tqLVX.ini"_s, TDM::DatabaseConnectionName(), TDM::SystemName());
    rows = Rows(rowsStatement, columns);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).mid(0, 3), (QStringList{u"tqLVX.ini"_s, u"amurphy"_s, TDM::Get_Client_Computer_Name()}));
    QVERIFY(!rows.at(1).at(3).contains(u"plain-"_s));

    // Loading takes the user's copy and keeps the workstation's own secrets.
    m_dm->IniCopy()->WriteString(u"Colours"_s, u"Awaiting"_s, u"1"_s);
    // Loading brings back 255 over the 1 just written; the UPDATE password comes from the local
    // file, since the stored copy has none.
    QVERIFY(m_dm->Load_User_Settings(u"amurphy"_s, u"tqLVX.ini"_s, TDM::DatabaseConnectionName(), TDM::SystemName()));
    QCOMPARE(m_dm->IniCopy()->ReadString(u"Colours"_s, u"Awaiting"_s, QString()), u"255"_s);
    QCOMPARE(m_dm->IniCopy()->ReadString(u"UPDATE"_s, u"Password"_s, QString()), u"plain-update"_s);

    // Another user without a copy gets the factory default.
    QVERIFY(m_dm->Load_User_Settings(u"bwalsh"_s, u"tqLVX.ini"_s, TDM::DatabaseConnectionName(), TDM::SystemName()));
    // The factory default has no Colours key, so the fallback "none" is read, while SMTP Host
    // comes from the default.
    QCOMPARE(m_dm->IniCopy()->ReadString(u"Colours"_s, u"Awaiting"_s, u"none"_s), u"none"_s);
    QCOMPARE(m_dm->IniCopy()->ReadString(u"SMTP"_s, u"Host"_s, QString()), u"mail.example.com"_s);
}

void tst_tdmsession::destructionStoresTheUsersCopy()
{
    {
        // A TDM of its own, so its destructor runs at the closing brace and writes bwalsh's copy.
        TDM dm(m_connection.tqmb());
        QVERIFY(dm.SetGlobalUserSettingByUser(u"bwalsh"_s));
        QVERIFY(dm.Set_Global_Setting());
        m_globals->Settings().LastNode = u"Audit"_s; // the in-memory settings go into the copy
    }
    const QList<QStringList> rows =
        Rows(u"select * from SystemSettings where SystemName = 'LVX' and SettingValue = 'bwalsh'"_s,
             {u"ComputerName"_s, u"Arguments"_s});
    QCOMPARE(rows.size(), 1);
    // The copy is stored under this computer and carries both the in-memory LastNode and
    // LastKnownUser.
    QCOMPARE(rows.at(0).at(0), TDM::Get_Client_Computer_Name());
    QVERIFY(rows.at(0).at(1).contains(u"LastNode=Audit"_s));
    QVERIFY(rows.at(0).at(1).contains(u"LastKnownUser=bwalsh"_s));
}

void tst_tdmsession::missingFactoryDefaultWithoutSettingsFile()
{
    // With every LVX settings row deleted and the file moved aside, neither source of settings
    // exists.
    QVERIFY(m_connection.server().execSql({u"delete from SystemSettings where SystemName = 'LVX'"_s}));
    const QString file = m_globals->SettingsFileName();
    QVERIFY(QFile::rename(file, file + u".away"_s));
    // The guard removes any file written meanwhile and moves the original back.
    const auto restore = qScopeGuard([file] { QFile::remove(file); QFile::rename(file + u".away"_s, file); });
    TDM dm(m_connection.tqmb());
    QVERIFY(dm.Ready());
    // Without the settings file the new module has no ini copy.
    QVERIFY(!dm.IniCopy());
    try {
        // Loading must throw ELvxError; reaching the next line fails the test.
        dm.Load_User_Settings(u"amurphy"_s, u"tqLVX.ini"_s, TDM::DatabaseConnectionName(), TDM::SystemName());
        QFAIL("loading succeeded without any settings");
    } catch (const ELvxError& error) {
        QCOMPARE(error.Message(), u"Error Loading Arguments Settings :Factory Default not found in LVX database and "
                                  "lvx ini is missing!"_s);
    }
}

void tst_tdmsession::setupValues()
{
    QVERIFY(m_dm->Set_Round_ABS(0));
    QCOMPARE(m_dm->Get_Round_ABS(), 0);
    // Setting ROUND_ABS also updates the global number format, matching DayFigureFormat(0).
    QCOMPARE(m_globals->Settings().NumberFormat, u"###,##0"_s);
    // A database without the row gets it.
    QVERIFY(m_connection.server().execSql({u"delete from LVX_SETUP where SETUPNAME = 'ROUND_ABS'"_s}));
    // Once its row is deleted the value reads as TDM::kMissing, and the next Set creates the row
    // again.
    QCOMPARE(m_dm->Get_Round_ABS(), TDM::kMissing);
    QVERIFY(m_dm->Set_Round_ABS(2));
    QCOMPARE(m_dm->Get_Round_ABS(), 2);
    QCOMPARE(m_globals->Settings().NumberFormat, u"###,##0.##"_s);

    QCOMPARE(m_dm->Get_Default_Setup_Value(u"NO_SUCH_VALUE"_s), QString());
    QVERIFY(m_dm->Set_Email_Into_Job_Queue(true));
    QVERIFY(m_dm->Email_Into_Job_Queue());
    QVERIFY(m_dm->Set_Round_TC(3));
    QCOMPARE(m_dm->Get_Round_TC(), 3);
    QVERIFY(m_dm->Set_Last_Employee_Num(17));
    QCOMPARE(m_dm->Get_Last_Employee_Num(), 17);
    int length = 0;
    // The overload with a length out-parameter gives a different result from the plain call: 4
    // with a length of 5 here, after 17 was stored.
    QCOMPARE(m_dm->Get_Last_Employee_Num(&length), 4);
    QCOMPARE(length, 5);
    // Setting the last employee number writes an audit row whose description is the third field.
    QCOMPARE(LastAuditRow().section(u'|', 2, 2), u"Modify - Last Employee Number"_s);
}

void tst_tdmsession::clientComputerName_data()
{
    QTest::addColumn<QString>("clientName");
    QTest::addColumn<QString>("computerName");
    QTest::addColumn<QString>("expected");

    QTest::newRow("terminal client") << u"TERM-07"_s << u"HOST-1"_s << u"TERM-07"_s;
    // ClientName wins unless it is empty or "Console", in which case ComputerName is used.
    QTest::newRow("console session") << u"Console"_s << u"HOST-1"_s << u"HOST-1"_s;
    QTest::newRow("no terminal") << QString() << u"HOST-1"_s << u"HOST-1"_s;
}

void tst_tdmsession::clientComputerName()
{
    QFETCH(QString, clientName);
    QFETCH(QString, computerName);
    QFETCH(QString, expected);

    // Both variables are cleared after each row, so one row's values never leak into the next.
    const auto restore = qScopeGuard([] {
        qunsetenv("ClientName");
        qunsetenv("ComputerName");
    });
    qputenv("ClientName", clientName.toUtf8());
    qputenv("ComputerName", computerName.toUtf8());
    QCOMPARE(TDM::Get_Client_Computer_Name(), expected);
}

void tst_tdmsession::connectionTypeOfUnknownConnection()
{
    // An unknown connection name yields TDM::kMissing.
    QCOMPARE(m_dm->GetConnectionType(u"dbNoSuchConnection"_s), TDM::kMissing);
}

QTEST_GUILESS_MAIN(tst_tdmsession)
#include "tst_tdmsession.moc"
