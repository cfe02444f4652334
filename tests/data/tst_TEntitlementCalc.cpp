/*
 * Checks TEntitlementCalc on hand-built TBalanceData, with no database.
 * Get_Entitlement_Detail_List lays the live grade, its history versions (linked by
 * PARENT_GRADE_CODE, closed by END_DATE) and the employee's individual entitlements over a queried
 * period, giving one row per stretch plus warnings or an error. Get_Entitlement_Detail_Summary
 * pro-rates those stretches into one set of totals. Service leave comes from per-grade steps of
 * years and days, and Get_Grades_History_Details picks the grade versions of a period.
 */
#include "TEntitlementCalc.h"
#include "TDaySerial.h"

#include <QTest>

using namespace Qt::StringLiterals;

using TEntitlements = QList<TEntitlementRow>;
using TGrades = QList<TGradeRow>;
Q_DECLARE_METATYPE(TEntitlements)
Q_DECLARE_METATYPE(TGrades)

class tst_TEntitlementCalc : public QObject
{
    Q_OBJECT

private slots:
    void stretches_data();
    void stretches();
    void gradeWithoutVersionStops();
    void serviceDays_data();
    void serviceDays();
    void serviceStepsOfEachVersion();
    void gradeVersionsOfAPeriod();
    void proRatedTotals_data();
    void proRatedTotals();
};

namespace {
// Employee and live grade codes; 7 is the number the overlap warning text shows.
constexpr qint64 kEmp = 7;
constexpr qint64 kGrade = 10;

double day(int y, int m, int d)
{
    return TDaySerial::fromDate(QDate(y, m, d));
}

QString text(double serial)
{
    return TDaySerial::toDate(serial).toString(Qt::ISODate);
}

// Handed to the calculations to write dates inside their messages as dd/MM/yyyy.
QString format(double serial)
{
    return TDaySerial::toDate(serial).toString(u"dd/MM/yyyy"_s);
}

// The tests treat the default start of 0 as a grade valid before all of 2023. The hour columns
// follow the days at 450 each: 20 → 9000, 5 → 2250, 3 → 1350.
TGradeRow liveGrade(double start = 0)
{
    TGradeRow grade;
    grade.GRADE_CODE = kGrade;
    grade.DESCRIPT = u"Clerical"_s;
    grade.ANNUAL = 20;
    grade.ANNUALHRS = 9000;
    grade.CARRYFWD = 5;
    grade.CFHRS = 2250;
    grade.UNSICK = 3;
    grade.UNSICKHRS = 1350;
    grade.START_DATE = start;
    return grade;
}

// The values before the change of 1 July 2023.
TGradeRow historyVersion()
{
    // Keeps the live default start and ends on 30 June 2023; ANNUAL 18 and CARRYFWD 4 tell its
    // stretches from the live grade's.
    TGradeRow grade = liveGrade();
    grade.GRADE_CODE = 11;
    grade.PARENT_GRADE_CODE = kGrade;
    grade.DESCRIPT = u"Clerical (old)"_s;
    grade.ANNUAL = 18;
    grade.CARRYFWD = 4;
    grade.END_DATE = day(2023, 6, 30);
    return grade;
}

// Describes itself as "Agreed <code>" and carries CARRYFWD 8; it sets no UNSICK, and the totals
// below expect such stretches to add none.
TEntitlementRow individual(qint64 code, double start, double end, double annual, qint64 emp = kEmp)
{
    TEntitlementRow row;
    row.EMPYEAR_CODE = code;
    row.EMP_HID = emp;
    row.START_DATE = start;
    row.END_DATE = end;
    row.DESCRIPT = u"Agreed %1"_s.arg(code);
    row.ANNUAL = annual;
    row.CARRYFWD = 8;
    return row;
}

// The range in the text is fixed to the queried 2023 period; only the trailing cursor date varies.
QString overlapWarning(double cursor)
{
    return u"1000200|Get_Entitlement_Detail_List has failed!\nAn Individual entitlement for the user (7) is "
           u"overlapped! (01/01/2023-31/12/2023) / "_s
        + format(cursor);
}

// Fields in order: employee, grade, employment start, period start, period end; the employment
// start sets the years of service.
TEntitlementQuery year2023(double empStart = day(2015, 1, 1))
{
    return {kEmp, kGrade, empStart, day(2023, 1, 1), day(2023, 12, 31)};
}

// One line per stretch as start|end|EMPYEAR_CODE|ANNUAL|DESCRIPT; grade-derived stretches show
// code -1 and "<year> (<first month> - <last month>) derived from <grade name>".
QStringList describe(const QList<TEntitlementRow>& rows)
{
    QStringList lines;
    for (const TEntitlementRow& row : rows)
        lines << u"%1|%2|%3|%4|%5"_s.arg(text(row.START_DATE), text(row.END_DATE)).arg(row.EMPYEAR_CODE).arg(row.ANNUAL)
                     .arg(row.DESCRIPT);
    return lines;
}
}

void tst_TEntitlementCalc::stretches_data()
{
    QTest::addColumn<TGrades>("grades");
    QTest::addColumn<TEntitlements>("entitlements");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("warnings");

    const TGrades plain{liveGrade()};
    const TGrades changed{liveGrade(day(2023, 7, 1)), historyVersion()};
    QTest::newRow("grade only") << plain << TEntitlements{}
                                << QStringList{u"2023-01-01|2023-12-31|-1|20|2023 (1 - 12) derived from Clerical"_s}
                                << QStringList{};
    QTest::newRow("grade changed in mid-year")
        << changed << TEntitlements{}
        << QStringList{u"2023-01-01|2023-06-30|-1|18|2023 (1 - 6) derived from Clerical (old)"_s,
                       u"2023-07-01|2023-12-31|-1|20|2023 (7 - 12) derived from Clerical"_s}
        << QStringList{};
    // An entitlement inside the year splits the grade into the parts before and after it:
    // January–March, April–September, October–December.
    QTest::newRow("individual entitlement inside the year")
        << plain << TEntitlements{individual(50, day(2023, 4, 1), day(2023, 9, 30), 30)}
        << QStringList{u"2023-01-01|2023-03-31|-1|20|2023 (1 - 3) derived from Clerical"_s,
                       u"2023-04-01|2023-09-30|50|30|Agreed 50"_s,
                       u"2023-10-01|2023-12-31|-1|20|2023 (10 - 12) derived from Clerical"_s}
        << QStringList{};
    // Stretches are clipped to the period: a December 2022 start shows as 1 January, and in the
    // next row a March 2024 end shows as 31 December.
    QTest::newRow("individual entitlement from before the year")
        << plain << TEntitlements{individual(50, day(2022, 12, 1), day(2023, 3, 31), 30)}
        << QStringList{u"2023-01-01|2023-03-31|50|30|Agreed 50"_s,
                       u"2023-04-01|2023-12-31|-1|20|2023 (4 - 12) derived from Clerical"_s}
        << QStringList{};
    QTest::newRow("individual entitlement beyond the year")
        << plain << TEntitlements{individual(50, day(2023, 10, 1), day(2024, 3, 31), 30)}
        << QStringList{u"2023-01-01|2023-09-30|-1|20|2023 (1 - 9) derived from Clerical"_s,
                       u"2023-10-01|2023-12-31|50|30|Agreed 50"_s}
        << QStringList{};
    // The grade stretch ends on 30 December, yet its description still names months 1 - 12.
    QTest::newRow("individual entitlement from the last day")
        << plain << TEntitlements{individual(50, day(2023, 12, 31), day(2024, 1, 31), 30)}
        << QStringList{u"2023-01-01|2023-12-30|-1|20|2023 (1 - 12) derived from Clerical"_s,
                       u"2023-12-31|2023-12-31|50|30|Agreed 50"_s}
        << QStringList{};
    // Given out of order, the entitlements come out sorted by start and together fill the year,
    // leaving no grade stretch.
    QTest::newRow("adjacent individual entitlements")
        << plain
        << TEntitlements{individual(51, day(2023, 4, 1), day(2023, 12, 31), 25),
                         individual(50, day(2023, 1, 1), day(2023, 3, 31), 30)}
        << QStringList{u"2023-01-01|2023-03-31|50|30|Agreed 50"_s, u"2023-04-01|2023-12-31|51|25|Agreed 51"_s}
        << QStringList{};
    // The later overlapping entitlement is cut to start on 1 July, after the earlier one ends, and
    // a warning names that date.
    QTest::newRow("overlapping individual entitlements")
        << plain
        << TEntitlements{individual(51, day(2023, 1, 1), day(2023, 6, 30), 24),
                         individual(52, day(2023, 6, 1), day(2023, 8, 31), 36)}
        << QStringList{u"2023-01-01|2023-06-30|51|24|Agreed 51"_s, u"2023-07-01|2023-08-31|52|36|Agreed 52"_s,
                       u"2023-09-01|2023-12-31|-1|20|2023 (9 - 12) derived from Clerical"_s}
        << QStringList{overlapWarning(day(2023, 7, 1))};
    // An entitlement wholly inside another is dropped; the warning names 1 July, the day after the
    // outer one ends.
    QTest::newRow("individual entitlement inside another")
        << plain
        << TEntitlements{individual(51, day(2023, 1, 1), day(2023, 6, 30), 24),
                         individual(53, day(2023, 2, 1), day(2023, 2, 28), 36)}
        << QStringList{u"2023-01-01|2023-06-30|51|24|Agreed 51"_s,
                       u"2023-07-01|2023-12-31|-1|20|2023 (7 - 12) derived from Clerical"_s}
        << QStringList{overlapWarning(day(2023, 7, 1))};
    // Rows of employee 8 are ignored when querying employee 7.
    QTest::newRow("another employee's entitlement")
        << plain << TEntitlements{individual(50, day(2023, 4, 1), day(2023, 9, 30), 30, 8)}
        << QStringList{u"2023-01-01|2023-12-31|-1|20|2023 (1 - 12) derived from Clerical"_s} << QStringList{};
    // The entitlement takes June and July out of both grade versions: the old one keeps January to
    // May, the live one August to December.
    QTest::newRow("grade change around an individual entitlement")
        << changed << TEntitlements{individual(50, day(2023, 6, 1), day(2023, 7, 31), 30)}
        << QStringList{u"2023-01-01|2023-05-31|-1|18|2023 (1 - 5) derived from Clerical (old)"_s,
                       u"2023-06-01|2023-07-31|50|30|Agreed 50"_s,
                       u"2023-08-01|2023-12-31|-1|20|2023 (8 - 12) derived from Clerical"_s}
        << QStringList{};
}

void tst_TEntitlementCalc::stretches()
{
    QFETCH(TGrades, grades);
    QFETCH(TEntitlements, entitlements);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, warnings);
    TBalanceData data;
    data.grades = grades;
    data.entitlements = entitlements;
    const TEntitlementList list = TEntitlementCalc::Get_Entitlement_Detail_List(data, year2023(), format);
    // The error must be empty before stretches and warnings are compared line by line.
    QCOMPARE(list.error, QString());
    QCOMPARE(describe(list.rows), expected);
    QCOMPARE(list.warnings, warnings);
}

void tst_TEntitlementCalc::gradeWithoutVersionStops()
{
    TBalanceData data;
    TEntitlementList list = TEntitlementCalc::Get_Entitlement_Detail_List(data, year2023(), format);
    // With no grade rows at all the call stops with error 100030 and no stretches.
    QCOMPARE(list.error, u"100030|Get_Entitlement_Detail_Summary - Grade wasn't founded!"_s);
    QVERIFY(list.rows.isEmpty());

    // The live grade starts after the gap before an individual entitlement: nothing covers the gap.
    data.grades = {liveGrade(day(2023, 5, 1))};
    data.entitlements = {individual(50, day(2023, 4, 1), day(2023, 12, 31), 30)};
    list = TEntitlementCalc::Get_Entitlement_Detail_List(data, year2023(), format);
    QCOMPARE(list.error, TEntitlementCalc::GradeMissingError());
}

void tst_TEntitlementCalc::serviceDays_data()
{
    QTest::addColumn<int>("years");
    QTest::addColumn<double>("leave");
    QTest::addColumn<int>("step");
    QTest::newRow("before the first step") << 1 << 0.0 << 0;
    QTest::newRow("on the first step") << 2 << 1.0 << 2;
    QTest::newRow("between steps") << 4 << 1.0 << 2;
    QTest::newRow("past the last step") << 30 << 3.0 << 5;
}

void tst_TEntitlementCalc::serviceDays()
{
    QFETCH(int, years);
    QFETCH(double, leave);
    QFETCH(int, step);
    // Grade 99's step is ignored; for grade 10 the highest step whose years do not exceed the
    // given years wins, whatever the list order: 4 years gives step 2 with 1 day, 30 gives step 5
    // with 3, and 1 gives step 0 with 0.
    const QList<TServiceStep> steps{{kGrade, 5, 3.0}, {kGrade, 2, 1.0}, {99, 1, 7.0}};
    const TServiceDays found = TEntitlementCalc::Get_Service_days(steps, kGrade, years);
    QCOMPARE(found.SERV_LEAVE, leave);
    QCOMPARE(found.YEARS, step);
}

void tst_TEntitlementCalc::serviceStepsOfEachVersion()
{
    TBalanceData data;
    data.grades = {liveGrade(day(2023, 7, 1)), historyVersion()};
    // Each version reads the steps under its own code: version 11 has only the 2-year step, live
    // grade 10 has steps of 2 and 5 years.
    data.serviceSteps = {{kGrade, 2, 1.0}, {kGrade, 5, 3.0}, {11, 2, 1.0}};
    // Started 31 December 2018: 2023 - 2018 = 5 calendar years, though not 5 completed ones at the start.
    const TEntitlementList list =
        TEntitlementCalc::Get_Entitlement_Detail_List(data, year2023(day(2018, 12, 31)), format);
    QCOMPARE(list.rows.size(), 2);
    QCOMPARE(list.rows[0].SERV_DAYS, 1.0);
    QCOMPARE(list.rows[0].SERV_HOURS, 1.0);
    // EXPIRE_DATE equals the employment start moved on by the step's years: 31 December 2018 + 2 =
    // 31 December 2020 here, and + 5 = 31 December 2023 for the live grade.
    QCOMPARE(list.rows[0].EXPIRE_DATE, day(2020, 12, 31));
    QCOMPARE(list.rows[1].SERV_DAYS, 3.0);
    QCOMPARE(list.rows[1].EXPIRE_DATE, day(2023, 12, 31));

    const TEntitlementTotals totals =
        TEntitlementCalc::Get_Entitlement_Detail_Summary(data, year2023(day(2018, 12, 31)), day(2023, 1, 1),
                                                         day(2023, 12, 31), format);
    // Summing pro-rates SERV_DAYS by days in the year, 1 × 181/365 for January–June plus 3 ×
    // 184/365 for July–December, and the totals carry no EXPIRE_DATE.
    QCOMPARE(totals.totals.SERV_DAYS, 1.0 / 365 * 181 + 3.0 / 365 * 184);
    QCOMPARE(totals.totals.EXPIRE_DATE, 0.0);
}

void tst_TEntitlementCalc::gradeVersionsOfAPeriod()
{
    TGradeRow older = historyVersion();
    older.GRADE_CODE = 12;
    older.END_DATE = day(2022, 12, 31);
    const QList<TGradeRow> grades{liveGrade(day(2023, 7, 1)), historyVersion(), older};
    // Collects the codes Get_Grades_History_Details returns for grade 10 over a period.
    auto codes = [&](double start, double end) {
        QList<qint64> found;
        for (const TGradeRow& grade : TEntitlementCalc::Get_Grades_History_Details(grades, kGrade, start, end))
            found << grade.GRADE_CODE;
        return found;
    };
    // A version counts only when it overlaps the period: 12, ending 31 December 2022, falls
    // outside 2023; the live grade from 1 July falls outside January–June; 11, ending 30 June
    // 2023, falls outside July–December; mid-2022 gets both history versions but not the live
    // grade.
    QCOMPARE(codes(day(2023, 1, 1), day(2023, 12, 31)), (QList<qint64>{11, 10}));
    QCOMPARE(codes(day(2023, 1, 1), day(2023, 6, 30)), (QList<qint64>{11}));
    QCOMPARE(codes(day(2023, 7, 1), day(2023, 12, 31)), (QList<qint64>{10}));
    QCOMPARE(codes(day(2022, 6, 1), day(2022, 12, 31)), (QList<qint64>{11, 12}));
}

void tst_TEntitlementCalc::proRatedTotals_data()
{
    QTest::addColumn<TGrades>("grades");
    QTest::addColumn<TEntitlements>("entitlements");
    QTest::addColumn<double>("periodStart");
    QTest::addColumn<double>("periodEnd");
    QTest::addColumn<double>("annual");
    QTest::addColumn<double>("unsick");
    QTest::addColumn<double>("maxCarry");

    // Totals pro-rate each stretch by its days over 365, while CARRYFWD takes the largest value
    // among the stretches.
    QTest::newRow("full year") << TGrades{liveGrade()} << TEntitlements{} << day(2023, 1, 1) << day(2023, 12, 31)
                               << 20.0 << 3.0 << 5.0;
    // 183 days of 365 remain from 2 July.
    QTest::newRow("starter on day 183") << TGrades{liveGrade()} << TEntitlements{} << day(2023, 7, 2)
                                        << day(2023, 12, 31) << 20.0 / 365 * 183 << 3.0 / 365 * 183 << 5.0;
    QTest::newRow("leaver on 30 June") << TGrades{liveGrade()} << TEntitlements{} << day(2023, 1, 1)
                                       << day(2023, 6, 30) << 20.0 / 365 * 181 << 3.0 / 365 * 181 << 5.0;
    // 181 days at the old 18 and 184 at 20; UNSICK is 3 in both versions, and CARRYFWD stays 5
    // though the old version has 4.
    QTest::newRow("grade changed in mid-year")
        << TGrades{liveGrade(day(2023, 7, 1)), historyVersion()} << TEntitlements{} << day(2023, 1, 1)
        << day(2023, 12, 31) << 18.0 / 365 * 181 + 20.0 / 365 * 184 << 3.0 / 365 * 181 + 3.0 / 365 * 184 << 5.0;
    // 90 + 183 + 92 = 365 days; the individual stretch adds to ANNUAL only, not to UNSICK.
    QTest::newRow("individual entitlement for part of the year")
        << TGrades{liveGrade()} << TEntitlements{individual(50, day(2023, 4, 1), day(2023, 9, 30), 30)}
        << day(2023, 1, 1) << day(2023, 12, 31) << 20.0 / 365 * 90 + 30.0 / 365 * 183 + 20.0 / 365 * 92
        << 3.0 / 365 * 90 + 3.0 / 365 * 92 << 5.0;
    // The entitlement runs past the year, so only its 92 days count; its CARRYFWD 8 beats the
    // grade's 5.
    QTest::newRow("individual entitlement to the year end")
        << TGrades{liveGrade()} << TEntitlements{individual(50, day(2023, 10, 1), day(2024, 3, 31), 30)}
        << day(2023, 1, 1) << day(2023, 12, 31) << 20.0 / 365 * 273 + 30.0 / 365 * 92 << 3.0 / 365 * 273 << 8.0;
    // An end before the start gives 0 for every total, CARRYFWD included.
    QTest::newRow("no days") << TGrades{liveGrade()} << TEntitlements{} << day(2023, 7, 2) << day(2023, 7, 1) << 0.0
                             << 0.0 << 0.0;
}

void tst_TEntitlementCalc::proRatedTotals()
{
    QFETCH(TGrades, grades);
    QFETCH(TEntitlements, entitlements);
    QFETCH(double, periodStart);
    QFETCH(double, periodEnd);
    QFETCH(double, annual);
    QFETCH(double, unsick);
    QFETCH(double, maxCarry);
    TBalanceData data;
    data.grades = grades;
    data.entitlements = entitlements;
    const TEntitlementQuery query{kEmp, kGrade, day(2015, 1, 1), periodStart, periodEnd};
    // The year bounds are passed apart from the query's own period start and end.
    const TEntitlementTotals totals =
        TEntitlementCalc::Get_Entitlement_Detail_Summary(data, query, day(2023, 1, 1), day(2023, 12, 31), format);
    QCOMPARE(totals.error, QString());
    QCOMPARE(totals.totals.ANNUAL, annual);
    QCOMPARE(totals.totals.UNSICK, unsick);
    QCOMPARE(totals.totals.CARRYFWD, maxCarry);
}

QTEST_GUILESS_MAIN(tst_TEntitlementCalc)
#include "tst_TEntitlementCalc.moc"
