/*
 * Checks TDurationCalc's duration arithmetic on hand-built requests, with no database. A request
 * carries start and end day serials, a working-days flag, a ratio, the employee's location code, a
 * TWorkScheme of rows of key, day count and hours with the day number the scheme starts on (1
 * Sunday, 2 Monday, as the rows use), and holiday rows for one or all locations. duration() asks
 * Get_Duration_Days and then Get_Duration_Hours for each data row; the other slots cover a missing
 * scheme, the layout Get_Scheme_Day_Hours returns and the lookup of Get_Period_Ratio.
 */
#include "TDurationCalc.h"
#include "TDaySerial.h"

#include <QTest>

using namespace Qt::StringLiterals;

using TSchemeRows = QList<TSchemeDetailRow>;
using THolidays = QList<THolidayRow>;
// Registered so QTest data columns can carry these list types.
Q_DECLARE_METATYPE(TSchemeRows)
Q_DECLARE_METATYPE(THolidays)

class tst_TDurationCalc : public QObject
{
    Q_OBJECT

private slots:
    void duration_data();
    void duration();
    void missingSchemeFailsOnlyForWorkingDays();
    void schemeDayHoursInKeyOrder();
    void periodRatio();
};

namespace {
double day(int m, int d)
{
    return TDaySerial::fromDate(QDate(2024, m, d));
}

// Monday to Friday 8 hours, weekend off, starting on Monday (EFECTIVE 2).
TSchemeRows fullTime()
{
    return {{1, 5, 8.0}, {2, 2, 0.0}};
}

// An empty location stands for a holiday of every location; a set one counts only when it equals
// the request's locCode.
THolidayRow holiday(double date, std::optional<qint64> loc)
{
    return {date, loc};
}
}

// March 2024: Monday 4 ... Friday 15 is two working weeks; Saturday 9 and Sunday 10 lie between.
void tst_TDurationCalc::duration_data()
{
    QTest::addColumn<TSchemeRows>("rows");
    QTest::addColumn<int>("efective");
    QTest::addColumn<bool>("workingDays");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<THolidays>("holidays");
    QTest::addColumn<double>("days");
    QTest::addColumn<qint64>("minutes");

    const std::optional<qint64> all;
    // Ten weekdays at 8 hours: 10 × 480 = 4800 minutes.
    QTest::newRow("two working weeks")
        << fullTime() << 2 << true << 0.0 << day(3, 4) << day(3, 15) << THolidays{} << 10.0 << qint64(4800);
    QTest::newRow("holiday of the employee's location")
        << fullTime() << 2 << true << 0.0 << day(3, 4) << day(3, 15) << THolidays{holiday(day(3, 6), 1)} << 9.0
        << qint64(4320);
    QTest::newRow("holiday of all locations")
        << fullTime() << 2 << true << 0.0 << day(3, 4) << day(3, 15) << THolidays{holiday(day(3, 6), all)} << 9.0
        << qint64(4320);
    // Location 2 differs from locCode 1, so the holiday changes nothing.
    QTest::newRow("holiday of another location")
        << fullTime() << 2 << true << 0.0 << day(3, 4) << day(3, 15) << THolidays{holiday(day(3, 6), 2)} << 10.0
        << qint64(4800);
    QTest::newRow("holiday after the absence")
        << fullTime() << 2 << true << 0.0 << day(3, 4) << day(3, 15) << THolidays{holiday(day(3, 18), 1)} << 10.0
        << qint64(4800);
    // The same date listed for location 1 and for all is taken off once, not twice.
    QTest::newRow("one holiday kept for all and for the location")
        << fullTime() << 2 << true << 0.0 << day(3, 4) << day(3, 15)
        << THolidays{holiday(day(3, 6), 1), holiday(day(3, 6), all)} << 9.0 << qint64(4320);
    // Ratio 0.5 halves the 9 days to 4.5; the minutes stay 4320 because duration() asks for hours
    // with ratio 1.
    QTest::newRow("half days: ratio applies to days only")
        << fullTime() << 2 << true << 0.5 << day(3, 4) << day(3, 15) << THolidays{holiday(day(3, 6), 1)} << 4.5
        << qint64(4320);
    // Calendar mode counts all 12 dates from 4 to 15 March, weekend included, at 480 minutes each:
    // 5760.
    QTest::newRow("calendar days")
        << fullTime() << 2 << false << 0.0 << day(3, 4) << day(3, 15) << THolidays{} << 12.0 << qint64(5760);
    QTest::newRow("calendar days with a holiday")
        << fullTime() << 2 << false << 0.0 << day(3, 4) << day(3, 15) << THolidays{holiday(day(3, 6), 1)} << 11.0
        << qint64(5280);
    // In working-days mode a Saturday holiday still takes a day and 480 minutes off: 10 becomes 9.
    QTest::newRow("holiday on a Saturday still counts")
        << fullTime() << 2 << true << 0.0 << day(3, 4) << day(3, 15) << THolidays{holiday(day(3, 9), 1)} << 9.0
        << qint64(4320);
    QTest::newRow("single day off")
        << fullTime() << 2 << true << 0.0 << day(3, 9) << day(3, 9) << THolidays{} << 0.0 << qint64(0);
    QTest::newRow("single day off that is a holiday")
        << fullTime() << 2 << true << 0.0 << day(3, 9) << day(3, 9) << THolidays{holiday(day(3, 9), 1)} << 0.0
        << qint64(0);
    QTest::newRow("week starting on Sunday")
        << TSchemeRows{{1, 1, 0.0}, {2, 5, 8.0}, {3, 1, 0.0}} << 1 << true << 0.0 << day(3, 4) << day(3, 15)
        << THolidays{} << 10.0 << qint64(4800);
    QTest::newRow("rows read in key order")
        << TSchemeRows{{7, 2, 0.0}, {3, 5, 8.0}} << 2 << true << 0.0 << day(3, 4) << day(3, 15) << THolidays{}
        << 10.0 << qint64(4800);
    // Three 4-hour days then four off: 4 to 10 March gives 3 days and 3 × 240 = 720 minutes.
    QTest::newRow("part time three mornings")
        << TSchemeRows{{1, 3, 4.0}, {2, 4, 0.0}} << 2 << true << 0.0 << day(3, 4) << day(3, 10) << THolidays{}
        << 3.0 << qint64(720);
    // The Tuesday holiday removes a full 480 minutes rather than its own 240: 720 − 480 = 240, and
    // one day less.
    QTest::newRow("part time holiday takes 8 hours")
        << TSchemeRows{{1, 3, 4.0}, {2, 4, 0.0}} << 2 << true << 0.0 << day(3, 4) << day(3, 10)
        << THolidays{holiday(day(3, 5), 1)} << 2.0 << qint64(240);
    // One 240-minute day less a 480-minute holiday is held at 0 rather than −240.
    QTest::newRow("holidays never make hours negative")
        << TSchemeRows{{1, 3, 4.0}, {2, 4, 0.0}} << 2 << true << 0.0 << day(3, 5) << day(3, 5)
        << THolidays{holiday(day(3, 5), 1)} << 0.0 << qint64(0);
    // 7.1 hours is 426 minutes, and three such days must give exactly 1278, with no loss from
    // floating-point error.
    QTest::newRow("7.1 hours three times is 1278 minutes")
        << TSchemeRows{{1, 3, 7.1}, {2, 4, 0.0}} << 2 << true << 0.0 << day(3, 4) << day(3, 6) << THolidays{}
        << 3.0 << qint64(1278);
    // N = 5: the start slot is taken modulo 5 (Monday 4 March is position 3), the walk passes all 7.
    QTest::newRow("cycle shorter than a week")
        << TSchemeRows{{1, 5, 7.5}} << 2 << true << 0.0 << day(3, 4) << day(3, 10) << THolidays{} << 5.0
        << qint64(2250);
    // N = 8: Monday 4 March is position 1; positions past slot 6 are days off, then slot 0 follows.
    QTest::newRow("scheme over seven days from position 1")
        << TSchemeRows{{1, 5, 8.0}, {2, 2, 0.0}, {3, 1, 8.0}} << 2 << true << 0.0 << day(3, 4) << day(3, 17)
        << THolidays{} << 10.0 << qint64(4800);
    // Sunday 10 March is position 7 of the eight-day cycle; the seven days to 16 March give 5
    // working days, 5 × 480 = 2400 minutes.
    QTest::newRow("scheme over seven days from position 7")
        << TSchemeRows{{1, 5, 8.0}, {2, 2, 0.0}, {3, 1, 8.0}} << 2 << true << 0.0 << day(3, 10) << day(3, 16)
        << THolidays{} << 5.0 << qint64(2400);
    // Calendar mode keeps the sign of a reversed range: 8 − 10 + 1 = −1 day, −480 minutes.
    QTest::newRow("calendar end before start stays negative")
        << fullTime() << 2 << false << 0.0 << day(3, 10) << day(3, 8) << THolidays{} << -1.0 << qint64(-480);
    // Working-days mode gives 0 for the same reversed range.
    QTest::newRow("working days end before start")
        << fullTime() << 2 << true << 0.0 << day(3, 10) << day(3, 8) << THolidays{} << 0.0 << qint64(0);
    // Fractions of a day at either end change neither count.
    QTest::newRow("time of day ignored")
        << fullTime() << 2 << true << 0.0 << day(3, 4) + 0.75 << day(3, 15) + 0.25 << THolidays{} << 10.0
        << qint64(4800);
}

// Each data row goes through both calls on one request; only the ratio is reset between them.
void tst_TDurationCalc::duration()
{
    QFETCH(TSchemeRows, rows);
    QFETCH(int, efective);
    QFETCH(bool, workingDays);
    QFETCH(double, ratio);
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(THolidays, holidays);
    QFETCH(double, days);
    QFETCH(qint64, minutes);

    TDurationRequest request;
    request.startDate = start;
    request.endDate = end;
    request.workingDays = workingDays;
    request.ratio = ratio;
    // The holiday rows' location codes are compared with this 1.
    request.locCode = 1;
    request.scheme = TWorkScheme(rows, efective);
    request.holidays = holidays;

    const TDurationResult byDays = TDurationCalc::Get_Duration_Days(request);
    QVERIFY(byDays.Ok());
    QCOMPARE(byDays.days, days);
    request.ratio = 1;
    const TDurationResult byHours = TDurationCalc::Get_Duration_Hours(request);
    QVERIFY(byHours.Ok());
    QCOMPARE(byHours.minutes, minutes);
}

// A default request has no scheme rows. In working-days mode both calls fail, the days call with
// error 1000569 and 0 days, the hours call with a different error; calendar mode needs no scheme
// and still gives 12 days and 5760 minutes.
void tst_TDurationCalc::missingSchemeFailsOnlyForWorkingDays()
{
    TDurationRequest request;
    request.startDate = day(3, 4);
    request.endDate = day(3, 15);
    request.workingDays = true;

    const TDurationResult days = TDurationCalc::Get_Duration_Days(request);
    QCOMPARE(days.days, 0.0);
    QVERIFY(days.error.startsWith(u"1000569|System can not calculate the duration. Please check that this "
                                  u"employee's Grade has a work scheme associated with it.\n"_s));
    const TDurationResult hours = TDurationCalc::Get_Duration_Hours(request);
    QVERIFY(!hours.Ok());
    QVERIFY(!hours.error.startsWith(u"1000569|"_s));

    request.workingDays = false;
    QCOMPARE(TDurationCalc::Get_Duration_Days(request).days, 12.0);
    QCOMPARE(TDurationCalc::Get_Duration_Hours(request).minutes, qint64(5760));
}

void tst_TDurationCalc::schemeDayHoursInKeyOrder()
{
    // Slots 0 to 6 hold each day's hours in key order, key 10 before key 20 whatever the list
    // order, and slot 7 holds the start day number as a double; a three-day scheme is padded with
    // 0.0 up to slot 6.
    const TWorkScheme scheme({{20, 2, 0.0}, {10, 5, 7.5}}, 2);
    const std::array<double, 8> expected{7.5, 7.5, 7.5, 7.5, 7.5, 0.0, 0.0, 2.0};
    QCOMPARE(TDurationCalc::Get_Scheme_Day_Hours(scheme), expected);
    const TWorkScheme shortScheme({{1, 3, 6.0}}, 4);
    const std::array<double, 8> padded{6.0, 6.0, 6.0, 0.0, 0.0, 0.0, 0.0, 4.0};
    QCOMPARE(TDurationCalc::Get_Scheme_Day_Hours(shortScheme), padded);
}

void tst_TDurationCalc::periodRatio()
{
    // Each period code maps to its ratio; an unknown code gives 0, and so does code 3, which is
    // listed twice.
    const QList<TPeriodRow> periods{{1, 0.5}, {2, 0.25}, {3, 0.75}, {3, 0.5}};
    QCOMPARE(TDurationCalc::Get_Period_Ratio(periods, 1), 0.5);
    QCOMPARE(TDurationCalc::Get_Period_Ratio(periods, 2), 0.25);
    QCOMPARE(TDurationCalc::Get_Period_Ratio(periods, 9), 0.0);
    QCOMPARE(TDurationCalc::Get_Period_Ratio(periods, 3), 0.0);
}

QTEST_GUILESS_MAIN(tst_TDurationCalc)
#include "tst_TDurationCalc.moc"
