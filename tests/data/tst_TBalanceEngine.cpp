/*
 * Runs TBalanceEngine::Calculate_Absence_Full through leave-balance scenarios for one employee on
 * one grade. It checks the TBalanceOutcome that comes back: the summary for the requested year,
 * errors and warnings, and the cache rows the engine wants written. Each test builds a
 * TBalanceData (grades, leave years, absences, cached or closed year rows, entitlements) and a
 * TBalanceRequest, then runs a fresh engine. Earlier years in the data are worked through first,
 * so their remainders carry into later years, and a usable cached row can replace that work. The
 * static helpers AnniversaryYears and Close_Year, and a plugin that takes over the whole
 * calculation, are tested directly.
 */
#include "TBalanceEngine.h"
#include "TDaySerial.h"
#include "TLeaveCalcPlugin.h"

#include <QTest>

using namespace Qt::StringLiterals;

using TAbsences = QList<TBalanceAbsence>;
Q_DECLARE_METATYPE(TAbsences)

class tst_TBalanceEngine : public QObject
{
    Q_OBJECT

private slots:
    void oneYear_data();
    void oneYear();
    void categoryTotals();
    void carryForward_data();
    void carryForward();
    void closedYearKeepsItsCarryForward();
    void cachedYear_data();
    void cachedYear();
    void cacheSwitchedOff();
    void closeModeClosesYearsThatAreOver();
    void anniversaryYears();
    void anniversaryEmployee();
    void leaverAfterLeaving();
    void gradeMissingStopsTheCalculation();
    void overlappingEntitlementsAreReported();
    void closeYearRows();
    void pluginTakesOver();
};

namespace {
constexpr qint64 kEmp = 7;
constexpr qint64 kGrade = 10;

double day(int y, int m, int d)
{
    return TDaySerial::fromDate(QDate(y, m, d));
}

// A calendar leave year, running from 1 January to 31 December inclusive.
TLeaveYear year(int y)
{
    return {y, day(y, 1, 1), day(y, 12, 31)};
}

// Grade: 20 days (150 hours) a year, 5 days (37:30) carried at most, 3 uncertified sick days.
TBalanceData baseData()
{
    TGradeRow grade;
    grade.GRADE_CODE = kGrade;
    grade.DESCRIPT = u"Clerical"_s;
    grade.ANNUAL = 20;
    grade.ANNUALHRS = 9000;
    // This 5-day cap trims the larger remainders in carryForward, anniversaryEmployee and
    // leaverAfterLeaving.
    grade.CARRYFWD = 5;
    grade.CFHRS = 2250;
    grade.UNSICK = 3;
    grade.UNSICKHRS = 1350;
    TBalanceData data;
    data.grades = {grade};
    data.years = {year(2022), year(2023), year(2024)};
    return data;
}

// 7.5 hours a day.
TBalanceAbsence absence(double start, double end, double days, const QString& taken = u"Y"_s,
                        const QString& deductable = u"D"_s, const QString& linkto = QString())
{
    // The counter is static, so ids start at 101 and keep rising across all tests in the run;
    // every absence gets its own id. Hours are days × 450 minutes.
    static qint64 next = 100;
    return {++next, start, end, days, days * 450, taken, deductable, linkto};
}

TBalanceRequest request(int y, double asOf, double empStart, std::optional<double> empEnd = {})
{
    TBalanceRequest r;
    r.EMP_HID = kEmp;
    r.GRADE_CODE = kGrade;
    r.empStart = empStart;
    r.empEnd = empEnd;
    r.yearStart = day(y, 1, 1);
    r.yearEnd = day(y, 12, 31);
    r.asOf = asOf;
    // asOf and serverNow start out equal; the close-mode test moves serverNow afterwards.
    r.serverNow = asOf;
    return r;
}

TAbsenceSummary calculate(const TBalanceRequest& r, const TBalanceData& data)
{
    const TBalanceOutcome outcome = TBalanceEngine().Calculate_Absence_Full(r, data);
    // qFatal stops the whole test run rather than failing one test, so only scenarios that must
    // succeed go through this helper.
    if (!outcome.Ok() || !outcome.summary)
        qFatal("calculation failed: %s", qPrintable(outcome.error));
    return *outcome.summary;
}

// The 2023 cache row made on 1 June: 2 days brought in, 4 days taken.
TClosedYearRow cachedRow2023()
{
    TClosedYearRow row;
    row.CLOSED_YEAR_CODE = 900;
    row.EMP_HID = kEmp;
    row.START_DATE = day(2023, 1, 1);
    row.END_DATE = day(2023, 12, 31);
    row.CACHED = true;
    row.CREATED = day(2023, 6, 1);
    row.ANNUAL = 20;
    row.ANNUALHRS = 9000;
    // MCARRYFWD mirrors the grade's cap, while CARRYFWD is 2. A recalculation of 2022, which has
    // no absences, would bring in 5, so an unchanged 2 shows the row's carry forward was kept.
    row.MCARRYFWD = 5;
    row.MCARRYFWD_HRS = 2250;
    row.CARRYFWD = 2;
    row.CFHRS = 900;
    row.OTHERNEG = 4;
    row.OTHERNEG_HRS = 1800;
    return row;
}

class TFixedPlugin : public TLeaveCalcPlugin
{
public:
    // Records the request it gets, so pluginTakesOver can check what the engine passed on. It
    // answers with an ANNUAL of 99, which no grade here produces.
    std::optional<TAbsenceSummary> CalculateAbsence(const TBalanceRequest& r) override
    {
        seen = r;
        TAbsenceSummary summary(r.asOf, r.yearEnd, r.yearStart);
        summary.ANNUAL = 99;
        return summary;
    }
    TBalanceRequest seen;
};
}

void tst_TBalanceEngine::oneYear_data()
{
    QTest::addColumn<TAbsences>("absences");
    QTest::addColumn<double>("empStart");
    QTest::addColumn<double>("empEnd");
    QTest::addColumn<double>("asOf");
    QTest::addColumn<double>("annual");
    QTest::addColumn<double>("otherNeg");
    QTest::addColumn<double>("planned");
    QTest::addColumn<double>("otherPos");
    QTest::addColumn<double>("totPos");
    QTest::addColumn<double>("remaining");

    const double longAgo = day(2015, 1, 1);
    const double yearEnd = day(2023, 12, 31);
    const double midYear = day(2023, 6, 30);
    QTest::newRow("full year") << TAbsences{} << longAgo << 0.0 << yearEnd << 20.0 << 0.0 << 0.0 << 0.0 << 20.0
                               << 20.0;
    // Joining on 2 July leaves 183 of 365 days (2 July to 31 December inclusive). ANNUAL stays
    // unrounded at 20 / 365 × 183 ≈ 10.0274, while TOTPOS and REMAINING show 10.03.
    QTest::newRow("starter on day 183") << TAbsences{} << day(2023, 7, 2) << 0.0 << yearEnd << 20.0 / 365 * 183
                                        << 0.0 << 0.0 << 0.0 << 10.03 << 10.03;
    // Leaving on 30 June keeps 181 days: ANNUAL ≈ 9.9178 and TOTPOS 9.92. The March absence counts
    // and the August one after leaving does not, giving REMAINING 9.92 − 3 = 6.92.
    QTest::newRow("leaver on 30 June")
        << TAbsences{absence(day(2023, 3, 1), day(2023, 3, 3), 3), absence(day(2023, 8, 7), day(2023, 8, 7), 1)}
        << longAgo << midYear << yearEnd << 20.0 / 365 * 181 << 3.0 << 0.0 << 0.0 << 9.92 << 6.92;
    // With an as-of date of 30 June, the statuses Y, A, U and empty count as taken: 3 + 2 + 1 + 1
    // = 7. R and N are ignored. The August A absence lies ahead and counts as 2 planned, so 20 − 7
    // − 2 = 11.
    QTest::newRow("statuses: A counts, R and N do not")
        << TAbsences{absence(day(2023, 3, 1), day(2023, 3, 3), 3, u"Y"_s),
                     absence(day(2023, 4, 3), day(2023, 4, 4), 2, u"A"_s),
                     absence(day(2023, 5, 2), day(2023, 5, 2), 1, u"U"_s),
                     absence(day(2023, 5, 10), day(2023, 5, 12), 3, u"R"_s),
                     absence(day(2023, 5, 15), day(2023, 5, 15), 1, u"N"_s),
                     absence(day(2023, 5, 20), day(2023, 5, 20), 1, QString()),
                     absence(day(2023, 8, 7), day(2023, 8, 8), 2, u"A"_s)}
        << longAgo << 0.0 << midYear << 20.0 << 7.0 << 2.0 << 0.0 << 20.0 << 11.0;
    // An absence on the as-of date counts as taken, and one on the next day as planned. One that
    // spans the date counts wholly as taken, so taken is 1 + 3 = 4 and planned is 1.
    QTest::newRow("taken on the as-of date, planned after it")
        << TAbsences{absence(day(2023, 6, 30), day(2023, 6, 30), 1), absence(day(2023, 7, 1), day(2023, 7, 1), 1),
                     absence(day(2023, 6, 29), day(2023, 7, 3), 3)}
        << longAgo << 0.0 << midYear << 20.0 << 4.0 << 1.0 << 0.0 << 20.0 << 15.0;
    QTest::newRow("increasing code")
        << TAbsences{absence(day(2023, 2, 1), day(2023, 2, 2), 2, u"Y"_s, u"I"_s)} << longAgo << 0.0 << yearEnd
        << 20.0 << 0.0 << 0.0 << 2.0 << 22.0 << 22.0;
    QTest::newRow("code without effect on the entitlement")
        << TAbsences{absence(day(2023, 2, 1), day(2023, 2, 2), 2, u"Y"_s, u"R"_s)} << longAgo << 0.0 << yearEnd
        << 20.0 << 0.0 << 0.0 << 0.0 << 20.0 << 20.0;
    // Only 2023 is in the data; the absence that straddles 31 December is left out rather than
    // split between the years.
    QTest::newRow("absence across the year end counts in neither year")
        << TAbsences{absence(day(2023, 12, 28), day(2024, 1, 3), 4)} << longAgo << 0.0 << yearEnd << 20.0 << 0.0
        << 0.0 << 0.0 << 20.0 << 20.0;
}

void tst_TBalanceEngine::oneYear()
{
    QFETCH(TAbsences, absences);
    QFETCH(double, empStart);
    QFETCH(double, empEnd);
    QFETCH(double, asOf);
    QFETCH(double, annual);
    QFETCH(double, otherNeg);
    QFETCH(double, planned);
    QFETCH(double, otherPos);
    QFETCH(double, totPos);
    QFETCH(double, remaining);

    TBalanceData data = baseData();
    // With 2023 the only year, there is no earlier year to carry leave from, so CARRYFWD is always
    // 0 in these rows.
    data.years = {year(2023)};
    data.absences = absences;
    // The test rows use 0 for "no leaving date"; the request needs std::nullopt instead.
    const std::optional<double> end = empEnd > 0 ? std::optional<double>(empEnd) : std::nullopt;
    const TAbsenceSummary s = calculate(request(2023, asOf, empStart, end), data);
    QCOMPARE(s.ANNUAL, annual);
    QCOMPARE(s.OTHERNEG, otherNeg);
    QCOMPARE(s.OTHERNEG_HRS, otherNeg * 450);
    QCOMPARE(s.PLANNED, planned);
    QCOMPARE(s.PLANNED_HRS, planned * 450);
    QCOMPARE(s.TAKEN, otherNeg + planned);
    QCOMPARE(s.OTHERPOS, otherPos);
    QCOMPARE(s.CARRYFWD, 0.0);
    QCOMPARE(s.TOTPOS, totPos);
    QCOMPARE(s.REMAINING, remaining);
    QCOMPARE(s.YearStart, day(2023, 1, 1));
    QCOMPARE(s.YearEnd, day(2023, 12, 31));
    QCOMPARE(s.AsOf, asOf);
}

void tst_TBalanceEngine::categoryTotals()
{
    TBalanceData data = baseData();
    data.years = {year(2023)};
    // The link codes send days to category totals. US goes to UNSICK_TAKEN (2 + 1: the day with
    // deduction R is included, the day with status R is not). CS goes to CERTSICK, EX to
    // EXAM_STUDY and OP to OTHER_PLANABLE. Only the two D-coded absences reduce the balance:
    // OTHERNEG = 1 + 1.5 = 2.5, so REMAINING = 20 − 2.5 = 17.5.
    data.absences = {absence(day(2023, 1, 10), day(2023, 1, 11), 2, u"Y"_s, QString(), u"US"_s),
                     absence(day(2023, 2, 10), day(2023, 2, 10), 1, u"Y"_s, u"R"_s, u"US"_s),
                     absence(day(2023, 2, 20), day(2023, 2, 20), 1, u"R"_s, QString(), u"US"_s),
                     absence(day(2023, 3, 6), day(2023, 3, 9), 4, u"Y"_s, QString(), u"CS"_s),
                     absence(day(2023, 4, 3), day(2023, 4, 3), 1, u"Y"_s, u"D"_s, u"EX"_s),
                     absence(day(2023, 5, 2), day(2023, 5, 3), 1.5, u"Y"_s, u"D"_s, u"OP"_s)};
    const TAbsenceSummary s = calculate(request(2023, day(2023, 12, 31), day(2015, 1, 1)), data);
    // UNSICK comes from the grade's 3 days; all 3 are taken, so none remain.
    QCOMPARE(s.UNSICK, 3.0);
    QCOMPARE(s.UNSICK_TAKEN, 3.0);
    QCOMPARE(s.UNSICKHRS_TAKEN, 1350.0);
    QCOMPARE(s.UNSICK_REMAINING, 0.0);
    QCOMPARE(s.UNSICK_REMAINING_HRS, 0.0);
    QCOMPARE(s.CERTSICK, 4.0);
    QCOMPARE(s.CERTSICKHRS, 1800.0);
    QCOMPARE(s.EXAM_STUDY, 1.0);
    QCOMPARE(s.OTHER_PLANABLE, 1.5);
    QCOMPARE(s.OTHER_PLANABLE_HRS, 675.0);
    QCOMPARE(s.OTHERNEG, 2.5);
    QCOMPARE(s.REMAINING, 17.5);
    QCOMPARE(s.REMAINING_HRS, 7875.0);
}

void tst_TBalanceEngine::carryForward_data()
{
    QTest::addColumn<double>("taken2022");
    QTest::addColumn<double>("carried");
    QTest::addColumn<double>("remaining2023");
    // The 2022 remainder is 20 minus the days taken. A positive remainder is capped at the grade's
    // 5, a negative one passes through unchanged, and REMAINING for 2023 is 20 plus what was
    // carried.
    QTest::newRow("remainder 7 capped at 5") << 13.0 << 5.0 << 25.0;
    QTest::newRow("remainder 3 under the cap") << 17.0 << 3.0 << 23.0;
    QTest::newRow("remainder -2 carried as it is") << 22.0 << -2.0 << 18.0;
}

void tst_TBalanceEngine::carryForward()
{
    QFETCH(double, taken2022);
    QFETCH(double, carried);
    QFETCH(double, remaining2023);
    TBalanceData data = baseData();
    // The employee starts on 1 January 2022 and the request is for 2023, so 2022 is worked out
    // first. 2024 lies after the requested year and gets no row.
    data.absences = {absence(day(2022, 3, 1), day(2022, 3, 31), taken2022)};
    const TBalanceOutcome outcome =
        TBalanceEngine().Calculate_Absence_Full(request(2023, day(2023, 12, 31), day(2022, 1, 1)), data);
    QVERIFY(outcome.Ok());
    const TAbsenceSummary& s = *outcome.summary;
    QCOMPARE(s.CARRYFWD, carried);
    QCOMPARE(s.CFHRS, carried * 450);
    QCOMPARE(s.REMAINING, remaining2023);
    QCOMPARE(s.REMAINING_HRS, remaining2023 * 450);
    QCOMPARE(s.TOTPOS, remaining2023);
    // Both years are cached, the first bringing nothing in.
    QCOMPARE(outcome.cacheWrites.size(), 2);
    QCOMPARE(outcome.cacheWrites[0].row.START_DATE, day(2022, 1, 1));
    QCOMPARE(outcome.cacheWrites[0].row.CARRYFWD, 0.0);
    QCOMPARE(outcome.cacheWrites[0].row.OTHERNEG, taken2022);
    QCOMPARE(outcome.cacheWrites[1].row.CARRYFWD, carried);
    for (const TCacheWrite& write : outcome.cacheWrites) {
        // Both rows are new and changed because no closed-year row existed beforehand.
        QVERIFY(write.isNew && write.changed && write.row.CACHED && !write.row.CLOSED);
        QCOMPARE(write.row.EMP_HID, kEmp);
        QCOMPARE(write.row.CREATED, day(2023, 12, 31));
    }
    QVERIFY(s.Cached && !s.Closed);
}

void tst_TBalanceEngine::closedYearKeepsItsCarryForward()
{
    // Taking 13 days leaves 7 (capped to 5), and taking 19 leaves 1, yet both runs must show the
    // closed row's 3.
    for (const double taken2022 : {13.0, 19.0}) {
        TBalanceData data = baseData();
        data.absences = {absence(day(2022, 3, 1), day(2022, 3, 31), taken2022)};
        TClosedYearRow closed = cachedRow2023();
        closed.CACHED = false;
        closed.CLOSED = true;
        closed.CARRYFWD = 3;
        closed.CFHRS = 1350;
        data.closedYears = {closed};
        const TBalanceOutcome outcome =
            TBalanceEngine().Calculate_Absence_Full(request(2023, day(2023, 12, 31), day(2022, 1, 1)), data);
        const TAbsenceSummary& s = *outcome.summary;
        QCOMPARE(s.CARRYFWD, 3.0);
        QCOMPARE(s.CFHRS, 1350.0);
        // 23 = 20 + 3: the closed row's carry forward is kept, but its OTHERNEG of 4 is not used,
        // since no 2023 absences reduce the balance.
        QCOMPARE(s.REMAINING, 23.0);
        QVERIFY(s.Closed && s.Cached);
        // The last write updates the existing row 900 in place rather than adding a new one.
        const TCacheWrite& write = outcome.cacheWrites.last();
        QVERIFY(!write.isNew && write.changed);
        QCOMPARE(write.row.CLOSED_YEAR_CODE, qint64(900));
        QCOMPARE(write.row.CARRYFWD, 3.0);
        QVERIFY(write.row.CLOSED && write.row.CACHED);
    }
}

void tst_TBalanceEngine::cachedYear_data()
{
    QTest::addColumn<TAbsences>("newer");
    QTest::addColumn<double>("asOf");
    QTest::addColumn<double>("expireDate");
    QTest::addColumn<bool>("fromCache");
    QTest::addColumn<double>("remaining");

    const double midYear = day(2023, 6, 30);
    // An expireDate of 0 means the cache row has no expiry. The cached figures give 20 + 2 − 4 =
    // 18.
    QTest::newRow("nothing since: cache used") << TAbsences{} << midYear << 0.0 << true << 18.0;
    // An absence that starts after the as-of date does not invalidate the cache, even though the
    // cached figure leaves it out.
    QTest::newRow("planned absence still ahead: cache used")
        << TAbsences{absence(day(2023, 8, 7), day(2023, 8, 8), 2)} << midYear << 0.0 << true << 18.0;
    // This absence ended after the cache's 1 June stamp and before the as-of date, so the year is
    // recalculated: 20 + 2 − 3 − 3 = 16.
    QTest::newRow("absence ended since: recalculated, carry forward kept")
        << TAbsences{absence(day(2023, 6, 12), day(2023, 6, 14), 3)} << midYear << 0.0 << false << 16.0;
    // This absence started after 1 June and runs past the as-of date: 20 + 2 − 3 − 7 = 12.
    QTest::newRow("absence started since: recalculated")
        << TAbsences{absence(day(2023, 6, 26), day(2023, 7, 4), 7)} << midYear << 0.0 << false << 12.0;
    // When the as-of date lies after the year's end, the cache is used even though an absence has
    // changed since it was made.
    QTest::newRow("year over: cache used")
        << TAbsences{absence(day(2023, 6, 12), day(2023, 6, 14), 3)} << day(2024, 1, 15) << 0.0 << true << 18.0;
    // An expiry date before the as-of date forces a recalculation from the stored absences alone:
    // 20 + 2 − 3 = 19.
    QTest::newRow("cache expired: recalculated") << TAbsences{} << midYear << day(2023, 6, 15) << false << 19.0;
    QTest::newRow("cache not yet expired: used") << TAbsences{} << midYear << day(2023, 7, 15) << true << 18.0;
}

void tst_TBalanceEngine::cachedYear()
{
    QFETCH(TAbsences, newer);
    QFETCH(double, asOf);
    QFETCH(double, expireDate);
    QFETCH(bool, fromCache);
    QFETCH(double, remaining);

    TBalanceData data = baseData();
    // The stored absences give 3 days taken; the cache row (made on 1 June) says 4.
    data.absences = TAbsences{absence(day(2023, 3, 1), day(2023, 3, 3), 3)} + newer;
    TClosedYearRow row = cachedRow2023();
    row.EXPIRE_DATE = expireDate;
    data.closedYears = {row};
    const TBalanceOutcome outcome = TBalanceEngine().Calculate_Absence_Full(request(2023, asOf, day(2015, 1, 1)), data);
    QVERIFY(outcome.Ok());
    const TAbsenceSummary& s = *outcome.summary;
    QCOMPARE(s.REMAINING, remaining);
    // The carry forward stays at the cache row's 2 whether or not the cache is used.
    QCOMPARE(s.CARRYFWD, 2.0);
    QVERIFY(s.Cached);
    // CREATED shows where the figures came from: the cache row's stamp, or the as-of date of a
    // fresh calculation.
    QCOMPARE(s.CREATED, fromCache ? day(2023, 6, 1) : asOf);
    // A usable cache leads to no writes; a recalculation rewrites the existing 2023 row.
    QCOMPARE(outcome.cacheWrites.isEmpty(), fromCache);
    if (!fromCache) {
        const TCacheWrite& write = outcome.cacheWrites.first();
        QVERIFY(!write.isNew && write.changed);
        QCOMPARE(write.row.CREATED, asOf);
        QCOMPARE(write.row.CARRYFWD, 2.0);
    }
}

void tst_TBalanceEngine::cacheSwitchedOff()
{
    TBalanceData data = baseData();
    data.years = {year(2023)};
    data.absences = {absence(day(2023, 3, 1), day(2023, 3, 3), 3)};
    data.closedYears = {cachedRow2023()};
    TBalanceRequest r = request(2023, day(2023, 6, 30), day(2015, 1, 1));
    // With caching off, the cache row is ignored entirely: nothing is written, nothing is carried
    // from it, and REMAINING is 20 − 3 = 17.
    r.allowCachedAbs = false;
    const TBalanceOutcome outcome = TBalanceEngine().Calculate_Absence_Full(r, data);
    QVERIFY(outcome.cacheWrites.isEmpty());
    QCOMPARE(outcome.summary->REMAINING, 17.0);
    QCOMPARE(outcome.summary->CARRYFWD, 0.0);
    QVERIFY(!outcome.summary->Cached);
}

void tst_TBalanceEngine::closeModeClosesYearsThatAreOver()
{
    TBalanceData data = baseData();
    TBalanceRequest r = request(2023, day(2023, 12, 31), day(2022, 1, 1));
    // closeMode 1 closes each year that is already over at serverNow. The added 0.4 is a fraction
    // of a day, as a clock reading would carry.
    r.closeMode = 1;
    r.serverNow = day(2024, 1, 15) + 0.4;
    TBalanceOutcome outcome = TBalanceEngine().Calculate_Absence_Full(r, data);
    QVERIFY(outcome.cacheWrites[0].row.CLOSED && outcome.cacheWrites[1].row.CLOSED);
    QVERIFY(outcome.summary->Closed);

    // On 20 December 2023 only 2022 is over, so the 2023 row stays open and the summary is not
    // closed.
    r.serverNow = day(2023, 12, 20);
    outcome = TBalanceEngine().Calculate_Absence_Full(r, data);
    QVERIFY(outcome.cacheWrites[0].row.CLOSED);
    QVERIFY(!outcome.cacheWrites[1].row.CLOSED);
    QVERIFY(!outcome.summary->Closed);
}

void tst_TBalanceEngine::anniversaryYears()
{
    // Each year runs from its start to the day before the next anniversary; after a 29 February
    // start, later years begin on 1 March. The list ends with the year that contains the second
    // date, so 1 March 2023 gives four years and 28 February 2023 gives three.
    const QList<TLeaveYear> years = TBalanceEngine::AnniversaryYears(day(2020, 2, 29), day(2023, 3, 1));
    QCOMPARE(years.size(), 4);
    QCOMPARE(years[0].YEAR_START, day(2020, 2, 29));
    QCOMPARE(years[0].YEAR_END, day(2021, 2, 28));
    QCOMPARE(years[1].YEAR_START, day(2021, 3, 1));
    QCOMPARE(years[1].YEAR_END, day(2022, 2, 28));
    QCOMPARE(years[3].YEAR_START, day(2023, 3, 1));
    QCOMPARE(years[3].YEAR_END, day(2024, 2, 29));
    // Years the engine generates have no stored code, so they carry -1.
    QCOMPARE(years[3].YEAR_CODE, qint64(-1));
    QCOMPARE(TBalanceEngine::AnniversaryYears(day(2020, 2, 29), day(2023, 2, 28)).size(), 3);
}

void tst_TBalanceEngine::anniversaryEmployee()
{
    TBalanceData data = baseData();
    // With the calendar years removed and anniversaryYears set, the engine builds its own years
    // from the 29 February 2020 start.
    data.years.clear();
    // The last day of the first year, 28 February 2021, belongs to it.
    data.absences = {absence(day(2021, 2, 28), day(2021, 2, 28), 1)};
    TBalanceRequest r = request(2022, day(2022, 6, 30), day(2020, 2, 29));
    r.anniversaryYears = true;
    r.yearStart = day(2022, 3, 1);
    r.yearEnd = day(2023, 2, 28);
    const TBalanceOutcome outcome = TBalanceEngine().Calculate_Absence_Full(r, data);
    const TAbsenceSummary& s = *outcome.summary;
    QCOMPARE(s.YearStart, day(2022, 3, 1));
    QCOMPARE(s.YearEnd, day(2023, 2, 28));
    // Year 1 leaves 20 − 1 = 19, capped to 5. Year 2 leaves 25, capped to 5 again. So year 3 has
    // 20 + 5 = 25.
    QCOMPARE(s.ANNUAL, 20.0);
    QCOMPARE(s.CARRYFWD, 5.0);
    QCOMPARE(s.REMAINING, 25.0);
    QCOMPARE(outcome.cacheWrites.size(), 3);
    QCOMPARE(outcome.cacheWrites[0].row.END_DATE, day(2021, 2, 28));
    QCOMPARE(outcome.cacheWrites[0].row.ANNUAL, 20.0);
    QCOMPARE(outcome.cacheWrites[0].row.OTHERNEG, 1.0);

    // On its first day the new year is already the one calculated.
    r.asOf = day(2022, 3, 1);
    QCOMPARE(calculate(r, data).YearStart, day(2022, 3, 1));
}

void tst_TBalanceEngine::leaverAfterLeaving()
{
    TBalanceData data = baseData();
    const double left = day(2023, 6, 30);
    TBalanceRequest r = request(2024, day(2024, 6, 30), day(2020, 1, 1), left);
    TBalanceOutcome outcome = TBalanceEngine().Calculate_Absence_Full(r, data);
    QVERIFY(outcome.Ok());
    // A requested year that starts after the leaving date is not an error, but it gives no
    // summary.
    QVERIFY(!outcome.summary);

    r = request(2023, day(2023, 12, 31), day(2020, 1, 1), left);
    const TAbsenceSummary s = calculate(r, data);
    // 2022 has no earlier year in the data and nothing taken, so its 20 days are capped to 5. 2023
    // is cut off at 30 June, keeping 181 days: 9.9178 + 5 rounds to 14.92.
    QCOMPARE(s.ANNUAL, 20.0 / 365 * 181);
    QCOMPARE(s.CARRYFWD, 5.0);
    QCOMPARE(s.REMAINING, 14.92);
}

void tst_TBalanceEngine::gradeMissingStopsTheCalculation()
{
    TBalanceData data = baseData();
    data.grades.clear();
    const TBalanceOutcome outcome =
        TBalanceEngine().Calculate_Absence_Full(request(2023, day(2023, 12, 31), day(2015, 1, 1)), data);
    // An error is a numeric code and a message joined by "|"; this lookup failure stops the
    // calculation, and no summary is produced.
    QCOMPARE(outcome.error, u"100030|Get_Entitlement_Detail_Summary - Grade wasn't founded!"_s);
    QVERIFY(!outcome.summary);
}

void tst_TBalanceEngine::overlappingEntitlementsAreReported()
{
    TBalanceData data = baseData();
    data.years = {year(2023)};
    TEntitlementRow first;
    first.EMPYEAR_CODE = 51;
    first.EMP_HID = kEmp;
    first.START_DATE = day(2023, 1, 1);
    first.END_DATE = day(2023, 6, 30);
    first.ANNUAL = 24;
    // Both rows give ANNUAL 24 and overlap through June. The result is a single warning, coded
    // 1000200 before the "|", and an ANNUAL of 24 that replaces the grade's 20 without being
    // counted twice.
    TEntitlementRow second = first;
    second.EMPYEAR_CODE = 52;
    second.START_DATE = day(2023, 6, 1);
    second.END_DATE = day(2023, 12, 31);
    data.entitlements = {first, second};
    const TBalanceOutcome outcome =
        TBalanceEngine().Calculate_Absence_Full(request(2023, day(2023, 12, 31), day(2015, 1, 1)), data);
    QVERIFY(outcome.Ok());
    QCOMPARE(outcome.warnings.size(), 1);
    QVERIFY(outcome.warnings.first().startsWith(u"1000200|"_s));
    QCOMPARE(outcome.summary->ANNUAL, 24.0);
}

void tst_TBalanceEngine::closeYearRows()
{
    TAbsenceSummary summary(day(2023, 6, 30), day(2023, 12, 31), day(2023, 1, 1));
    summary.ANNUAL = 20;
    summary.CARRYFWD = 4;
    // With no existing row, a new cached row is built from the summary. Its CLOSED_YEAR_CODE is -1
    // and its CREATED comes from the summary, and the summary itself is marked cached.
    TCacheWrite write = TBalanceEngine::Close_Year(std::nullopt, summary, false, kEmp);
    QVERIFY(write.isNew && write.changed);
    QCOMPARE(write.row.CLOSED_YEAR_CODE, qint64(-1));
    QCOMPARE(write.row.CARRYFWD, 4.0);
    QCOMPARE(write.row.CREATED, day(2023, 6, 30));
    QVERIFY(write.row.CACHED && !write.row.CLOSED);
    QVERIFY(summary.Cached && !summary.Closed);

    // Writing the same figures again changes nothing.
    TCacheWrite again = TBalanceEngine::Close_Year(write.row, summary, false, kEmp);
    QVERIFY(!again.isNew && !again.changed);

    // A closed row keeps its carry forward; closing never reopens.
    TClosedYearRow closed = write.row;
    closed.CLOSED = true;
    closed.CARRYFWD = 1;
    summary.CARRYFWD = 6;
    // The closing flag is false, yet the row stays closed, keeps its CARRYFWD of 1 over the
    // summary's 6, and marks the summary closed.
    const TCacheWrite kept = TBalanceEngine::Close_Year(closed, summary, false, kEmp);
    QCOMPARE(kept.row.CARRYFWD, 1.0);
    QVERIFY(kept.row.CLOSED);
    QVERIFY(summary.Closed);
}

void tst_TBalanceEngine::pluginTakesOver()
{
    // The plugin is declared before the engine, so it outlives the engine that points to it.
    TFixedPlugin plugin;
    TBalanceEngine engine;
    engine.SetPlugin(&plugin);
    TBalanceRequest r = request(2023, day(2023, 12, 31), day(2015, 1, 1));
    r.closeMode = 1;
    // With a plugin set, the engine needs no data. The plugin's summary is returned as it is, no
    // cache rows are produced even in close mode, and the request reaches the plugin with its
    // fields intact.
    const TBalanceOutcome outcome = engine.Calculate_Absence_Full(r, TBalanceData{});
    QVERIFY(outcome.Ok());
    QCOMPARE(outcome.summary->ANNUAL, 99.0);
    QVERIFY(outcome.cacheWrites.isEmpty());
    QCOMPARE(plugin.seen.closeMode, 1);
    QCOMPARE(plugin.seen.GRADE_CODE, kGrade);
}

QTEST_GUILESS_MAIN(tst_TBalanceEngine)
#include "tst_TBalanceEngine.moc"
