/*
 * Tests the demo seeding. A shared database, seeded once through initDatabase and then addDemo
 * with a fixed today, serves most slots. consistentForAnyToday, sameOptionsSameRows and
 * missingPasswordAddsNothing each build their own database. kRules holds named count statements
 * that must all return zero. rulesHold runs them one data row at a time against the shared
 * database, while brokenRules runs the whole set against databases seeded for other days. Other
 * slots check counts, statuses, leave years, holidays, hour texts, accounts, permissions,
 * generator values, deterministic output and what a failed seeding leaves behind.
 */
#include "ESchemaError.h"
#include "TPasswordHash.h"
#include "TSchema.h"
#include "TSchemaSeeder.h"
#include "TTestDatabase.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// These are the passwords the seeder receives. demoAccounts checks each stored hash against them
// and checks that the plain text is stored nowhere.
const QString kManagerPassword = u"Manager-Pw1"_s;
const QString kSupervisorPassword = u"Supervisor-Pw2"_s;
const QString kEmployeePassword = u"Employee-Pw3"_s;

TDemoOptions demoOptions(const QDate& today)
{
    // Positional brace initialisation: the manager, supervisor and employee passwords, then today,
    // so the order must match what TDemoOptions takes.
    return {kManagerPassword, kSupervisorPassword, kEmployeePassword, today};
}

// Statements counting rows that break a rule; every one must count zero.
const std::pair<const char*, const char*> kRules[] = {
    {"employee without grade", "select count(*) from LVX_EMPLOYEE E where not exists (select 1 from LVX_GRADES G where G.GRADE_CODE = E.GRADE_CODE and G.PARENT_GRADE_CODE is null)"},
    {"grade without scheme", "select count(*) from LVX_GRADES G where not exists (select 1 from LVX_SCHEMES S where S.SCHEME_CODE = G.SCHEME_CODE)"},
    {"employee without location", "select count(*) from LVX_EMPLOYEE E where not exists (select 1 from LVX_LOCATION L where L.LOC_CODE = E.LOC_CODE)"},
    {"employee without department", "select count(*) from LVX_EMPLOYEE E where not exists (select 1 from LVX_DEPTHEAD D where D.DEPT_CODE = E.DEPT_CODE)"},
    {"employee without approval group", "select count(*) from LVX_EMPLOYEE E where not exists (select 1 from LVX_SECGRP G where G.GROUP_ID = E.GROUP_ID)"},
    {"employee without job", "select count(*) from LVX_EMPLOYEE E where not exists (select 1 from LVX_JOB J where J.JOB_CODE = E.JOB_CODE)"},
    {"employee without status, title, sex or marital status", "select count(*) from LVX_EMPLOYEE E where not exists (select 1 from LVX_STATUS S where S.STAT_CODE = E.STAT_CODE) or not exists (select 1 from LVX_TITLES T where T.TITLE_CODE = E.TITLE_CODE) or not exists (select 1 from LVX_EMPSEX X where X.SEX_CODE = E.SEX_CODE) or not exists (select 1 from LVX_MARITAL M where M.MAR_CODE = E.MAR_CODE)"},
    {"recording mode differs from grade", "select count(*) from LVX_EMPLOYEE E, LVX_GRADES G where G.GRADE_CODE = E.GRADE_CODE and G.DAYS_SYSTEM <> E.DAYS_SYSTEM"},
    {"absence without employee", "select count(*) from LVX_TRANSACT T where not exists (select 1 from LVX_EMPLOYEE E where E.EMP_HID = T.EMP_HID)"},
    {"absence without code", "select count(*) from LVX_TRANSACT T where not exists (select 1 from LVX_TRANSCOD C where C.TRANS_CODE = T.TRANS_CODE)"},
    {"absence with unknown period", "select count(*) from LVX_TRANSACT T where T.PRD_CODE is not null and not exists (select 1 from LVX_PERIOD P where P.PRD_CODE = T.PRD_CODE)"},
    {"absence code without category", "select count(*) from LVX_TRANSCOD C where not exists (select 1 from LVX_LINKTO_TR L where L.LINKTO_CODE = C.LINKTO_PRINT_CODE)"},
    {"absence outside employment", "select count(*) from LVX_TRANSACT T, LVX_EMPLOYEE E where E.EMP_HID = T.EMP_HID and (T.START_DATE < E.START_DATE or (E.END_DATE is not null and T.END_DATE > E.END_DATE))"},
    {"absence ending before it starts", "select count(*) from LVX_TRANSACT where END_DATE < START_DATE"},
    {"absence of no length", "select count(*) from LVX_TRANSACT where DURATION is null or DURATION <= 0 or HOURS is null or HOURS <= 0"},
    {"days and minutes disagree", "select count(*) from LVX_TRANSACT where abs(HOURS - DURATION * 480) > 0.5"},
    {"overlapping absences", "select count(*) from LVX_TRANSACT A, LVX_TRANSACT B where A.EMP_HID = B.EMP_HID and A.TRANS_HID < B.TRANS_HID and A.START_DATE <= B.END_DATE and B.START_DATE <= A.END_DATE"},
    {"decided request without approver", "select count(*) from LVX_TRANSACT T where T.TAKEN in ('U', 'R') and not exists (select 1 from LVX_EMPLOYEE E where E.EMP_HID = T.APPROVER)"},
    {"supervisor row without employee or group", "select count(*) from LVX_SECEMP S where not exists (select 1 from LVX_EMPLOYEE E where E.EMP_HID = S.EMP_HID) or not exists (select 1 from LVX_SECGRP G where G.GROUP_ID = S.GROUP_ID)"},
    {"group with unknown parent", "select count(*) from LVX_SECGRP G where G.PARENT_ID <> 255 and not exists (select 1 from LVX_SECGRP P where P.GROUP_ID = G.PARENT_ID)"},
    {"account without person or profile", "select count(*) from LVX_USERS U where not exists (select 1 from LVX_EMPLOYEE E where E.EMP_HID = U.PERSON_ID) or not exists (select 1 from SysSecGroups G where G.GroupCode = U.PROFILE_ID)"},
    {"membership without user or group", "select count(*) from SysSecUserGroups M where not exists (select 1 from SysSecUsers U where U.UserID = M.UserID) or not exists (select 1 from SysSecGroups G where G.GroupCode = M.GroupCode and G.Application = M.Application)"},
    {"group permission not in the catalogue", "select count(*) from SysSecGroupAccess A where not exists (select 1 from SysSecPermissions P where P.Application = A.Application and P.PermissionCode = A.PermissionCode)"},
    {"scheme week not seven days", "select count(*) from LVX_SCHEMES S where (select sum(NO_DAYS) from LVX_SCHEMEDT D where D.SCHEME_CODE = S.SCHEME_CODE) <> 7"},
    {"holiday of unknown location", "select count(*) from LVX_HOLIDAY H where H.LOC_CODE is not null and not exists (select 1 from LVX_LOCATION L where L.LOC_CODE = H.LOC_CODE)"},
    {"service row of unknown grade", "select count(*) from LVX_GRDSERV S where not exists (select 1 from LVX_GRADES G where G.GRADE_CODE = S.GRADE_CODE)"},
    {"address of unknown employee", "select count(*) from LVX_EMPADDR A where not exists (select 1 from LVX_EMPLOYEE E where E.EMP_HID = A.EMP_HID)"},
    {"resource of no current employee", "select count(*) from Resources R where not exists (select 1 from LVX_EMPLOYEE E where CAST(E.EMP_HID AS VARCHAR(20)) = R.OwnerLinkID and E.END_DATE is null)"},
    {"slot of unknown period", "select count(*) from ResourceLevel_TimeSlots S where not exists (select 1 from ResourceLevel_UseTime U where U.ID = S.UseTimeID and U.ResourceID = S.ResourceID)"},
    {"overlapping leave years", "select count(*) from LVX_YEARS A, LVX_YEARS B where A.YEAR_CODE < B.YEAR_CODE and A.YEAR_START <= B.YEAR_END and B.YEAR_START <= A.YEAR_END"},
};

} // namespace

// What --demo adds on top of --init: a consistent small organisation.
class tst_TDemoData : public QObject
{
    Q_OBJECT

private slots:
    // Seeds the shared database once. Every slot that uses m_db afterwards only reads from it.
    void initTestCase();
    // Resetting destroys the TTestDatabase, which closes its connection and drops any PostgreSQL
    // database before the program ends.
    void cleanupTestCase();

    void rulesHold_data();
    void rulesHold();
    void organisation();
    void everyStatusAndCategoryOccurs_data();
    void everyStatusAndCategoryOccurs();
    void leaveYearsReachToday();
    void holidaysThisYearAndLast();
    void hoursTextMatchesMinutes();
    void demoAccounts_data();
    void demoAccounts();
    void supervisorApprovesForTeam();
    void generatorsPastDemoKeys();
    void consistentForAnyToday_data();
    void consistentForAnyToday();
    void sameOptionsSameRows();
    void missingPasswordAddsNothing();

private:
    // Returns the object even when opening or seeding failed, after recording the failure with
    // qFail.
    static std::unique_ptr<TTestDatabase> demoDatabase(const TDemoOptions& options);
    // Returns how many kRules statements count a nonzero number of rows.
    static int brokenRules(const TTestDatabase& db);

    std::unique_ptr<TTestDatabase> m_db;
    // A fixed today makes every date-dependent check reproducible.
    const QDate m_today{2024, 6, 12};
};

std::unique_ptr<TTestDatabase> tst_TDemoData::demoDatabase(const TDemoOptions& options)
{
    auto database = std::make_unique<TTestDatabase>();
    if (!database->open()) {
        QTest::qFail(qPrintable(database->error()), __FILE__, __LINE__);
        return database;
    }
    QSqlDatabase db = database->db();
    try {
        // The admin account and base data come from initDatabase, and addDemo builds on them. An
        // ESchemaError from either becomes a test failure.
        TSchemaSeeder::initDatabase(db, database->engine(), {u"admin"_s, u"Admin-Pw0"_s});
        TSchemaSeeder::addDemo(db, database->engine(), options);
    } catch (const ESchemaError& e) {
        QTest::qFail(e.what(), __FILE__, __LINE__);
    }
    return database;
}

int tst_TDemoData::brokenRules(const TTestDatabase& db)
{
    int broken = 0;
    for (const auto& [name, statement] : kRules) {
        // Each broken rule is logged by name, so a single QCOMPARE on the total still shows which
        // rules failed.
        if (db.scalar(QString::fromLatin1(statement)).toInt() != 0) {
            qWarning("rule broken: %s", name);
            ++broken;
        }
    }
    return broken;
}

void tst_TDemoData::initTestCase()
{
    m_db = demoDatabase(demoOptions(m_today));
}

void tst_TDemoData::cleanupTestCase()
{
    m_db.reset();
}

void tst_TDemoData::rulesHold_data()
{
    QTest::addColumn<QString>("statement");
    // Using the rule name as the row name makes each rule pass or fail on its own in the report.
    for (const auto& [name, statement] : kRules)
        QTest::newRow(name) << QString::fromLatin1(statement);
}

void tst_TDemoData::rulesHold()
{
    QFETCH(QString, statement);
    QCOMPARE(m_db->scalar(statement).toInt(), 0);
}

void tst_TDemoData::organisation()
{
    const int employees = m_db->scalar(u"select count(*) from LVX_EMPLOYEE"_s).toInt();
    QVERIFY(employees >= 20 && employees <= 30);
    // Exactly one employee has left, with END_DATE set and marked inactive. Every other employee
    // has no END_DATE and is active, so that count is employees - 1.
    QCOMPARE(m_db->scalar(u"select count(*) from LVX_EMPLOYEE where END_DATE is not null and EMP_ACTIVE = 'F'"_s).toInt(), 1);
    QCOMPARE(m_db->scalar(u"select count(*) from LVX_EMPLOYEE where END_DATE is null and EMP_ACTIVE = 'T'"_s).toInt(),
             employees - 1);
    // Both recording flags must appear with each value, 'T' and 'F'.
    for (const char* mode : {"DAYS_SYSTEM", "YEARS_SYSTEM"}) {
        const QString column = QString::fromLatin1(mode);
        QVERIFY(m_db->scalar(u"select count(*) from LVX_EMPLOYEE where %1 = 'T'"_s.arg(column)).toInt() > 0);
        QVERIFY(m_db->scalar(u"select count(*) from LVX_EMPLOYEE where %1 = 'F'"_s.arg(column)).toInt() > 0);
    }
    // Grades in days and in hours, each with service steps; one grade carries a history version.
    QVERIFY(m_db->scalar(u"select count(distinct G.DAYS_SYSTEM) from LVX_GRADES G, LVX_GRDSERV S where S.GRADE_CODE = G.GRADE_CODE"_s).toInt() == 2);
    QCOMPARE(m_db->scalar(u"select count(*) from LVX_GRADES where PARENT_GRADE_CODE is not null and END_DATE is not null"_s).toInt(), 1);
    // A full-time week of five 8-hour days and a part-time one of three.
    const QList<QVariantList> schemes = m_db->rows(
        u"select S.SCHEME_CODE, sum(D.NO_DAYS), sum(D.NO_DAYS * D.HRSPERDAY) from LVX_SCHEMES S, LVX_SCHEMEDT D "
        "where D.SCHEME_CODE = S.SCHEME_CODE and D.HRSPERDAY > 0 group by S.SCHEME_CODE order by 2 desc"_s);
    // Days with zero hours are left out, and ordering by day count puts the larger scheme first: 5
    // days of 8 hours sum to 40.
    QCOMPARE(schemes.size(), 2);
    QCOMPARE(schemes.at(0).at(1).toInt(), 5);
    QCOMPARE(schemes.at(0).at(2).toDouble(), 40.0);
    QCOMPARE(schemes.at(1).at(1).toInt(), 3);
    // The LAST_EMP_NUMBER setting must equal the highest employee number in use.
    QCOMPARE(m_db->scalar(u"select SETUPVALUE from LVX_SETUP where SETUPNAME = 'LAST_EMP_NUMBER'"_s).toInt(),
             m_db->scalar(u"select max(EMP_NUM) from LVX_EMPLOYEE"_s).toInt());
}

void tst_TDemoData::everyStatusAndCategoryOccurs_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("value");
    // Each row pairs a statement with one '?' and the value bound to it. A slot passes when at
    // least one absence matches.
    const QString status = u"select count(*) from LVX_TRANSACT where TAKEN = ?"_s;
    for (const QString& letter : {u"A"_s, u"U"_s, u"R"_s, u"Y"_s, u"N"_s})
        QTest::addRow("status %s", qPrintable(letter)) << status << letter;
    const QString category = u"select count(*) from LVX_TRANSACT T, LVX_TRANSCOD C, LVX_LINKTO_TR L where "
                             "C.TRANS_CODE = T.TRANS_CODE and L.LINKTO_CODE = C.LINKTO_PRINT_CODE and L.LINKTO = ?"_s;
    for (const QString& letters : {u"US"_s, u"CS"_s, u"EX"_s, u"OP"_s})
        QTest::addRow("category %s", qPrintable(letters)) << category << letters;
    const QString effect = u"select count(*) from LVX_TRANSACT T, LVX_TRANSCOD C where C.TRANS_CODE = T.TRANS_CODE "
                           "and C.DEDUCTABLE = ?"_s;
    for (const QString& kind : {u"D"_s, u"I"_s, u"R"_s})
        QTest::addRow("deductable %s", qPrintable(kind)) << effect << kind;
    // A row with a period must exist whose TAKEN is anything but '-'.
    QTest::newRow("half day") << u"select count(*) from LVX_TRANSACT where PRD_CODE is not null and TAKEN <> ?"_s << u"-"_s;
}

void tst_TDemoData::everyStatusAndCategoryOccurs()
{
    QFETCH(QString, statement);
    QFETCH(QString, value);
    QVERIFY(m_db->scalar(statement, {value}).toInt() > 0);
}

void tst_TDemoData::leaveYearsReachToday()
{
    // Dates are bound through dateValue so the comparison uses the engine's storage form. Exactly
    // one leave year may contain today.
    const QList<QVariantList> current = m_db->rows(
        u"select YEAR_CODE from LVX_YEARS where YEAR_START <= ? and YEAR_END >= ?"_s,
        {m_db->dateValue(m_today), m_db->dateValue(m_today)});
    QCOMPARE(current.size(), 1);
    // The DEFAULT_YEAR setting must name that year.
    QCOMPARE(m_db->scalar(u"select SETUPVALUE from LVX_SETUP where SETUPNAME = 'DEFAULT_YEAR'"_s).toInt(),
             current.first().first().toInt());
    // The stored maximum goes back through toDate, so this check works for both engines.
    QCOMPARE(m_db->toDate(m_db->scalar(u"select max(YEAR_END) from LVX_YEARS"_s)), QDate(m_today.year(), 12, 31));
    QVERIFY(m_db->scalar(u"select count(*) from LVX_YEARS"_s).toInt() >= 2);
}

void tst_TDemoData::holidaysThisYearAndLast()
{
    const QList<QVariantList> locations = m_db->rows(u"select LOC_CODE from LVX_LOCATION"_s);
    QVERIFY(locations.size() >= 2);
    for (const QVariantList& location : locations) {
        for (int year : {m_today.year() - 1, m_today.year()}) {
            // Holidays with a null LOC_CODE count for every location. Each location needs at least
            // one holiday in the previous year and one in the current year.
            const int count = m_db->scalar(u"select count(*) from LVX_HOLIDAY where (LOC_CODE is null or LOC_CODE = ?) "
                                           "and HOL_DATE >= ? and HOL_DATE <= ?"_s,
                                           {location.first(), m_db->dateValue(QDate(year, 1, 1)),
                                            m_db->dateValue(QDate(year, 12, 31))})
                                  .toInt();
            QVERIFY2(count > 0, qPrintable(u"location %1, %2"_s.arg(location.first().toString()).arg(year)));
        }
    }
}

void tst_TDemoData::hoursTextMatchesMinutes()
{
    for (const QVariantList& row : m_db->rows(u"select HOURS, HRS_VIEW from LVX_TRANSACT"_s)) {
        // HOURS holds minutes, and HRS_VIEW must show them as zero-padded hours and minutes: 450
        // gives "07:30" and 480 gives "08:00".
        const int minutes = row.at(0).toInt();
        QCOMPARE(row.at(1).toString(), u"%1:%2"_s.arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0')));
    }
}

void tst_TDemoData::demoAccounts_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("modifiesParameters");
    QTest::addColumn<bool>("approvesTimesheets");
    // Expected flags: the manager has both permissions, the supervisor only approves timesheets,
    // and the employee has neither.
    QTest::newRow("manager") << u"manager"_s << kManagerPassword << true << true;
    QTest::newRow("supervisor") << u"supervisor"_s << kSupervisorPassword << false << true;
    QTest::newRow("employee") << u"employee"_s << kEmployeePassword << false << false;
}

void tst_TDemoData::demoAccounts()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, modifiesParameters);
    QFETCH(bool, approvesTimesheets);

    // The hash must verify against the password and must not contain it. A missing user gives an
    // empty string, which fails the verify.
    const QString hash = m_db->scalar(u"select EncryptedPassword from SysSecUsers where UserID = ?"_s, {user}).toString();
    QVERIFY(TPasswordHash::verify(hash, password));
    QVERIFY(!hash.contains(password));
    QCOMPARE(m_db->scalar(u"select count(*) from SysSecUserApplications where UserID = ? and Application = 'LVX'"_s, {user}).toInt(), 1);

    // The session's own statement finds the employee behind the login, in any letter case.
    const QList<QVariantList> session = m_db->rows(
        u"select LVX_EMPLOYEE.EMP_HID, LVX_USERS.PASSWRD from LVX_EMPLOYEE, LVX_USERS "
        "where upper(LVX_USERS.USER_NAME) = ? and LVX_EMPLOYEE.EMP_HID = LVX_USERS.PERSON_ID"_s,
        {user.toUpper()});
    QCOMPARE(session.size(), 1);
    QVERIFY(!session.first().at(1).toString().contains(password, Qt::CaseInsensitive));

    // Permissions are reached only through group membership.
    const QString permission = u"select count(*) from SysSecUserGroups M, SysSecGroupAccess A where M.UserID = ? "
                               "and A.GroupCode = M.GroupCode and A.PermissionCode = ?"_s;
    QCOMPARE(m_db->scalar(permission, {user, u"LVX_MODIFY_PARAMETERS"_s}).toInt() > 0, modifiesParameters);
    QCOMPARE(m_db->scalar(permission, {user, u"LVX_APPROVE_TIMESHEETS"_s}).toInt() > 0, approvesTimesheets);
    // Every demo account may request absence.
    QVERIFY(m_db->scalar(permission, {user, u"LVX_REQUEST_ABSENCE"_s}).toInt() > 0);
}

void tst_TDemoData::supervisorApprovesForTeam()
{
    // The supervisor approves for the groups he is authorising employee of and their children;
    // the demo employee sits in a child group and so reaches him.
    const QString supervisor = u"select U.PERSON_ID from LVX_USERS U where U.USER_NAME = ?"_s;
    // The same statement returns the person behind either login.
    const QVariant supervisorId = m_db->scalar(supervisor, {u"supervisor"_s});
    const QVariant employeeId = m_db->scalar(supervisor, {u"employee"_s});
    // Only one level is followed: the employee's group must equal a group the supervisor
    // authorises or be its direct child.
    const int reached = m_db->scalar(
        u"select count(*) from LVX_SECEMP S, LVX_SECGRP G, LVX_EMPLOYEE E where S.EMP_HID = ? and E.EMP_HID = ? "
        "and E.GROUP_ID = G.GROUP_ID and (G.GROUP_ID = S.GROUP_ID or G.PARENT_ID = S.GROUP_ID)"_s,
        {supervisorId, employeeId}).toInt();
    QCOMPARE(reached, 1);
    // And he has requests waiting for him.
    const int waiting = m_db->scalar(
        u"select count(*) from LVX_TRANSACT T, LVX_EMPLOYEE E, LVX_SECGRP G, LVX_SECEMP S where T.EMP_HID = E.EMP_HID "
        "and T.TAKEN = 'A' and E.GROUP_ID = G.GROUP_ID and S.EMP_HID = ? and (G.GROUP_ID = S.GROUP_ID or G.PARENT_ID = S.GROUP_ID)"_s,
        {supervisorId}).toInt();
    QVERIFY(waiting > 0);
}

void tst_TDemoData::generatorsPastDemoKeys()
{
    for (const TGeneratorDef& def : TSchema::instance().generatorDefs()) {
        // Each generator's stored value must be at least the highest key in its column. An empty
        // table counts as 0 through coalesce.
        const qint64 value = m_db->scalar(u"select VALUE from GENERATORS where NAME = ?"_s, {def.name}).toLongLong();
        const qint64 highest = m_db->scalar(u"select coalesce(max(%1), 0) from %2"_s.arg(def.column, def.table)).toLongLong();
        QVERIFY2(value >= highest, qPrintable(def.name));
    }
    // An extra lower bound on the absence generator, beyond matching the highest key.
    QVERIFY(m_db->scalar(u"select VALUE from GENERATORS where NAME = 'LVX_TRANSACT_G_NEW_REC'"_s).toInt() > 50);
}

void tst_TDemoData::consistentForAnyToday_data()
{
    QTest::addColumn<QDate>("today");
    // The days sit at year edges and on a leap day, where year and holiday ranges change.
    QTest::newRow("first days of a year") << QDate(2025, 1, 2);
    QTest::newRow("leap day") << QDate(2024, 2, 29);
    QTest::newRow("last day of a year") << QDate(2023, 12, 31);
}

void tst_TDemoData::consistentForAnyToday()
{
    QFETCH(QDate, today);
    // Each day gets a fresh database, which is destroyed when the slot ends.
    const auto database = demoDatabase(demoOptions(today));
    QCOMPARE(brokenRules(*database), 0);
    QVERIFY(database->scalar(u"select count(*) from LVX_TRANSACT where TAKEN = 'A'"_s).toInt() > 0);
    QCOMPARE(database->toDate(database->scalar(u"select max(YEAR_END) from LVX_YEARS"_s)), QDate(today.year(), 12, 31));
}

void tst_TDemoData::sameOptionsSameRows()
{
    // Seeding twice with equal options must give identical rows. Key order makes the comparison
    // independent of insertion order.
    const auto other = demoDatabase(demoOptions(m_today));
    const QString absences = u"select TRANS_HID, EMP_HID, TRANS_CODE, START_DATE, END_DATE, DURATION, HOURS, TAKEN "
                             "from LVX_TRANSACT order by TRANS_HID"_s;
    QCOMPARE(other->rows(absences), m_db->rows(absences));
    const QString employees = u"select EMP_HID, EMP_NUM, SURNAME, START_DATE, GRADE_CODE, GROUP_ID from LVX_EMPLOYEE order by EMP_HID"_s;
    QCOMPARE(other->rows(employees), m_db->rows(employees));
}

void tst_TDemoData::missingPasswordAddsNothing()
{
    TTestDatabase database;
    QVERIFY2(database.open(), qPrintable(database.error()));
    QSqlDatabase db = database.db();
    TSchemaSeeder::initDatabase(db, database.engine(), {u"admin"_s, u"Admin-Pw0"_s});
    TDemoOptions options = demoOptions(m_today);
    // Clearing a single password must make addDemo throw.
    options.supervisorPassword.clear();
    QVERIFY_THROWS_EXCEPTION(ESchemaError, TSchemaSeeder::addDemo(db, database.engine(), options));
    // After the exception there are no employees. The only account left is the admin from
    // initDatabase, so addDemo has added no rows.
    QCOMPARE(database.scalar(u"select count(*) from LVX_EMPLOYEE"_s).toInt(), 0);
    QCOMPARE(database.scalar(u"select count(*) from SysSecUsers"_s).toInt(), 1);
}

QTEST_GUILESS_MAIN(tst_TDemoData)
#include "tst_TDemoData.moc"
