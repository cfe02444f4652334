// Entitlement, balances and the balance cache of the absence calculations, through a real server:
// the rows each calculation reads, the cache rows it writes, reuses and clears.
#include "ELvxError.h"
#include "TClientDataSet.h"
#include "TDM.h"
#include "TDMAbsence.h"
#include "TDaySerial.h"
#include "TField.h"
#include "TGlobals.h"
#include "TLeaveCalcPlugin.h"
#include "TLeaveFixture.h"
#include "TScriptedDialogs.h"
#include "TTestConnection.h"

#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Converts a calendar date to the day serial that every calculation parameter and the START_DATE
// and CREATED columns of the cache rows use, so expected dates compare with plain equality.
double day(int year, int month, int dayOfMonth)
{
    return TDaySerial::fromDate(QDate(year, month, dayOfMonth));
}

// SeniorBefore is the history version of Senior: it points to Senior through PARENT_GRADE_CODE and
// runs up to 30 June 2025, after which Senior itself with 24 days applies.
enum Grade { Staff = 1, Senior = 4, SeniorBefore = 5 };
// These match TRANS_CODE in LVX_TRANSCOD and in the absences written below.
enum Code { Annual = 1, UncertSick = 2, TimeInLieu = 3 };
// Annual leave and time in lieu both print under AL, sick leave under US.
enum Category { AL = 1, US = 2 };

// Company years 2023 to 2025; grade Staff (20 days, carry forward up to 5, 3 sick days, service
// steps after 5 and 10 years); grade Senior with 24 days from 1 July 2025 and its history version
// of 20 days before; annual leave (deductible), uncertified sick leave and time in lieu (adding).
void writeOrganisation(TLeaveFixture& rows)
{
    // Calendar years only; the anniversary cases pass year bounds that match none of these rows.
    rows.Insert(u"LVX_YEARS"_s, {{{"YEAR_CODE", 1}, {"DESCRIPT", u"2023"_s}, {"YEAR_START", QDate(2023, 1, 1)},
                                  {"YEAR_END", QDate(2023, 12, 31)}},
                                 {{"YEAR_CODE", 2}, {"DESCRIPT", u"2024"_s}, {"YEAR_START", QDate(2024, 1, 1)},
                                  {"YEAR_END", QDate(2024, 12, 31)}},
                                 {{"YEAR_CODE", 3}, {"DESCRIPT", u"2025"_s}, {"YEAR_START", QDate(2025, 1, 1)},
                                  {"YEAR_END", QDate(2025, 12, 31)}}});
    // Hour columns are day counts times 480 minutes, an 8-hour day: 20 days give 9600, the
    // carry-forward cap of 5 gives 2400 and 3 sick days give 1440. Only code, name, annual days,
    // parent and validity dates differ between grades.
    const auto grade = [](int code, const char* name, double annual, const QVariant& parent, const QVariant& start,
                          const QVariant& end) -> TLeaveFixture::TValues {
        return {{"GRADE_CODE", code},         {"DESCRIPT", QString::fromLatin1(name)},
                {"ANNUAL", annual},           {"ANNUALHRS", int(annual * 480)},
                {"CARRYFWD", 5.0},            {"CFHRS", 2400},
                {"UNSICK", 3.0},              {"UNSICKHRS", 1440},
                {"DAYS_SYSTEM", u"T"_s},      {"PARENT_GRADE_CODE", parent},
                {"START_DATE", start},        {"END_DATE", end}};
    };
    // Staff has no validity dates at all; SeniorBefore ends on 30 June and Senior starts on 1 July
    // 2025, which splits 2025 into 181 and 184 days in the grade-change cases.
    rows.Insert(u"LVX_GRADES"_s,
                {grade(Staff, "Staff", 20, {}, {}, {}),
                 grade(Senior, "Senior", 24, {}, QDate(2025, 7, 1), {}),
                 grade(SeniorBefore, "Senior (old)", 20, Senior, QDate(2000, 1, 1), QDate(2025, 6, 30))});
    // Service steps exist only for Staff: 1 extra day from 5 years and 2 from 10 years.
    rows.Insert(u"LVX_GRDSERV"_s, {{{"GRDSERV_CODE", 1}, {"GRADE_CODE", Staff}, {"YEARS", 5}, {"SERV_LEAVE", 1.0}},
                                   {{"GRDSERV_CODE", 2}, {"GRADE_CODE", Staff}, {"YEARS", 10}, {"SERV_LEAVE", 2.0}}});
    // Employee 13's expected figures show time in lieu (I) raising OTHERPOS by its 1 day and the
    // 1-day sick leave (N) taking UNSICK_REMAINING from 3 to 2.
    rows.Insert(u"LVX_TRANSCOD"_s,
                {{{"TRANS_CODE", Annual}, {"DESCRIPT", u"Annual leave"_s}, {"DEDUCTABLE", u"D"_s},
                  {"WORKDAYS", u"T"_s}, {"LINKTO_PRINT_CODE", AL}},
                 {{"TRANS_CODE", UncertSick}, {"DESCRIPT", u"Sick leave"_s}, {"DEDUCTABLE", u"N"_s},
                  {"WORKDAYS", u"T"_s}, {"LINKTO_PRINT_CODE", US}},
                 {{"TRANS_CODE", TimeInLieu}, {"DESCRIPT", u"Time in lieu"_s}, {"DEDUCTABLE", u"I"_s},
                  {"WORKDAYS", u"T"_s}, {"LINKTO_PRINT_CODE", AL}}});
}

// Shared by every absence() call in the run so TRANS_HID stays unique: the nine rows of
// writeBalanceCases take 1 to 9 and the row added in cacheWrittenReusedAndRecalculated takes 10.
int g_nextTransaction = 0;

// Builds one LVX_TRANSACT row; HOURS is days times 480 minutes and taken is the one-letter status
// the balance cases vary.
TLeaveFixture::TValues absence(int employee, int code, QDate start, QDate end, double days, const char* taken)
{
    return {{"TRANS_HID", ++g_nextTransaction},
            {"EMP_HID", employee},
            {"TRANS_CODE", code},
            {"START_DATE", start},
            {"END_DATE", end},
            {"DURATION", days},
            {"HOURS", int(days * 480)},
            {"TAKEN", QString::fromLatin1(taken)}};
}

void writeBalanceCases(TLeaveFixture& rows)
{
    // Employee 16's 22 days in 2024 exceed the 20-day entitlement by 2, which the "negative
    // remainder carried" case expects to come through as CARRYFWD -2.
    rows.Insert(u"LVX_TRANSACT"_s,
                {absence(13, Annual, {2025, 2, 3}, {2025, 2, 5}, 3, "A"),
                 absence(13, Annual, {2025, 3, 3}, {2025, 3, 4}, 2, "R"),
                 absence(13, Annual, {2025, 4, 7}, {2025, 4, 7}, 1, "N"),
                 absence(13, Annual, {2025, 5, 5}, {2025, 5, 5}, 1, "Y"),
                 absence(13, UncertSick, {2025, 6, 2}, {2025, 6, 2}, 1, "Y"),
                 absence(13, TimeInLieu, {2025, 1, 13}, {2025, 1, 13}, 1, "Y"),
                 absence(14, Annual, {2025, 6, 16}, {2025, 6, 16}, 1, "Y"),
                 absence(14, Annual, {2025, 6, 17}, {2025, 6, 18}, 2, "U"),
                 absence(16, Annual, {2024, 3, 4}, {2024, 4, 2}, 22, "Y")});
    // Employee 19's own 40 days cover only 1 January to 31 March 2025, 90 days; the rest of the
    // year falls back to the grade's 20.
    rows.Insert(u"LVX_EMPYEAR"_s,
                {{"EMPYEAR_CODE", 1}, {"EMP_HID", 19}, {"START_DATE", QDate(2025, 1, 1)}, {"END_DATE", QDate(2025, 3, 31)},
                 {"DESCRIPT", u"Agreed"_s}, {"ANNUAL", 40.0}, {"ANNUALHRS", 19200}, {"CARRYFWD", 8.0},
                 {"CFHRS", 3840}, {"UNSICK", 3.0}, {"UNSICKHRS", 1440}});
    // A closed 2024 of employee 17 that brought 3 days in, whatever 2023 left.
    rows.Insert(u"LVX_CLOSED_YEAR"_s,
                {{"CLOSED_YEAR_CODE", 1001}, {"EMP_HID", 17}, {"START_DATE", QDate(2024, 1, 1)},
                 {"END_DATE", QDate(2024, 12, 31)}, {"CLOSED", u"T"_s}, {"CARRYFWD", 3.0}, {"CFHRS", 1440.0},
                 {"ANNUAL", 20.0}});
}

// A stand-in leave-calculation module.
class TFixedPlugin : public TLeaveCalcPlugin
{
public:
    // Answers without any server access, which pluginTakesOver checks through an unchanged
    // round-trip count.
    std::optional<TAbsenceSummary> CalculateAbsence(const TBalanceRequest& request) override
    {
        // Keeps the whole request so the test can check the employee, close mode and cache setting
        // that were passed on.
        seen = request;
        // The constructor takes asOf, yearEnd and yearStart in that order.
        TAbsenceSummary summary(request.asOf, request.yearEnd, request.yearStart);
        summary.ANNUAL = 42;
        // Rederives the summary after ANNUAL is set by hand, the same step the tests take after
        // changing CARRYFWD before Close_Year.
        summary.Calculate();
        return summary;
    }
    // The last request received; default-constructed until the first call.
    TBalanceRequest seen;
};
}

// One server, fixture and data module serve every case for the whole run, and cache rows written
// by one case stay in LVX_CLOSED_YEAR, so most cases use an employee number that no other case
// writes cache rows for.
class tst_TDMAbsenceBalance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void balance_data();
    void balance();
    void anniversaryYearFrom29February();
    void cacheWrittenReusedAndRecalculated();
    void cacheClearing();
    void closeModeClosesYearsThatAreOver();
    void closeYearKeepsClosedCarryForward();
    void noCacheWhenSwitchedOff();
    void oneYearOnItsOwn();
    void missingGradeStopsTheCalculation();
    void overlappingEntitlementsAreReported();
    void entitlementDetails();
    void serviceDays_data();
    void serviceDays();
    void pluginTakesOver();

private:
    // closeMode 0 still writes cache rows but leaves them unclosed (CLOSED 'F'), while 1 closes
    // the years that are over.
    std::unique_ptr<TAbsenceSummary> full(qint64 employee, qint64 grade, double start, double end, double yearStart,
                                          double yearEnd, double asOf, bool anniversary = false, int closeMode = 0);
    QList<QVariantList> cacheRows(qint64 employee);

    // Warnings reach the dialogs through the application's globals.
    QTemporaryDir m_folder;
    // Holds the settings read at calculation time; noCacheWhenSwitchedOff switches
    // Allow_cached_ABS off through it and back on.
    std::unique_ptr<TGlobals> m_globals;
    TTestConnection m_connection;
    // Kept for the whole run because later cases insert, update and select rows directly, beside
    // the data module.
    std::unique_ptr<TLeaveFixture> m_rows;
    std::unique_ptr<TDM> m_dm;
    // Not owned: TDMAbsence::Of hands it out from m_dm, so it is usable only while m_dm lives.
    TDMAbsence* m_absence = nullptr;
};

void tst_TDMAbsenceBalance::initTestCase()
{
    // Qt's test mode points the standard locations at test-only folders, keeping the run away from
    // the user's real settings.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_folder.isValid());
    m_globals = std::make_unique<TGlobals>(m_folder.path());
    // Every case needs the server; errorString tells why a start failed.
    QVERIFY2(m_connection.start(), qPrintable(m_connection.errorString()));
    m_connection.logOnAsAdmin();
    m_rows = std::make_unique<TLeaveFixture>(*m_connection.tqmb());
    writeOrganisation(*m_rows);
    writeBalanceCases(*m_rows);
    // Advances the key source behind new LVX_CLOSED_YEAR rows by 10000, keeping the codes the
    // calculations generate apart from the hand-written 1001 and 2001.
    m_rows->SkipKeys(u"LVX_CLOSED_YEAR_G_NEW_REC"_s, 10000);
    m_dm = std::make_unique<TDM>(m_connection.tqmb());
    QVERIFY(m_dm->Ready());
    m_absence = TDMAbsence::Of(m_dm.get());
    // Caching must be on at the start: the cache cases expect rows, and noCacheWhenSwitchedOff
    // restores this state when it ends.
    QVERIFY(m_absence->AllowCachedAbs());
}

void tst_TDMAbsenceBalance::cleanupTestCase()
{
    // The data module goes first; m_absence belongs to it and is not touched after this point.
    m_dm.reset();
    m_globals.reset();
    m_rows.reset();
}

std::unique_ptr<TAbsenceSummary> tst_TDMAbsenceBalance::full(qint64 employee, qint64 grade, double start, double end,
                                                             double yearStart, double yearEnd, double asOf,
                                                             bool anniversary, int closeMode)
{
    return m_absence->Calculate_Absence_Full(employee, grade, start, end, yearStart, yearEnd, asOf, anniversary,
                                             closeMode);
}

// START_DATE, CACHED, CLOSED, CARRYFWD, ANNUAL, CREATED of the employee's cache rows by year.
QList<QVariantList> tst_TDMAbsenceBalance::cacheRows(qint64 employee)
{
    // Ordered by START_DATE so index 0 is the earliest year; the tests read the columns by
    // position.
    return m_rows->Select(u"select START_DATE, CACHED, CLOSED, CARRYFWD, ANNUAL, CREATED from LVX_CLOSED_YEAR "
                          "where EMP_HID=%1 order by START_DATE"_s.arg(employee));
}

void tst_TDMAbsenceBalance::balance_data()
{
    QTest::addColumn<qint64>("employee");
    QTest::addColumn<qint64>("grade");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<double>("yearStart");
    QTest::addColumn<double>("yearEnd");
    QTest::addColumn<double>("asOf");
    QTest::addColumn<bool>("anniversary");
    // ANNUAL, CARRYFWD, OTHERPOS, OTHERNEG, PLANNED, REMAINING, UNSICK_REMAINING
    QTest::addColumn<QList<double>>("figures");

    // y1 and y2 bound calendar year 2025, used as year bounds and, in most rows, as the as-of date
    // at year end.
    const double y1 = day(2025, 1, 1), y2 = day(2025, 12, 31);
    QTest::newRow("full year") << qint64(10) << qint64(Staff) << y1 << 0.0 << y1 << y2 << y2 << false
                               << QList<double>{20, 0, 0, 0, 0, 20, 3};
    // 183 of 365 days: 20 / 365 x 183, kept unrounded.
    QTest::newRow("mid-year starter") << qint64(11) << qint64(Staff) << day(2025, 7, 2) << 0.0 << y1 << y2 << y2 << false
                                      << QList<double>{20.0 / 365 * 183, 0, 0, 0, 0, 10.03, 1.5};
    // 181 days of January to June at SeniorBefore's 20 plus 184 days at Senior's 24: 9.9178 +
    // 12.0986 = 22.0164, so REMAINING is 22.02 while ANNUAL is compared unrounded.
    QTest::newRow("grade changed mid-year") << qint64(12) << qint64(Senior) << y1 << 0.0 << y1 << y2 << y2 << false
                                            << QList<double>{20.0 / 365 * 181 + 24.0 / 365 * 184, 0, 0, 0, 0, 22.02, 3};
    // Annual-leave rows of all four statuses (A 3 days, R 2, N 1, Y 1) give OTHERNEG 4; time in
    // lieu adds 1, so REMAINING is 20 + 1 - 4 = 17, and the sick day takes UNSICK_REMAINING from 3
    // to 2.
    QTest::newRow("statuses A, R, N; sick leave; time in lieu")
        << qint64(13) << qint64(Staff) << y1 << 0.0 << y1 << y2 << y2 << false << QList<double>{20, 0, 1, 4, 0, 17, 2};
    // With the as-of date on 16 June, the Y absence of that day is taken (OTHERNEG 1) and the two
    // U days of 17 and 18 June are PLANNED; both come off: 20 - 1 - 2 = 17.
    QTest::newRow("planned after the as-of date")
        << qint64(14) << qint64(Staff) << y1 << 0.0 << y1 << y2 << day(2025, 6, 16) << false
        << QList<double>{20, 0, 0, 1, 2, 17, 3};
    // Employee 15 took nothing in 2024, leaving 20, but only the grade's cap of 5 carries into
    // 2025: 20 + 5 = 25.
    QTest::newRow("carry forward capped") << qint64(15) << qint64(Staff) << day(2024, 1, 1) << 0.0 << y1 << y2 << y2
                                          << false << QList<double>{20, 5, 0, 0, 0, 25, 3};
    // 22 days taken in 2024 against 20 leave -2, which carries as it is, so 2025 stands at 20 - 2
    // = 18.
    QTest::newRow("negative remainder carried") << qint64(16) << qint64(Staff) << day(2024, 1, 1) << 0.0 << y1 << y2
                                                << y2 << false << QList<double>{20, -2, 0, 0, 0, 18, 3};
    // A full unused 2023 would carry the capped 5 into 2024, but the closed 2024 row of employee
    // 17 holds 3, and that 3 is what comes back: 20 + 3 = 23.
    QTest::newRow("closed year keeps its carry forward")
        << qint64(17) << qint64(Staff) << day(2023, 1, 1) << 0.0 << day(2024, 1, 1) << day(2024, 12, 31)
        << day(2024, 12, 31) << false << QList<double>{20, 3, 0, 0, 0, 23, 3};
    // 40 days over the 90 days of January to March (9.863) plus 20 over the other 275 days
    // (15.068) give 24.931, shown as 24.93 in REMAINING.
    QTest::newRow("individual entitlement for part of the year")
        << qint64(19) << qint64(Staff) << y1 << 0.0 << y1 << y2 << y2 << false
        << QList<double>{40.0 / 365 * 90 + 20.0 / 365 * 275, 0, 0, 0, 0, 24.93, 3};
    // Anniversary years run from 15 March; the year from 15 March 2024 is over before the asked
    // year, so its unused 20 carries forward capped at 5.
    QTest::newRow("anniversary years") << qint64(20) << qint64(Staff) << day(2024, 3, 15) << 0.0 << day(2025, 3, 15)
                                       << day(2026, 3, 14) << day(2025, 6, 1) << true
                                       << QList<double>{20, 5, 0, 0, 0, 25, 3};
    // Leaving on 30 June pro-rates entitlement and sick days over 181 days: 20 x 181 / 365 = 9.918
    // plus the 5 carried gives 14.92, and 3 x 181 / 365 = 1.488 gives 1.49.
    QTest::newRow("left during the year") << qint64(22) << qint64(Staff) << day(2024, 1, 1) << day(2025, 6, 30) << y1
                                          << y2 << y2 << false
                                          << QList<double>{20.0 / 365 * 181, 5, 0, 0, 0, 14.92, 1.49};
}

void tst_TDMAbsenceBalance::balance()
{
    QFETCH(qint64, employee);
    QFETCH(qint64, grade);
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(double, yearStart);
    QFETCH(double, yearEnd);
    QFETCH(double, asOf);
    QFETCH(bool, anniversary);
    QFETCH(QList<double>, figures);

    // Each row uses its own employee, so no row's cache rows answer another row's question.
    const std::unique_ptr<TAbsenceSummary> summary = full(employee, grade, start, end, yearStart, yearEnd, asOf, anniversary);
    QVERIFY(summary);
    const QList<double> actual{summary->ANNUAL,  summary->CARRYFWD, summary->OTHERPOS,        summary->OTHERNEG,
                               summary->PLANNED, summary->REMAINING, summary->UNSICK_REMAINING};
    // A tolerance of 1e-9 accepts only floating-point noise, so ANNUAL expectations must be the
    // exact unrounded pro-rata quotients while the other figures are whole or two-decimal values.
    for (qsizetype i = 0; i < figures.size(); ++i) {
        if (std::abs(actual.at(i) - figures.at(i)) > 1e-9)
            QFAIL(qPrintable(u"figure %1: %2 instead of %3"_s.arg(i).arg(actual.at(i), 0, 'g', 12).arg(figures.at(i))));
    }
    // The summary reports the year that was asked for, even when earlier years were worked out for
    // the carry forward.
    QCOMPARE(summary->YearStart, yearStart);
    // TOTPOS is ANNUAL + CARRYFWD + OTHERPOS rounded to two decimals; for the grade-change row
    // 22.0164 + 0 + 0 gives 22.02.
    QCOMPARE(summary->TOTPOS, TDMAbsence::RoundDecimals(2, figures.at(0) + figures.at(1) + figures.at(2)));
}

void tst_TDMAbsenceBalance::anniversaryYearFrom29February()
{
    // 2025 has no 29 February, so the first anniversary year ends on 28 February 2025 and the next
    // one starts on 1 March.
    const std::unique_ptr<TAbsenceSummary> summary =
        full(21, Staff, day(2024, 2, 29), 0, day(2025, 3, 1), day(2026, 2, 28), day(2025, 6, 1), true);
    QVERIFY(summary);
    QCOMPARE(summary->YearStart, day(2025, 3, 1));
    QCOMPARE(summary->YearEnd, day(2026, 2, 28));
    QCOMPARE(summary->CARRYFWD, 5.0);
    // The first year ended on 28 February 2025 and was cached with its own dates.
    const QList<QVariantList> rows = cacheRows(21);
    // One row for the anniversary year from 29 February 2024 and one for the year asked about,
    // each keeping its own start date.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).at(0).toDouble(), day(2024, 2, 29));
    QCOMPARE(rows.at(1).at(0).toDouble(), day(2025, 3, 1));
}

void tst_TDMAbsenceBalance::cacheWrittenReusedAndRecalculated()
{
    const qint64 employee = 30;
    const double start = day(2024, 1, 1), y1 = day(2025, 1, 1), y2 = day(2025, 12, 31);
    // Employee 30 started in 2024, so asking for 2025 on 30 June works out 2024 first for the
    // carry forward.
    const std::unique_ptr<TAbsenceSummary> first = full(employee, Staff, start, 0, y1, y2, day(2025, 6, 30));
    QVERIFY(first && !first->Closed);
    QList<QVariantList> rows = cacheRows(employee);
    // Both years get a row marked CACHED 'T' but not closed, since closeMode is 0.
    QCOMPARE(rows.size(), 2);
    for (const QVariantList& row : std::as_const(rows)) {
        QCOMPARE(row.at(1).toString(), u"T"_s);
        QCOMPARE(row.at(2).toString(), u"F"_s);
    }
    // The 2025 row holds the capped carry forward of 5 and, as CREATED, the as-of date it was
    // computed for.
    QCOMPARE(rows.at(1).at(3).toDouble(), 5.0);
    QCOMPARE(rows.at(1).at(5).toDouble(), day(2025, 6, 30));
    // Writing a cache row leaves an entry in LVX_AUDIT under this description.
    QVERIFY(!m_rows->Select(u"select AUDITID from LVX_AUDIT where ADESC='Insert - Close year'"_s).isEmpty());

    // The same question again: one round trip, answered from the cache, nothing written.
    const qint64 trips = m_absence->RoundTrips();
    const std::unique_ptr<TAbsenceSummary> again = full(employee, Staff, start, 0, y1, y2, day(2025, 6, 30));
    // Exactly one round trip: the cached row answers, no year is worked out again and nothing is
    // written.
    QCOMPARE(m_absence->RoundTrips() - trips, qint64(1));
    QVERIFY(again->Cached);
    QCOMPARE(again->REMAINING, first->REMAINING);

    // A figure of the cache row is what comes back while no absence ended since it was made.
    const qint64 code = m_rows->Select(u"select CLOSED_YEAR_CODE from LVX_CLOSED_YEAR where EMP_HID=30 and "
                                       "CARRYFWD=5"_s).at(0).at(0).toLongLong();
    // Only the 2025 row has CARRYFWD 5, since 2024 had nothing to carry, so this alters that row
    // to show whether it gets reused.
    m_rows->Update(u"LVX_CLOSED_YEAR"_s, u"CLOSED_YEAR_CODE"_s, code, {{"ANNUAL", 99.0}});
    // 15 July is later than the row's CREATED of 30 June, but no absence ends in between, so the
    // altered 99 comes back.
    QCOMPARE(full(employee, Staff, start, 0, y1, y2, day(2025, 7, 15))->ANNUAL, 99.0);

    // An absence ending between the row's date and the as-of date makes it stale.
    m_rows->Insert(u"LVX_TRANSACT"_s, absence(employee, Annual, {2025, 7, 10}, {2025, 7, 10}, 1, "Y"));
    // The new absence ends on 10 July, between the row's CREATED and the as-of date, so the year
    // is worked out again from LVX_TRANSACT.
    const std::unique_ptr<TAbsenceSummary> fresh = full(employee, Staff, start, 0, y1, y2, day(2025, 7, 15));
    // The recalculated ANNUAL replaces the altered 99 in the summary and in the cache row.
    QCOMPARE(fresh->ANNUAL, 20.0);
    QCOMPARE(fresh->OTHERNEG, 1.0);
    QCOMPARE(fresh->CARRYFWD, 5.0);
    rows = cacheRows(employee);
    QCOMPARE(rows.at(1).at(4).toDouble(), 20.0);
    // The row's CREATED moves to the new as-of date.
    QCOMPARE(rows.at(1).at(5).toDouble(), day(2025, 7, 15));

    // Later, with nothing new, the row of 15 July answers.
    const std::unique_ptr<TAbsenceSummary> later = full(employee, Staff, start, 0, y1, y2, day(2025, 7, 20));
    // Nothing ends between 15 and 20 July, so the refreshed row answers, with its 15 July CREATED
    // and the absence it counted.
    QVERIFY(later->Cached);
    QCOMPARE(later->CREATED, day(2025, 7, 15));
    QCOMPARE(later->OTHERNEG, 1.0);
}

void tst_TDMAbsenceBalance::cacheClearing()
{
    const qint64 employee = 31;
    const double y1 = day(2025, 1, 1), y2 = day(2025, 12, 31);
    // Starting in 2023 and asking for 2025 leaves one cache row for each of the three years.
    QVERIFY(full(employee, Staff, day(2023, 1, 1), 0, y1, y2, y2));
    QCOMPARE(cacheRows(employee).size(), 3);
    // Works out 2023 on its own so that Close_Year can mark that year closed.
    std::unique_ptr<TAbsenceSummary> first =
        m_absence->Calculate_Absence(employee, Staff, day(2023, 12, 31), day(2023, 12, 31), day(2023, 1, 1), 0,
                                     day(2023, 1, 1));
    // Close_Year with true marks the 2023 row closed, and the summary's Closed flag follows.
    QVERIFY(m_absence->Close_Year(employee, *first, true));
    QVERIFY(first->Closed);
    // A row written elsewhere without the closed flag is not closed.
    m_rows->Insert(u"LVX_CLOSED_YEAR"_s, {{"CLOSED_YEAR_CODE", 2001}, {"EMP_HID", employee},
                                          {"START_DATE", QDate(2026, 1, 1)}, {"END_DATE", QDate(2026, 12, 31)},
                                          {"CACHED", u"T"_s}});

    // Removes this employee's rows from 2025 on: the cached 2025 row and the hand-written 2026 row
    // go, 2023 and 2024 stay.
    m_absence->Delete_Closed_Year(employee, y1);
    QList<QVariantList> rows = cacheRows(employee);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).at(0).toDouble(), day(2024, 1, 1));

    // Without a date the employee's remaining cached rows go, but the closed 2023 row stays with
    // CACHED cleared, so Is_Year_Cached no longer counts it.
    m_absence->Delete_Closed_Year(employee);
    rows = cacheRows(employee);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).at(2).toString(), u"T"_s);
    QVERIFY(rows.at(0).at(1).isNull());
    QVERIFY(!m_absence->Is_Year_Cached(employee, day(2023, 1, 1), day(2023, 12, 31)));

    QVERIFY(full(32, Staff, day(2025, 1, 1), 0, y1, y2, y2));
    QCOMPARE(cacheRows(32).size(), 1);
    // With no arguments every employee's cached rows go, yet the closed row of employee 31 still
    // survives.
    m_absence->Delete_Closed_Year();
    QVERIFY(cacheRows(32).isEmpty());
    QCOMPARE(cacheRows(employee).size(), 1);
}

void tst_TDMAbsenceBalance::closeModeClosesYearsThatAreOver()
{
    const qint64 employee = 33;
    // closeMode 1 closes each year that is over by the as-of date: 2023 and 2024 both end by 31
    // December 2024.
    const std::unique_ptr<TAbsenceSummary> summary =
        full(employee, Staff, day(2023, 1, 1), 0, day(2024, 1, 1), day(2024, 12, 31), day(2024, 12, 31), false, 1);
    QVERIFY(summary->Closed);
    const QList<QVariantList> rows = cacheRows(employee);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).at(2).toString(), u"T"_s);
    QCOMPARE(rows.at(1).at(2).toString(), u"T"_s);
    // Get_Closed_Year_Detail loads the row into cDS_Closed_Year_Detail, where 2024 carries the
    // capped 5 from an unused 2023.
    QVERIFY(m_absence->Get_Closed_Year_Detail(employee, day(2024, 1, 1), day(2024, 12, 31)));
    QCOMPARE(m_dm->cDS_Closed_Year_Detail->FieldByName(u"CARRYFWD"_s)->AsFloat(), 5.0);
}

void tst_TDMAbsenceBalance::closeYearKeepsClosedCarryForward()
{
    const qint64 employee = 34;
    // A single year worked out alone, then closed with a carry forward set by hand.
    std::unique_ptr<TAbsenceSummary> summary =
        m_absence->Calculate_Absence(employee, Staff, day(2025, 12, 31), day(2025, 12, 31), day(2025, 1, 1), 0,
                                     day(2025, 1, 1));
    // Calculate() rederives the summary from the changed carry forward before the year is closed.
    summary->CARRYFWD = 4;
    summary->Calculate();
    QVERIFY(m_absence->Close_Year(employee, *summary, true));
    QVERIFY(m_absence->Is_Year_Cached(employee, day(2025, 1, 1), day(2025, 12, 31)));
    summary->CARRYFWD = 1;
    summary->Calculate();
    // Closing again with false over a closed year keeps the first close: one row, still CLOSED 'T'
    // with CARRYFWD 4, not 1.
    QVERIFY(m_absence->Close_Year(employee, *summary, false));
    const QList<QVariantList> rows = cacheRows(employee);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).at(2).toString(), u"T"_s);
    QCOMPARE(rows.at(0).at(3).toDouble(), 4.0);
}

void tst_TDMAbsenceBalance::noCacheWhenSwitchedOff()
{
    // The setting as it stands at the calculation counts.
    m_globals->Settings().Allow_cached_ABS = false;
    // The guard puts caching back even if a check fails, since later cases expect it on.
    const auto restore = qScopeGuard([this] { m_globals->Settings().Allow_cached_ABS = true; });
    QVERIFY(full(35, Staff, day(2024, 1, 1), 0, day(2025, 1, 1), day(2025, 12, 31), day(2025, 12, 31)));
    // With caching off no row is written, not even for 2024, which is otherwise cached on the way
    // to 2025.
    QVERIFY(cacheRows(35).isEmpty());
}

void tst_TDMAbsenceBalance::oneYearOnItsOwn()
{
    const qint64 trips = m_absence->RoundTrips();
    // Calculate_Absence works out the one year asked for in a single round trip.
    const std::unique_ptr<TAbsenceSummary> summary =
        m_absence->Calculate_Absence(15, Staff, day(2025, 12, 31), day(2025, 12, 31), day(2025, 1, 1), 0, day(2024, 1, 1));
    QCOMPARE(m_absence->RoundTrips() - trips, qint64(1));
    QVERIFY(summary);
    QCOMPARE(summary->ANNUAL, 20.0);
}

void tst_TDMAbsenceBalance::missingGradeStopsTheCalculation()
{
    try {
        // Grade 99 is not in LVX_GRADES; the calculation must throw ELvxError instead of
        // returning, with a message that starts with 100030 and a '|'.
        full(36, 99, day(2025, 1, 1), 0, day(2025, 1, 1), day(2025, 12, 31), day(2025, 12, 31));
        QFAIL("the calculation went on without a grade");
    } catch (const ELvxError& error) {
        QVERIFY(error.Message().startsWith(u"100030|"_s));
    }
}

void tst_TDMAbsenceBalance::overlappingEntitlementsAreReported()
{
    // Both individual entitlements of employee 37 cover June 2025.
    m_rows->Insert(u"LVX_EMPYEAR"_s, {{{"EMPYEAR_CODE", 2}, {"EMP_HID", 37}, {"START_DATE", QDate(2025, 1, 1)},
                                       {"END_DATE", QDate(2025, 6, 30)}, {"ANNUAL", 20.0}},
                                      {{"EMPYEAR_CODE", 3}, {"EMP_HID", 37}, {"START_DATE", QDate(2025, 6, 1)},
                                       {"END_DATE", QDate(2025, 12, 31)}, {"ANNUAL", 20.0}}});
    TScriptedDialogs dialogs;
    const std::unique_ptr<TAbsenceSummary> summary =
        full(37, Staff, day(2025, 1, 1), 0, day(2025, 1, 1), day(2025, 12, 31), day(2025, 12, 31));
    QVERIFY(summary);
    // The overlap is reported through one dialog and the calculation still finishes with a
    // summary.
    QCOMPARE(dialogs.Shown().size(), 1);
    QCOMPARE(dialogs.Last().helpContext, 1000200);
    QVERIFY(std::abs(summary->ANNUAL - 20.0) < 1e-9);
}

void tst_TDMAbsenceBalance::entitlementDetails()
{
    const double y1 = day(2025, 1, 1), y2 = day(2025, 12, 31);
    // Both versions of Senior that meet 2025 come back, the history version first.
    TClientDataSet* versions = m_absence->Get_Grades_History_Details(Senior, y1, y2);
    QCOMPARE(versions->RecordCount(), 2);
    versions->First();
    QCOMPARE(versions->FieldByName(u"GRADE_CODE"_s)->AsInteger(), int(SeniorBefore));
    // The caller owns the returned dataset and releases it through Destroy_Dataset.
    m_dm->Destroy_Dataset(versions);

    // Employee 12 has no LVX_EMPYEAR row, so each grade version yields a derived row marked
    // EMPYEAR_CODE -1 and described by year, months and source grade.
    TClientDataSet* list = m_absence->Get_Entitlement_Detail_List(12, Senior, y1, y1, y2);
    QCOMPARE(list->RecordCount(), 2);
    list->First();
    QCOMPARE(list->FieldByName(u"EMPYEAR_CODE"_s)->AsInteger(), -1);
    QCOMPARE(list->FieldByName(u"DESCRIPT"_s)->AsString(), u"2025 (1 - 6) derived from Senior (old)"_s);
    QCOMPARE(list->FieldByName(u"END_DATE"_s)->AsFloat(), day(2025, 6, 30));
    list->Next();
    QCOMPARE(list->FieldByName(u"DESCRIPT"_s)->AsString(), u"2025 (7 - 12) derived from Senior"_s);
    QCOMPARE(list->FieldByName(u"ANNUAL"_s)->AsFloat(), 24.0);
    m_dm->Destroy_Dataset(list);

    // The summary folds both halves into one row, the same 22.0164 days as the grade-change
    // balance case, with a carry-forward figure equal to the grade's CARRYFWD of 5.
    TClientDataSet* summary = m_absence->Get_Entitlement_Detail_Summary(12, Senior, y1, y1, y2, y1, y2);
    QCOMPARE(summary->RecordCount(), 1);
    QVERIFY(std::abs(summary->FieldByName(u"ANNUAL"_s)->AsFloat() - (20.0 / 365 * 181 + 24.0 / 365 * 184)) < 1e-9);
    QCOMPARE(summary->FieldByName(u"CARRYFWD"_s)->AsFloat(), 5.0);
    m_dm->Destroy_Dataset(summary);
}

void tst_TDMAbsenceBalance::serviceDays_data()
{
    QTest::addColumn<int>("years");
    QTest::addColumn<double>("leave");
    QTest::addColumn<int>("step");

    // Below the first step there is no extra leave and step 0; between steps the lower one
    // applies; beyond 10 years, the last.
    QTest::newRow("before the first step") << 4 << 0.0 << 0;
    QTest::newRow("on the first step") << 5 << 1.0 << 5;
    QTest::newRow("between the steps") << 9 << 1.0 << 5;
    QTest::newRow("past the last step") << 30 << 2.0 << 10;
}

void tst_TDMAbsenceBalance::serviceDays()
{
    QFETCH(int, years);
    QFETCH(double, leave);
    QFETCH(int, step);

    // The result holds the highest step of the grade that the years reach and that step's extra
    // leave.
    const TServiceDays days = m_absence->Get_Service_days(Staff, years);
    QCOMPARE(days.SERV_LEAVE, leave);
    QCOMPARE(days.YEARS, step);
}

void tst_TDMAbsenceBalance::pluginTakesOver()
{
    TFixedPlugin plugin;
    // The guard removes the plugin again, since the plugin object lives only in this method.
    m_absence->SetPlugin(&plugin);
    const auto restore = qScopeGuard([this] { m_absence->SetPlugin(nullptr); });
    const qint64 trips = m_absence->RoundTrips();
    const std::unique_ptr<TAbsenceSummary> summary =
        full(38, Staff, day(2025, 1, 1), 0, day(2025, 1, 1), day(2025, 12, 31), day(2025, 6, 1), false, 1);
    // No round trip at all: the plugin answers in place of the server.
    QCOMPARE(m_absence->RoundTrips(), trips);
    QCOMPARE(summary->ANNUAL, 42.0);
    QCOMPARE(plugin.seen.EMP_HID, qint64(38));
    QCOMPARE(plugin.seen.closeMode, 1);
    QVERIFY(plugin.seen.allowCachedAbs);
    // Even with closeMode 1, no cache row is written when the plugin answers.
    QVERIFY(cacheRows(38).isEmpty());
}

QTEST_GUILESS_MAIN(tst_TDMAbsenceBalance)
#include "tst_TDMAbsenceBalance.moc"
