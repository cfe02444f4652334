/*
 * Integration tests for the main data module, run against a test server that is seeded with a
 * small organisation, two address types and two addresses. One module instance is created in
 * initTestCase before logon, as the application does at start-up, and every test then shares it,
 * along with the server rows it leaves behind. The private helpers open ad-hoc queries through the
 * module and release them through the connection's query broker, so that audit rows, job codes and
 * years can be checked without touching the module's named datasets. Later tests depend on data
 * committed by earlier ones, such as job codes and company years, so their expectations tolerate
 * that growth.
 */
#include "DateFunctions.h"
#include "StartupState.h"
#include "TClientDataSet.h"
#include "TDataSource.h"
#include "TDM.h"
#include "TDaySerial.h"
#include "TField.h"
#include "TGlobals.h"
#include "TLeaveFixture.h"
#include "TScriptedDialogs.h"
#include "TSmallOrganisation.h"
#include "TTestConnection.h"
#include "TdmTQMB.h"

#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {
// Converts a calendar date into the day-serial double that the module stores in its date fields,
// so that expected values compare exactly with YEAR_START, YEAR_END and the other date fields.
double Serial(int year, int month, int day)
{
    return TDaySerial::fromDate(QDate(year, month, day));
}
}

// The main data module against a real server: creation and the version check, the open
// pattern, keys, the audited apply, years and the list operations over a small organisation.
class tst_tdm : public QObject
{
    Q_OBJECT

private slots:
    // Runs once for the whole class: it builds the globals, the scripted dialogs, the server, the
    // seed data and the shared module.
    void initTestCase();
    void cleanupTestCase();

    void creationPreparesTheModule();
    void versionCheck_data();
    void versionCheck();
    void providerNamesAreUniqueInQuickSuccession();
    void operationsWriteTheirTimingLine();
    void newRecordInsertsWithGeneratedKey();
    void auditApplyUpdates_data();
    void auditApplyUpdates();
    void refusedChangeKeepsItsAuditRows();
    void auditNeverShowsAPassword();
    void groupMembersWithoutDuplicates_data();
    void groupMembersWithoutDuplicates();
    void refreshListKeepsTheRow();
    void companyYears();
    void anniversaryYears_data();
    void anniversaryYears();
    void lists_data();
    void lists();
    void lookups();
    void relationColumns_data();
    void relationColumns();
    void usersOfAGroup_data();
    void usersOfAGroup();
    void employeeDetailsAreSaved();
    void addressIsAddedAndChanged();
    void copyHelpers();

private:
    // The audit rows of the newest incident as "AACTION|ACOL_NAME|ANEW_VALUE|AOLD_VALUE|ADESC|AUSER".
    QStringList LastIncidentRows();
    // Counts every row in LVX_AUDIT, so a test can show that an apply wrote nothing.
    int AuditRowCount();
    // Commits a new job code through the audited apply and returns its generated key, or
    // TDM::kMissing if the apply reported any error.
    qint64 InsertJobCode(const QString& description);
    // Commits a company year with the given start and end serials and returns its key, or
    // TDM::kMissing if the apply failed.
    qint64 InsertYear(const QString& description, double start, double end);

    // Root for the files that the globals write, such as the debug log and the exception file; it
    // lives as long as the test object.
    QTemporaryDir m_dir;
    // Held by pointer so that cleanupTestCase can destroy it after the module, which logs through
    // it.
    std::unique_ptr<TGlobals> m_globals;
    // Records each dialog instead of showing it; versionCheck reads the record to see what a
    // failed start-up reports.
    std::unique_ptr<TScriptedDialogs> m_dialogs;
    // The test server and the query broker that the module is built on; it is constructed with the
    // test object and started in initTestCase.
    TTestConnection m_connection;
    // The one module instance that every test shares; versionCheck builds its own short-lived one
    // beside it.
    std::unique_ptr<TDM> m_dm;
};

// Order matters: the server must be running and seeded before the module is created, and the
// module must be created before logon, because its readiness is checked at that point.
void tst_tdm::initTestCase()
{
    // Sends QStandardPaths to its test locations so that the run does not read or write the real
    // user's settings.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_globals = std::make_unique<TGlobals>(m_dir.path());
    m_dialogs = std::make_unique<TScriptedDialogs>();
    // On failure the connection's own error text becomes the failure message, instead of a bare
    // false.
    QVERIFY2(m_connection.start(), qPrintable(m_connection.errorString()));
    // Starts from the shared small-organisation script and then appends the address rows that the
    // address and relation tests read.
    QStringList statements = TSmallOrganisation::Statements();
    // Address types and Anne's two addresses; keys above those the generator hands out.
    statements << u"insert into LVX_ADDRESS (ADDR_CODE, ADDR_DESC, ADDR_HAS_NAME) values (1, 'Home', 'F'), "
                  "(2, 'Next of kin', 'T')"_s
               << u"insert into LVX_EMPADDR (ADDR_CODE, EMP_HID, ADDR_TYPE, ADDR1, KIN_NAME, PHONE) values "
                  "(901, 1, 1, '1 Main Street', null, '555 0101'), (902, 1, 2, '2 Quay Road', 'Tom Murphy', '555 0202')"_s;
    // All statements are sent in one call; if any of them fails, the server's error text explains
    // which one.
    QVERIFY2(m_connection.server().execSql(statements), qPrintable(m_connection.server().errorString()));
    // As at start-up: the module is created before anyone has logged on.
    m_dm = std::make_unique<TDM>(m_connection.tqmb());
    // Ready() is expected to be true here, which means the version check passes on a freshly
    // seeded database before any user exists in the session.
    QVERIFY(m_dm->Ready());
    m_connection.logOnAsAdmin();
    // Binds the session's user settings to a login name; the audit rows later carry this user's
    // full name in AUSER.
    QVERIFY(m_dm->SetGlobalUserSettingByUser(u"amurphy"_s));
}

// Tears down in reverse order of creation: the module goes first, because it may still report
// through the dialogs and write through the globals.
void tst_tdm::cleanupTestCase()
{
    m_dm.reset();
    m_dialogs.reset();
    m_globals.reset();
}

// Picks the newest incident with max(AINCIDENT) and orders its rows by AUDITID, so the list
// follows the order in which the apply wrote them.
QStringList tst_tdm::LastIncidentRows()
{
    TClientDataSet rows;
    m_dm->OpenDataSet(&rows, {.operation = u"test"_s,
                              .statement = u"select * from LVX_AUDIT where AINCIDENT = (select max(AINCIDENT) from "
                                           "LVX_AUDIT) order by AUDITID"_s});
    QStringList texts;
    // A null field becomes "-" so that a missing old value or column name stays visible in the
    // joined text and does not collapse two separators together.
    const auto text = [&rows](const char* name) {
        const TField* field = rows.FieldByName(QLatin1StringView(name));
        return field->IsNull() ? u"-"_s : field->AsString();
    };
    for (rows.First(); !rows.Eof(); rows.Next()) {
        texts << QStringList{text("AACTION"), text("ACOL_NAME"), text("ANEW_VALUE"), text("AOLD_VALUE"),
                             text("ADESC"), text("AUSER")}
                     .join(u'|');
    }
    // The dataset lives on the stack, so it is released through the broker before it goes out of
    // scope.
    m_connection.tqmb()->ReleaseDataSet(&rows);
    return texts;
}

// Uses the alias N so that the single aggregate column can be read by name.
int tst_tdm::AuditRowCount()
{
    TClientDataSet count;
    m_dm->OpenDataSet(&count, {.operation = u"test"_s, .statement = u"select count(*) as N from LVX_AUDIT"_s});
    const int n = count.FieldByName(u"N"_s)->AsInteger();
    m_connection.tqmb()->ReleaseDataSet(&count);
    return n;
}

qint64 tst_tdm::InsertJobCode(const QString& description)
{
    // Reopens the list from the server so that the new row is added to current data and not to
    // rows changed by an earlier test.
    m_dm->Get_Jobcode_List();
    const qint64 key = m_dm->NewRecord(m_dm->cDS_JOBCODE_List, u"JOB_CODE"_s, u"LVX_JOBCODE_G_NEW_REC"_s);
    m_dm->cDS_JOBCODE_List->FieldByName(u"JOB_DESC"_s)->setValue(description);
    m_dm->cDS_JOBCODE_List->Post();
    // A non-zero result is the apply's error count; the key is then meaningless, because the row
    // never reached the server.
    if (m_dm->Audit_ApplyUpdates(m_dm->cDS_JOBCODE_List, 0, u"Job codes"_s) != 0)
        return TDM::kMissing;
    return key;
}

qint64 tst_tdm::InsertYear(const QString& description, double start, double end)
{
    // Reopens the company years, with the second argument off, so that the insert goes into the
    // server's year list and not into computed anniversary years.
    m_dm->Get_Year_Active(true, false);
    TClientDataSet* years = m_dm->cDS_Years;
    const qint64 key = m_dm->NewRecord(years, u"YEAR_CODE"_s, u"LVX_YEARS_G_NEW_REC"_s);
    years->FieldByName(u"DESCRIPT"_s)->setValue(description);
    years->FieldByName(u"YEAR_START"_s)->setValue(start);
    years->FieldByName(u"YEAR_END"_s)->setValue(end);
    years->Post();
    // Returns the key only when the audited apply reports zero errors, as InsertJobCode does.
    return m_dm->Audit_ApplyUpdates(years, 0, u"Years"_s) == 0 ? key : TDM::kMissing;
}

// Checks what the constructor alone must set up: the object names that screens look up, data
// sources paired with their datasets, the current week and the fixed providers.
void tst_tdm::creationPreparesTheModule()
{
    QCOMPARE(m_dm->objectName(), u"DM"_s);
    // FindDirectChildrenOnly means that each dataset must be owned by the module itself, not by
    // some nested object.
    for (const char* name : {"cDS_Emp_list", "cDS_Years", "cDS_Audit", "cDS_SEC_Items_G", "cDS_Query"})
        QVERIFY2(m_dm->findChild<TClientDataSet*>(QLatin1StringView(name), Qt::FindDirectChildrenOnly), name);
    // The irregular capitalisation is part of the object name and has to match exactly.
    QCOMPARE(m_dm->cDS_uSERS_ACCESS_List->objectName(), u"cDS_uSERS_ACCESS_List"_s);
    // Every named dataset has its data source.
    QCOMPARE(m_dm->DataSourceOf(m_dm->cDS_Emp_list)->objectName(), u"dsEmp_List"_s);
    QCOMPARE(m_dm->DataSourceOf(m_dm->cDS_JOBCODE_List)->objectName(), u"dsJOBCODE_List"_s);
    // The data source found for the years dataset must point back at that same dataset, not merely
    // carry a matching name.
    QCOMPARE(m_dm->DataSourceOf(m_dm->cDS_Years)->DataSet(), m_dm->cDS_Years);
    QCOMPARE(DateFunctions::DayOfWeek(m_dm->WeekStart()), 2); // a Monday
    // WeekEnd lies six day-serials after WeekStart, so the week covers seven days inclusive.
    QCOMPARE(m_dm->WeekEnd() - m_dm->WeekStart(), 6.0);
    QCOMPARE(m_globals->Settings().NumberFormat, u"###,##0.##"_s); // ROUND_ABS 2 of a new database
    // Fixed providers are ready without having been opened.
    QCOMPARE(m_dm->cDS_SEC_Items_G->ProviderName(), u"cDS_SEC_ITEMS_G"_s);
    QCOMPARE(m_dm->cDS_FREQ_ITEMS_U->ProviderName(), u"cDS_Freq_Items_U"_s);
    QCOMPARE(m_dm->cDS_Emp_Details->ProviderName(), u"rel_EMP_Details"_s);
    QVERIFY(!m_dm->cDS_SEC_Items_G->Active());
}

// An empty statement leaves the setup table as seeded; the other rows put it into an older version
// or remove the version row entirely.
void tst_tdm::versionCheck_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("ready");

    QTest::newRow("current version") << QString() << true;
    QTest::newRow("older version") << u"update LVX_SETUP set SETUPVALUE = '5.0.0.0' where SETUPNAME = 'DBVERSION'"_s
                                   << false;
    QTest::newRow("no version row") << u"delete from LVX_SETUP where SETUPNAME = 'DBVERSION'"_s << false;
}

// Each row builds a fresh module against the altered setup table and checks both the readiness
// flag and the global StartupFailed flag.
void tst_tdm::versionCheck()
{
    QFETCH(QString, statement);
    QFETCH(bool, ready);

    if (!statement.isEmpty())
        QVERIFY(m_connection.server().execSql({statement}));
    // The guard restores the version row and clears StartupFailed even when a QCOMPARE returns
    // early, so that a failing row cannot break the shared module's later work.
    const auto restore = qScopeGuard([this] {
        StartupFailed = 0;
        m_connection.server().execSql({u"delete from LVX_SETUP where SETUPNAME = 'DBVERSION'"_s,
                                       u"insert into LVX_SETUP (SETUPNAME, SETUPVALUE) values ('DBVERSION', '5.1.0.0')"_s});
    });
    // Only the dialogs raised by the module built below are counted.
    m_dialogs->ClearShown();
    {
        // The local module is scoped to this block, so it is destroyed before the dialogs are
        // inspected, and whatever it reports while being torn down is already recorded.
        TDM dm(m_connection.tqmb());
        QCOMPARE(dm.Ready(), ready);
        // A failed check sets StartupFailed to exactly 1; a passing one leaves it at 0.
        QCOMPARE(StartupFailed, ready ? 0 : 1);
    }
    if (ready) {
        QVERIFY(m_dialogs->Shown().isEmpty());
        return;
    }
    // A failure reports twice, first as a warning with a help context and then as a confirmation
    // that repeats the same text after a numeric code and points to the exception file.
    QCOMPARE(m_dialogs->Shown().size(), 2);
    const TShownDialog& warning = m_dialogs->Shown().at(0);
    QCOMPARE(warning.kind, TDialogKind::Warning);
    QCOMPARE(warning.text, u"Database version is invalid. Please contact Velmo-software"_s);
    QVERIFY(warning.helpContext != 0);
    const TShownDialog& problem = m_dialogs->Shown().at(1);
    QCOMPARE(problem.kind, TDialogKind::Confirmation);
    QCOMPARE(problem.text, u"LVX detected a problem.\n10005000|Database version is invalid. Please contact "
                           "Velmo-software\n\n(for additional information see "_s
                               + m_globals->ExceptionFile() + u')');
}

// Opening the same list twice in a row must give two different provider names, even when both
// opens fall close together in time.
void tst_tdm::providerNamesAreUniqueInQuickSuccession()
{
    QVERIFY(m_dm->Get_Department_List());
    const QString first = m_dm->cDS_Department_List->ProviderName();
    QVERIFY(m_dm->Get_Department_List());
    const QString second = m_dm->cDS_Department_List->ProviderName();
    QVERIFY(first.startsWith(u"cDS_Department_List"_s));
    // Each generated name is the dataset's name followed by exactly seven extra characters; the
    // test only checks the length and that the two names differ.
    QCOMPARE(first.size(), u"cDS_Department_List"_s.size() + 7);
    QVERIFY(first != second);
}

// Each operation appends a line to the debug file that ends with the module's class, its object
// name and the operation's name.
void tst_tdm::operationsWriteTheirTimingLine()
{
    QVERIFY(m_dm->Get_Department_List());
    QFile log(m_globals->DebugFile());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // Both line endings are accepted, so the check holds whichever ending the log writer uses on
    // the platform.
    QVERIFY(text.contains(u"\t|TDM(DM) | Get_Department_List \n"_s) || text.contains(u"\t|TDM(DM) | Get_Department_List \r\n"_s));
}

// NewRecord takes a key from the named generator, puts the dataset into insert state and writes
// the key into the key field.
void tst_tdm::newRecordInsertsWithGeneratedKey()
{
    m_dm->Get_Jobcode_List();
    TClientDataSet* jobs = m_dm->cDS_JOBCODE_List;
    const qint64 first = m_dm->NewRecord(jobs, u"JOB_CODE"_s, u"LVX_JOBCODE_G_NEW_REC"_s);
    QVERIFY(first > 0);
    QCOMPARE(jobs->State(), dsInsert);
    QCOMPARE(jobs->FieldByName(u"JOB_CODE"_s)->AsLargeInt(), first);
    const int rows = jobs->RecordCount();
    // Already inserting: the same row gets the next key, no second row is appended.
    const qint64 second = m_dm->NewRecord(jobs, u"JOB_CODE"_s, u"LVX_JOBCODE_G_NEW_REC"_s);
    QCOMPARE(second, first + 1);
    QCOMPARE(jobs->State(), dsInsert);
    QCOMPARE(jobs->RecordCount(), rows);
    QCOMPARE(jobs->FieldByName(u"JOB_CODE"_s)->AsLargeInt(), second);
    // Cancel drops the pending insert, so the shared list is left with no pending changes for
    // later tests.
    jobs->Cancel();
    QCOMPARE(jobs->ChangeCount(), 0);
}

// Each row gives the change to make and the audit rows expected from it, in the order
// "action|column|new|old|description|user".
void tst_tdm::auditApplyUpdates_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("expected"); // "<key>" stands for the row's key

    const QString who = u"Murphy Anne"_s;
    QTest::newRow("insert") << u"insert"_s
                            << QStringList{u"Inserted|JOB_CODE|<key>|-|Insert - Job codes|"_s + who,
                                           u"Inserted|JOB_DESC|Welding|-|Insert - Job codes|"_s + who};
    QTest::newRow("modify") << u"modify"_s
                            << QStringList{u"Modified|JOB_DESC|Painting and decorating|Painting|Modify - Job codes|"_s + who};
    QTest::newRow("modify to null") << u"clear"_s
                                    << QStringList{u"Modified|JOB_DESC|Null|Painting|Modify - Job codes|"_s + who};
    // A delete is logged as one row with no column and no values, unlike an insert, which writes
    // one row per field it set.
    QTest::newRow("delete") << u"delete"_s << QStringList{u"Delete|-|-|-|Delete - Job codes|"_s + who};
    // An apply with nothing to send must add no audit rows at all.
    QTest::newRow("unchanged") << u"none"_s << QStringList();
}

void tst_tdm::auditApplyUpdates()
{
    QFETCH(QString, change);
    QFETCH(QStringList, expected);

    // Every case other than insert first commits a "Painting" row, so that modify, clear and
    // delete have a known old value and a key to locate.
    qint64 key = change == u"insert" ? TDM::kMissing : InsertJobCode(u"Painting"_s);
    m_dm->Get_Jobcode_List();
    TClientDataSet* jobs = m_dm->cDS_JOBCODE_List;
    if (change == u"insert") {
        key = m_dm->NewRecord(jobs, u"JOB_CODE"_s, u"LVX_JOBCODE_G_NEW_REC"_s);
        jobs->FieldByName(u"JOB_DESC"_s)->setValue(u"Welding"_s);
        jobs->Post();
    } else if (change != u"none") {
        QVERIFY(jobs->Locate(u"JOB_CODE"_s, key));
        if (change == u"delete") {
            jobs->Delete();
        } else {
            jobs->Edit();
            // An invalid QVariant sets the field to null, which the audit is expected to record as
            // the word Null in the new value.
            jobs->FieldByName(u"JOB_DESC"_s)->setValue(change == u"modify" ? QVariant(u"Painting and decorating"_s)
                                                                           : QVariant());
            jobs->Post();
        }
    }
    // Taken after the edit and before the apply, so only rows written by the apply itself are
    // counted.
    const int before = AuditRowCount();
    // Zero errors and zero pending changes afterwards show that the apply both sent the change and
    // merged it into the local data.
    QCOMPARE(m_dm->Audit_ApplyUpdates(jobs, 0, u"Job codes"_s), 0);
    QCOMPARE(jobs->ChangeCount(), 0);
    if (expected.isEmpty()) {
        QCOMPARE(AuditRowCount(), before);
        return;
    }
    // The insert key is known only at run time, so the placeholder is replaced before comparing.
    expected.replaceInStrings(u"<key>"_s, QString::number(key));
    QCOMPARE(LastIncidentRows(), expected);
    // The data reached the server.
    m_dm->Get_Jobcode_List();
    // After a reload, the row must be present for insert, modify and clear, and absent only after
    // delete.
    QCOMPARE(jobs->Locate(u"JOB_CODE"_s, key), change != u"delete");
}

// Appends a row whose key already exists, so the server refuses the insert.
void tst_tdm::refusedChangeKeepsItsAuditRows()
{
    const qint64 existing = InsertJobCode(u"Plumbing"_s);
    QVERIFY(existing > 0);
    m_dm->Get_Jobcode_List();
    TClientDataSet* jobs = m_dm->cDS_JOBCODE_List;
    jobs->Append();
    jobs->FieldByName(u"JOB_CODE"_s)->setValue(existing); // the key is taken
    jobs->FieldByName(u"JOB_DESC"_s)->setValue(u"Duplicate"_s);
    jobs->Post();
    // The result 1 is the error count of the refused row; the empty caption makes the description
    // a bare "Insert" with no " - " suffix.
    QCOMPARE(m_dm->Audit_ApplyUpdates(jobs, 0, QString()), 1);
    const QStringList rows = LastIncidentRows();
    // The two audit rows, one for the key field and one for the description, remain even though
    // the insert failed.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1), u"Inserted|JOB_DESC|Duplicate|-|Insert|Murphy Anne"_s);
    // Discards the refused row from the shared list, so that a later apply on it cannot send it
    // again.
    jobs->CancelUpdates();
}

// Any value written to PASSWRD must appear in the audit only as eight asterisks; the expected row
// also shows the stored old value as Null.
void tst_tdm::auditNeverShowsAPassword()
{
    QVERIFY(m_dm->GetUsers_Access_Detail(1));
    TClientDataSet* user = m_dm->cDS_USERS_ACCESS_Detail;
    user->Edit();
    user->FieldByName(u"PASSWRD"_s)->setValue(u"$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA"_s);
    user->Post();
    QCOMPARE(m_dm->Audit_ApplyUpdates(user, 0, u"User access"_s), 0);
    QCOMPARE(LastIncidentRows(), QStringList{u"Modified|PASSWRD|********|Null|Modify - User access|Murphy Anne"_s});
}

// The rows are employee keys to add as supervisors of group 3, which already holds employee 1;
// unique says whether the set stays free of duplicates.
void tst_tdm::groupMembersWithoutDuplicates_data()
{
    QTest::addColumn<QList<qint64>>("added");
    QTest::addColumn<bool>("unique");

    QTest::newRow("a new supervisor") << QList<qint64>{2} << true;
    QTest::newRow("the stored supervisor again") << QList<qint64>{1} << false;
    QTest::newRow("the same one twice") << QList<qint64>{4, 4} << false;
}

// Only Check_Group_Members is tested here: the additions are posted locally and are never applied.
void tst_tdm::groupMembersWithoutDuplicates()
{
    QFETCH(QList<qint64>, added);
    QFETCH(bool, unique);

    QVERIFY(m_dm->Get_SecUsers_List(3)); // Anne supervises group 3
    TClientDataSet* members = m_dm->cDS_SecUsers_List;
    for (qint64 empHid : added) {
        members->Append();
        members->FieldByName(u"GROUP_ID"_s)->setValue(3);
        members->FieldByName(u"EMP_HID"_s)->setValue(empHid);
        members->Post();
    }
    // A duplicate can collide with a stored member or with another pending addition; both must
    // give false.
    QCOMPARE(m_dm->Check_Group_Members(members, 3), unique);
    // Drops the local additions, so the server and the next row start from the stored member
    // alone.
    members->CancelUpdates();
}

// Refresh_List reopens a list and repositions it by the given key field.
void tst_tdm::refreshListKeepsTheRow()
{
    QVERIFY(m_dm->Get_Department_List());
    TClientDataSet* departments = m_dm->cDS_Department_List;
    QVERIFY(departments->Locate(u"DEPT_CODE"_s, 2));
    // With the last argument false, the cursor returns to the row whose key was current, here
    // department 2.
    QVERIFY(m_dm->Refresh_List(departments, u"DEPT_CODE"_s, false));
    QCOMPARE(departments->FieldByName(u"DEPT_CODE"_s)->AsInteger(), 2);
    departments->First();
    // With the last argument true, the cursor is expected to end on the last row instead, or at
    // the end of the data.
    QVERIFY(m_dm->Refresh_List(departments, u"DEPT_CODE"_s, true));
    QVERIFY(departments->Eof() || departments->RecNo() == departments->RecordCount());
}

// Adds two calendar years and checks the default year, the date lookups and the search for
// overlapping years; the years stay on the server for the later tests.
void tst_tdm::companyYears()
{
    const qint64 y2024 = InsertYear(u"2024"_s, Serial(2024, 1, 1), Serial(2024, 12, 31));
    const qint64 y2025 = InsertYear(u"2025"_s, Serial(2025, 1, 1), Serial(2025, 12, 31));
    QVERIFY(y2024 > 0 && y2025 > 0);

    // Without a default year the latest year comes first.
    QCOMPARE(m_dm->Get_Year_Active(true, true), u"2025"_s);
    QCOMPARE(m_dm->YearStart(), Serial(2025, 1, 1));

    // Once a default year is stored, it is chosen as the current year over the later one.
    QVERIFY(m_dm->Set_Default_Year(int(y2024)));
    QCOMPARE(m_dm->Get_Default_Year(), int(y2024));
    QCOMPARE(m_dm->Get_Year_Active(true, true), u"2024"_s);
    QCOMPARE(m_dm->YearStart(), Serial(2024, 1, 1));
    QCOMPARE(m_dm->YearEnd(), Serial(2024, 12, 31));

    // Filled by Get_Year_includes_Date through the pointers.
    double start = 0;
    double end = 0;
    QCOMPARE(m_dm->Get_Year_includes_Date(Serial(2025, 6, 1), &start, &end), int(y2025));
    QCOMPARE(end, Serial(2025, 12, 31));
    // A date inside no year gives kMissing and resets the outputs to zero; start still held the
    // earlier year's start before this call.
    QCOMPARE(m_dm->Get_Year_includes_Date(Serial(2019, 6, 1), &start, &end), TDM::kMissing);
    QCOMPARE(start, 0.0);
    QVERIFY(m_dm->Set_Year_Active(Serial(2025, 3, 3)));
    QCOMPARE(m_dm->YearStart(), Serial(2025, 1, 1));
    // Set_Year_Active fails for a date that falls inside no year.
    QVERIFY(!m_dm->Set_Year_Active(Serial(2019, 3, 3)));

    // Overlapping years: those other than the given one that share a day with the period.
    TClientDataSet* overlapping = m_dm->Get_OverLappingYears(Serial(2024, 12, 1), Serial(2025, 1, 31), int(y2024));
    QCOMPARE(overlapping->RecordCount(), 1);
    QCOMPARE(overlapping->FieldByName(u"YEAR_CODE"_s)->AsLargeInt(), y2025);
    // Destroy_Dataset takes the pointer by reference and sets it to nullptr, as the next line
    // checks.
    QVERIFY(m_dm->Destroy_Dataset(overlapping));
    QCOMPARE(overlapping, nullptr);
}

// Years counted from a start date: each runs from an anniversary to the day before the next one.
// For example, a start on 15/06/20 and an upTo of 10/01/23 give three years, and the third,
// 15/06/22-14/06/23, contains upTo and is current.
void tst_tdm::anniversaryYears_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("upTo");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("current");
    QTest::addColumn<double>("firstEnd");

    QTest::newRow("ordinary") << Serial(2020, 6, 15) << Serial(2023, 1, 10) << 3 << u"2022 - 15/06/22-14/06/23"_s
                              << Serial(2021, 6, 14);
    // A start on 29 February makes later years start on 1 March and end on 28 February, or on 29
    // February when the end falls in a leap year.
    QTest::newRow("29 February") << Serial(2000, 2, 29) << Serial(2002, 6, 1) << 3 << u"2002 - 01/03/02-28/02/03"_s
                                  << Serial(2001, 2, 28);
    QTest::newRow("into a leap year") << Serial(2000, 2, 29) << Serial(2003, 6, 1) << 4
                                      << u"2003 - 01/03/03-29/02/04"_s << Serial(2001, 2, 28);
    QTest::newRow("anniversary day itself") << Serial(2020, 6, 15) << Serial(2022, 6, 15) << 3
                                            << u"2022 - 15/06/22-14/06/23"_s << Serial(2021, 6, 14);
    // A start after upTo gives no years and an empty description.
    QTest::newRow("starts later") << Serial(2030, 1, 1) << Serial(2025, 1, 1) << 0 << QString() << 0.0;
}

void tst_tdm::anniversaryYears()
{
    QFETCH(double, start);
    QFETCH(double, upTo);
    QFETCH(int, count);
    QFETCH(QString, current);
    QFETCH(double, firstEnd);

    // This three-argument form fills cDS_Years with computed years and not with the company's
    // stored years.
    QCOMPARE(m_dm->Get_Year_Active(true, start, upTo), current);
    TClientDataSet* years = m_dm->cDS_Years;
    QCOMPARE(years->RecordCount(), count);
    // The computed rows are not pending changes, so an apply would have nothing to send.
    QCOMPARE(years->ChangeCount(), 0); // computed years are nothing to apply
    if (count == 0)
        return;
    QCOMPARE(m_dm->YearEnd(), years->FieldByName(u"YEAR_END"_s)->AsFloat());
    // Computed years are numbered from 1 in order, so the current one, being the last, has the
    // count as its code.
    QCOMPARE(years->FieldByName(u"YEAR_CODE"_s)->AsInteger(), count);
    // Without reopening the list and its current row stay.
    QCOMPARE(m_dm->Get_Year_Active(false, start + 400, upTo), current);
    years->First();
    QCOMPARE(years->FieldByName(u"YEAR_START"_s)->AsFloat(), start);
    QCOMPARE(years->FieldByName(u"YEAR_END"_s)->AsFloat(), firstEnd);
    // The company years come back with a refresh.
    QVERIFY(!m_dm->Get_Year_Active(true, false).contains(u" - "_s));
}

// Each row names an operation key, the dataset it fills, the row count expected, and optionally a
// field and that field's value on the first row; a row count of -1 means the count is not fixed.
void tst_tdm::lists_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("firstValue");

    QTest::newRow("employees") << u"Get_Employee_List"_s << u"cDS_Emp_list"_s << 4 << u"SURNAME"_s << u"Murphy"_s;
    QTest::newRow("employees of group 7") << u"Get_Employee_List 7"_s << u"cDS_Emp_list"_s << 1 << u"SURNAME"_s
                                          << u"Walsh"_s;
    QTest::newRow("employees visible to Anne") << u"Get_Employee_List visible"_s << u"cDS_Emp_list"_s << 3
                                               << u"SURNAME"_s << u"Murphy"_s;
    QTest::newRow("employees of no group") << u"Get_Employee_List none"_s << u"cDS_Emp_list"_s << 0 << QString()
                                           << QString();
    QTest::newRow("employees with grade and department")
        << u"Get_Employee_List_GR_DEP"_s << u"cDS_Emp_List_GR_DEP"_s << 4 << u"DEPT_DESC"_s << u"Administration"_s;
    QTest::newRow("grade and department of group 9") << u"Get_Employee_List_GR_DEP 9"_s << u"cDS_Emp_List_GR_DEP"_s
                                                     << 1 << u"SURNAME"_s << u"Byrne"_s;
    QTest::newRow("employees of the sub groups of 3") << u"GetSubGroup_Emp_List"_s << u"cDS_employees_by_Con"_s << 1
                                                      << u"SURNAME"_s << u"Walsh"_s;
    QTest::newRow("brief details") << u"Get_Brief_Emp_Details"_s << u"cDS_Brief_Emp_Details"_s << 1 << u"DESCRIPT"_s
                                   << u"Senior"_s;
    QTest::newRow("departments by name") << u"Get_Department_List"_s << u"cDS_Department_List"_s << 2
                                         << u"DEPT_DESC"_s << u"Administration"_s;
    QTest::newRow("locations") << u"Get_Location_List"_s << u"cDS_Location_List"_s << 1 << u"LOC_DESC"_s
                               << u"Head Office"_s;
    QTest::newRow("current grades by name") << u"Get_Grades_Lsit"_s << u"cDS_Grades_List"_s << 2 << u"DESCRIPT"_s
                                            << u"Senior"_s;
    QTest::newRow("grade detail") << u"Get_Grades_Detail"_s << u"cDS_Grades_Detail"_s << 1 << u"DESCRIPT"_s
                                  << u"Staff"_s;
    QTest::newRow("security groups") << u"Get_Sec_Group_List"_s << u"cDS_SecGroup"_s << 4 << QString() << QString();
    QTest::newRow("supervisors of group 3") << u"Get_SecUsers_List"_s << u"cDS_SecUsers_List"_s << 1 << u"EMP_HID"_s
                                            << u"1"_s;
    QTest::newRow("user access") << u"GetUsers_Access_List"_s << u"cDS_uSERS_ACCESS_List"_s << 2 << QString()
                                 << QString();
    QTest::newRow("absence statuses") << u"Get_Transaction_Staus"_s << u"cDS_TRANS_STATUS"_s << 5 << QString()
                                      << QString();
    QTest::newRow("weekdays") << u"Get_Days"_s << u"cDS_DAY_List"_s << 7 << u"DAY_DESC"_s << u"Sunday"_s;
    QTest::newRow("e-mail markers") << u"Get_EMFIELD"_s << u"cDS_EMFIELD"_s << 9 << QString() << QString();
    QTest::newRow("organisation's e-mail format") << u"Get_Setup_EmailFormat"_s << u"cDS_EMAIL_FORMAT"_s << 1
                                                  << u"DESCRIPT"_s << u"Absence e-mails"_s;
    QTest::newRow("employee detail") << u"Get_Employee_Detail 2"_s << u"cDS_Emp_Details"_s << 1 << u"SURNAME"_s
                                     << u"Walsh"_s;
    QTest::newRow("unknown employee's detail") << u"Get_Employee_Detail 99"_s << u"cDS_Emp_Details"_s << 0
                                               << QString() << QString();
    QTest::newRow("address of a type") << u"GetEMPADDR_Detail 1 2"_s << u"cDS_Address_detail"_s << 1 << u"KIN_NAME"_s
                                       << u"Tom Murphy"_s;
    QTest::newRow("address of another employee") << u"GetEMPADDR_Detail 2 2"_s << u"cDS_Address_detail"_s << 0
                                                  << QString() << QString();
    QTest::newRow("consultants are the supervisors") << u"Consultant_List"_s << u"cDS_Consultant_Users_List"_s << 2
                                                     << u"SURNAME"_s << u"Murphy"_s;
    QTest::newRow("address types by name") << u"Get_ADDRESS_TYPE_List"_s << u"cDS_ADDR_TYPE_List"_s << 2
                                           << u"ADDR_DESC"_s << u"Home"_s;
    // The audit grows with every earlier test and with this session's own logon, so only a
    // non-empty result is checked.
    QTest::newRow("audit of the period") << u"GetAudit_List"_s << u"cDS_Audit"_s << -1 << u"AACTION"_s << QString();
}

void tst_tdm::lists()
{
    QFETCH(QString, operation);
    QFETCH(QString, dataSet);
    QFETCH(int, rows);
    QFETCH(QString, field);
    QFETCH(QString, firstValue);

    TDM& dm = *m_dm;
    // The keys separate calls to one method with different arguments, such as an employee list by
    // group or no group, so that each data row picks exactly one call.
    const QHash<QString, std::function<bool()>> operations{
        {u"Get_Employee_List"_s, [&] { return dm.Get_Employee_List(); }},
        {u"Get_Employee_List 7"_s, [&] { return dm.Get_Employee_List(QList<int>{7}); }},
        {u"Get_Employee_List visible"_s, [&] { return dm.Get_Employee_List(dm.VisibleGroupIds()); }},
        {u"Get_Employee_List none"_s, [&] { return dm.Get_Employee_List(QList<int>{}); }},
        {u"Get_Employee_List_GR_DEP"_s, [&] { return dm.Get_Employee_List_GR_DEP(); }},
        {u"Get_Employee_List_GR_DEP 9"_s, [&] { return dm.Get_Employee_List_GR_DEP(QList<int>{9}); }},
        {u"GetSubGroup_Emp_List"_s, [&] { return dm.GetSubGroup_Emp_List(3); }},
        {u"Get_Brief_Emp_Details"_s, [&] { return dm.Get_Brief_Emp_Details(1); }},
        {u"Get_Department_List"_s, [&] { return dm.Get_Department_List(); }},
        {u"Get_Location_List"_s, [&] { return dm.Get_Location_List(); }},
        {u"Get_Grades_Lsit"_s, [&] { return dm.Get_Grades_Lsit(false); }},
        {u"Get_Grades_Detail"_s, [&] { return dm.Get_Grades_Detail(1); }},
        {u"Get_Sec_Group_List"_s, [&] { return dm.Get_Sec_Group_List(); }},
        {u"Get_SecUsers_List"_s, [&] { return dm.Get_SecUsers_List(3); }},
        {u"GetUsers_Access_List"_s, [&] { return dm.GetUsers_Access_List(); }},
        {u"Get_Transaction_Staus"_s, [&] { return dm.Get_Transaction_Staus(); }},
        {u"Get_Days"_s, [&] { return dm.Get_Days(); }},
        {u"Get_EMFIELD"_s, [&] { return dm.Get_EMFIELD(5); }},
        {u"Get_Setup_EmailFormat"_s, [&] { return dm.Get_Setup_EmailFormat(5); }},
        {u"GetAudit_List"_s, [&] { return dm.GetAudit_List(Serial(2000, 1, 1), Serial(2100, 1, 1)); }},
        {u"Get_Employee_Detail 2"_s, [&] { return dm.Get_Employee_Detail(2); }},
        {u"Get_Employee_Detail 99"_s, [&] { return dm.Get_Employee_Detail(99); }},
        {u"GetEMPADDR_Detail 1 2"_s, [&] { return dm.GetEMPADDR_Detail(1, 2); }},
        {u"GetEMPADDR_Detail 2 2"_s, [&] { return dm.GetEMPADDR_Detail(2, 2); }},
        {u"Consultant_List"_s, [&] { return dm.Consultant_List(); }},
        {u"Get_ADDRESS_TYPE_List"_s, [&] { return dm.Get_ADDRESS_TYPE_List(); }},
    };
    QVERIFY(operations.contains(operation));
    // The boolean result is expected to say whether any rows were found.
    const bool found = operations.value(operation)();
    auto* target = m_dm->findChild<TClientDataSet*>(dataSet, Qt::FindDirectChildrenOnly);
    QVERIFY(target);
    // The dataset must be open even when the result is empty, so that screens bound to it still
    // see its fields.
    QVERIFY(target->Active());
    if (rows < 0) {
        QVERIFY(found); // the session's own login left audit rows
        return;
    }
    // An empty result must return false while leaving the dataset open with zero rows.
    QCOMPARE(found, rows > 0);
    QCOMPARE(target->RecordCount(), rows);
    if (!field.isEmpty()) {
        target->First();
        QCOMPARE(target->FieldByName(field)->AsString(), firstValue);
    }
}

// Each lookup has its own result for an unknown key: an empty name, kMissing for codes, 0 for the
// in-use count of a grade and false for the address flag.
void tst_tdm::lookups()
{
    QCOMPARE(m_dm->Get_EmpFullName(1), u"Murphy Anne"_s);
    QCOMPARE(m_dm->Get_EmpFullName(99), QString());
    QCOMPARE(m_dm->get_GROUP_ID(2), 7);
    QCOMPARE(m_dm->get_GROUP_ID(99), TDM::kMissing);
    QCOMPARE(m_dm->Get_Grade_In_Use(1), 3);
    QCOMPARE(m_dm->Get_Grade_In_Use(7), 0);
    QCOMPARE(m_dm->Get_User_Code(u"bwalsh"_s), 2);
    QCOMPARE(m_dm->Get_User_Code(u"nobody"_s), TDM::kMissing);
    QVERIFY(!m_dm->Get_AddressHasName(1));
    QVERIFY(m_dm->Get_AddressHasName(2));
    QVERIFY(!m_dm->Get_AddressHasName(99));
}

// The fields that the screens bind to, by name, in each relation's dataset.
void tst_tdm::relationColumns_data()
{
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<QStringList>("columns");

    // What the screens bind to: the employees screen, the reports' consultant lookups and the setup screen.
    QTest::newRow("employee detail") << u"cDS_Emp_Details"_s
                                     << QStringList{u"EMP_HID"_s, u"EMP_NUM"_s, u"SURNAME"_s, u"FIRSTNAME"_s,
                                                    u"START_DATE"_s, u"END_DATE"_s, u"GRADE_CODE"_s, u"DEPT_CODE"_s,
                                                    u"LOC_CODE"_s, u"STAT_CODE"_s, u"JOB_CODE"_s, u"DATE_BIRTH"_s,
                                                    u"TITLE_CODE"_s, u"MAR_CODE"_s, u"EMAIL"_s, u"SEX_CODE"_s,
                                                    u"GROUP_ID"_s, u"ADDR_TYPE"_s, u"WGHOURS"_s, u"WORKDAYS"_s,
                                                    u"PAIDHOURS"_s, u"PRSI_NO"_s, u"PRSI_CLASS"_s, u"TAX_CODE"_s,
                                                    u"RATE"_s, u"P45"_s, u"BLEEP_NO"_s, u"CARD_NUMBER"_s,
                                                    u"DAYS_SYSTEM"_s, u"YEARS_SYSTEM"_s, u"EMP_ACTIVE"_s, u"DAYSLEFT"_s};
    QTest::newRow("address") << u"cDS_Address_detail"_s
                             << QStringList{u"ADDR_CODE"_s, u"EMP_HID"_s, u"ADDR_TYPE"_s, u"ADDR1"_s, u"ADDR2"_s,
                                            u"ADDR3"_s, u"ADDR4"_s, u"PHONE"_s, u"KIN_NAME"_s};
    QTest::newRow("consultants") << u"cDS_Consultant_Users_List"_s
                                 << QStringList{u"EMP_HID"_s, u"EMP_NUM"_s, u"SURNAME"_s, u"FIRSTNAME"_s, u"GROUP_ID"_s};
    QTest::newRow("address types") << u"cDS_ADDR_TYPE_List"_s
                                   << QStringList{u"ADDR_CODE"_s, u"ADDR_TYPE"_s, u"ADDR_DESC"_s, u"ADDR_HAS_NAME"_s};
}

void tst_tdm::relationColumns()
{
    QFETCH(QString, dataSet);
    QFETCH(QStringList, columns);

    // Opens all four datasets on every row, so that whichever one the row names is active with its
    // fields defined.
    QVERIFY(m_dm->Get_Employee_Detail(1));
    QVERIFY(m_dm->GetEMPADDR_Detail(1, 1));
    QVERIFY(m_dm->Consultant_List());
    QVERIFY(m_dm->Get_ADDRESS_TYPE_List());
    const auto* target = m_dm->findChild<TClientDataSet*>(dataSet, Qt::FindDirectChildrenOnly);
    QVERIFY(target);
    for (const QString& column : std::as_const(columns))
        QVERIFY2(target->FindField(column), qPrintable(column));
}

// The groupId column gives a group, and surnames lists the members expected in it, in order; group
// 3 must not pull in members of its sub groups.
void tst_tdm::usersOfAGroup_data()
{
    QTest::addColumn<int>("groupId");
    QTest::addColumn<QStringList>("surnames");

    QTest::newRow("one member") << 7 << QStringList{u"Walsh"_s};
    QTest::newRow("members of a group, not of the groups below it") << 3 << QStringList{u"Murphy"_s};
    QTest::newRow("no such group") << 99 << QStringList();
}

void tst_tdm::usersOfAGroup()
{
    QFETCH(int, groupId);
    QFETCH(QStringList, surnames);

    // GetUsers_List creates a new dataset owned by the module; the guard destroys it on every
    // return path, including a failed check.
    TClientDataSet* users = m_dm->GetUsers_List(groupId);
    QVERIFY(users);
    const auto release = qScopeGuard([&] { m_dm->Destroy_Dataset(users); });
    QVERIFY(users->Active());
    // The dataset must be a child of the module, so it would also go when the module does.
    QCOMPARE(users->parent(), m_dm.get());
    QStringList found;
    for (users->First(); !users->Eof(); users->Next()) {
        QCOMPARE(users->FieldByName(u"GROUP_ID"_s)->AsInteger(), groupId);
        QVERIFY(!users->FieldByName(u"EMP_HID"_s)->IsNull());
        found << users->FieldByName(u"SURNAME"_s)->AsString();
    }
    QCOMPARE(found, surnames);
}

// Saving must succeed when the row holds a date and fractional numbers among its original values,
// since the server compares those values before it updates the row.
void tst_tdm::employeeDetailsAreSaved()
{
    // Dates and fractions among the original values the server compares before it updates the row.
    TLeaveFixture(*m_connection.tqmb())
        .Update(u"LVX_EMPLOYEE"_s, u"EMP_HID"_s, 4,
                {{"START_DATE", QDate(2020, 3, 1)}, {"DAYSLEFT", 12.5}, {"RATE", 31.25}, {"WORKDAYS", 4.5}});
    QVERIFY(m_dm->Get_Employee_Detail(4));
    TClientDataSet* employee = m_dm->cDS_Emp_Details;
    QCOMPARE(employee->FieldByName(u"FIRSTNAME"_s)->AsString(), u"David"_s);
    employee->Edit();
    employee->FieldByName(u"PHONE"_s)->setValue(u"555 0404"_s);
    employee->FieldByName(u"ADDR_TYPE"_s)->setValue(2);
    employee->Post();
    QCOMPARE(m_dm->Audit_ApplyUpdates(employee, 0, u"Employee"_s), 0);
    // contains is used because this apply also logs the ADDR_TYPE change in the same incident.
    QVERIFY(LastIncidentRows().contains(u"Modified|PHONE|555 0404|Null|Modify - Employee|Murphy Anne"_s));

    // Reloads from the server to show that the change was committed and that unchanged fields such
    // as the surname and start date kept their values.
    QVERIFY(m_dm->Get_Employee_Detail(4));
    QCOMPARE(employee->FieldByName(u"PHONE"_s)->AsString(), u"555 0404"_s);
    QCOMPARE(employee->FieldByName(u"ADDR_TYPE"_s)->AsInteger(), 2);
    QCOMPARE(employee->FieldByName(u"SURNAME"_s)->AsString(), u"Ryan"_s);
    QCOMPARE(employee->FieldByName(u"START_DATE"_s)->AsFloat(), Serial(2020, 3, 1));
}

void tst_tdm::addressIsAddedAndChanged()
{
    // As the employees screen does for an address type the employee has no row of yet.
    QVERIFY(!m_dm->GetEMPADDR_Detail(4, 1));
    TClientDataSet* address = m_dm->cDS_Address_detail;
    const qint64 key = m_dm->NewRecord(address, u"ADDR_CODE"_s, u"LVX_EMPADDR_G_NEW_REC"_s);
    QVERIFY(key > 0);
    address->FieldByName(u"EMP_HID"_s)->setValue(4);
    address->FieldByName(u"ADDR_TYPE"_s)->setValue(1);
    address->FieldByName(u"ADDR1"_s)->setValue(u"4 Bridge Street"_s);
    address->Post();
    QCOMPARE(m_dm->Audit_ApplyUpdates(address, 0, u"Address"_s), 0);

    QVERIFY(m_dm->GetEMPADDR_Detail(4, 1));
    // After the reload, the committed row carries the generated key, so a later edit updates it
    // instead of inserting a second row.
    QCOMPARE(address->FieldByName(u"ADDR_CODE"_s)->AsLargeInt(), key);
    address->Edit();
    address->FieldByName(u"ADDR2"_s)->setValue(u"Cork"_s);
    address->Post();
    QCOMPARE(m_dm->Audit_ApplyUpdates(address, 0, u"Address"_s), 0);

    QVERIFY(m_dm->GetEMPADDR_Detail(4, 1));
    // Still one row after the edit: the second apply updated the row that the first apply
    // inserted.
    QCOMPARE(address->RecordCount(), 1);
    QCOMPARE(address->FieldByName(u"ADDR1"_s)->AsString(), u"4 Bridge Street"_s);
    QCOMPARE(address->FieldByName(u"ADDR2"_s)->AsString(), u"Cork"_s);
    // The other type of the same employee is still his own, separate row.
    QVERIFY(!m_dm->GetEMPADDR_Detail(4, 2));
}

// Copies the department list's field layout into a local dataset and then copies rows into it.
void tst_tdm::copyHelpers()
{
    QVERIFY(m_dm->Get_Department_List());
    TClientDataSet copy;
    m_dm->CopyDatasetStructure(m_dm->cDS_Department_List, &copy, true);
    QVERIFY(copy.Active());
    // The copy is expected to have the same number of fields as the source.
    QCOMPARE(copy.FieldCount(), m_dm->cDS_Department_List->FieldCount());
    m_dm->AddRecordToDataset(m_dm->cDS_Department_List, &copy, true);
    // The test expects two rows, with Finance last, matching the two departments of the list
    // sorted by name.
    QCOMPARE(copy.RecordCount(), 2);
    copy.Last();
    QCOMPARE(copy.FieldByName(u"DEPT_DESC"_s)->AsString(), u"Finance"_s);

    m_dm->cDS_Department_List->First();
    // CopyDataSet writes the source's current row into the copy's current row and leaves the copy
    // in edit state; Cancel drops that edit.
    m_dm->CopyDataSet(m_dm->cDS_Department_List, &copy);
    QCOMPARE(copy.State(), dsEdit);
    QCOMPARE(copy.FieldByName(u"DEPT_DESC"_s)->AsString(), u"Administration"_s);
    copy.Cancel();
}

// Runs the tests under a core application without GUI, which the data module and the test server
// need.
QTEST_GUILESS_MAIN(tst_tdm)
#include "tst_tdm.moc"
