/*
 * Tests DateFunctions on day serials built from QDate through TDaySerial, along with minute and
 * hour text conversion and decimal rounding. Each check is a data table plus a checker, and serial
 * is their one shared helper. Two loops cover whole ranges: every minute count from -1500 to 1500
 * must survive a round trip through text, and each day from 1995 to 2035 must agree with QDate on
 * ISO week, week bounds and day numbering.
 */
#include "DateFunctions.h"
#include "TDaySerial.h"

#include <QTest>

using namespace DateFunctions;
using namespace Qt::StringLiterals;

class tst_DateFunctions : public QObject
{
    Q_OBJECT

private slots:
    void minutesToHrs_data();
    void minutesToHrs();
    void minutesToHrsText_data();
    void minutesToHrsText();
    void hrsToMinutes_data();
    void hrsToMinutes();
    void minutesRoundTrip();
    void roundDecimals_data();
    void roundDecimals();
    void weekNumber_data();
    void weekNumber();
    void weeksAgreeWithIsoOverThirtyYears();
    void mondayAndSunday_data();
    void mondayAndSunday();
    void monthHelpers_data();
    void monthHelpers();
    void weekOfMonth_data();
    void weekOfMonth();
    void anniversaryYearEnd_data();
    void anniversaryYearEnd();
    void lengthOfService_data();
    void lengthOfService();
};

static double serial(int y, int m, int d)
{
    // Turns a calendar date into the serial the functions take; a time of day can be added as a
    // fraction, as one of the Monday and Sunday rows does.
    return TDaySerial::fromDate(QDate(y, m, d));
}

void tst_DateFunctions::minutesToHrs_data()
{
    QTest::addColumn<qint64>("minutes");
    QTest::addColumn<QString>("text");
    // Hours get at least two digits and can go past 99, so 6000 minutes is 100:00. A negative
    // count puts the sign in front even when the hours are zero, so -30 gives -00:30.
    QTest::newRow("seven and a half hours") << qint64(450) << u"07:30"_s;
    QTest::newRow("zero") << qint64(0) << u"00:00"_s;
    QTest::newRow("under an hour") << qint64(59) << u"00:59"_s;
    QTest::newRow("over a hundred hours") << qint64(6000) << u"100:00"_s;
    QTest::newRow("minus ninety") << qint64(-90) << u"-01:30"_s;
    QTest::newRow("minus half an hour keeps its sign") << qint64(-30) << u"-00:30"_s;
}

void tst_DateFunctions::minutesToHrs()
{
    QFETCH(qint64, minutes);
    QFETCH(QString, text);
    QCOMPARE(MinutesToHRS(minutes), text);
}

void tst_DateFunctions::minutesToHrsText_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    // Empty text counts as zero with no error. A fraction is cut off rather than rounded, so 450.9
    // gives 07:30. Text that is not a number gives 00:00 and fills the error string.
    QTest::newRow("empty") << QString() << u"00:00"_s << QString();
    QTest::newRow("whole minutes") << u"450"_s << u"07:30"_s << QString();
    QTest::newRow("fraction truncated") << u"450.9"_s << u"07:30"_s << QString();
    QTest::newRow("negative") << u"-90"_s << u"-01:30"_s << QString();
    QTest::newRow("not a number") << u"abc"_s << u"00:00"_s
                                  << u"Error in MinutesToHRS(StrToFloat) : value(abc)"_s;
}

void tst_DateFunctions::minutesToHrsText()
{
    QFETCH(QString, input);
    QFETCH(QString, text);
    QFETCH(QString, error);
    QString reported;
    QCOMPARE(MinutesToHRS(input, &reported), text);
    QCOMPARE(reported, error);
}

void tst_DateFunctions::hrsToMinutes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("minutes");
    // A bare number counts as hours, so 7 is 420 and 123 is 7380. The sign covers the whole value,
    // so -01:30 is -90. Empty text, letters, a colon with nothing after it and negative minutes
    // all give no value.
    QTest::newRow("whole hours") << u"7"_s << true << qint64(420);
    QTest::newRow("hours and minutes") << u"7:05"_s << true << qint64(425);
    QTest::newRow("padded") << u"07:30"_s << true << qint64(450);
    QTest::newRow("three digit hours") << u"123"_s << true << qint64(7380);
    QTest::newRow("negative") << u"-01:30"_s << true << qint64(-90);
    QTest::newRow("negative under an hour") << u"-00:30"_s << true << qint64(-30);
    QTest::newRow("empty") << QString() << false << qint64(0);
    QTest::newRow("letters") << u"ab"_s << false << qint64(0);
    QTest::newRow("no minutes after colon") << u"7:"_s << false << qint64(0);
    QTest::newRow("negative minutes") << u"7:-5"_s << false << qint64(0);
}

void tst_DateFunctions::hrsToMinutes()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, minutes);
    const std::optional<qint64> result = HRSToMinutes(text);
    QCOMPARE(result.has_value(), valid);
    if (valid)
        QCOMPARE(*result, minutes);
}

void tst_DateFunctions::minutesRoundTrip()
{
    // The range covers both signs and more than a day. A failed parse yields -99999, which matches
    // no minute in the range.
    for (qint64 minutes = -1500; minutes <= 1500; ++minutes)
        QCOMPARE(HRSToMinutes(MinutesToHRS(minutes)).value_or(-99999), minutes);
}

void tst_DateFunctions::roundDecimals_data()
{
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    // Ties go to the even digit and are judged on the decimal value. 2.675 is stored just below
    // its tie yet still goes to the even 2.68. 20/365*183 is about 10.027, so it rounds normally
    // to 10.03.
    QTest::newRow("tie down to even") << 2 << 0.125 << 0.12;
    QTest::newRow("tie up to even") << 2 << 0.375 << 0.38;
    QTest::newRow("decimal tie stored just below") << 2 << 2.675 << 2.68;
    QTest::newRow("decimal tie 0.155") << 2 << 0.155 << 0.16;
    QTest::newRow("negative tie") << 2 << -0.125 << -0.12;
    QTest::newRow("not a tie") << 2 << 20.0 / 365 * 183 << 10.03;
    QTest::newRow("no digits tie even") << 0 << 2.5 << 2.0;
    QTest::newRow("no digits tie odd") << 0 << 3.5 << 4.0;
    QTest::newRow("tiny negative is plain zero") << 2 << -0.001 << 0.0;
}

void tst_DateFunctions::roundDecimals()
{
    QFETCH(int, digits);
    QFETCH(double, value);
    QFETCH(double, rounded);
    const double result = RoundDecimals(digits, value);
    QCOMPARE(result, rounded);
    // A zero result must not carry a minus sign, so -0.001 rounded to two digits is plain 0, not
    // -0.
    QVERIFY(!std::signbit(result) || result != 0);
}

void tst_DateFunctions::weekNumber_data()
{
    QTest::addColumn<double>("date");
    QTest::addColumn<int>("week");
    // Weeks follow ISO 8601: they start on Monday, and week 1 holds the year's first Thursday.
    // 2020 has 53 weeks, so 1 to 3 January 2021 fall in week 53, while 30 December 2024 is already
    // week 1 of 2025.
    QTest::newRow("Thursday 31 Dec 2020") << serial(2020, 12, 31) << 53;
    QTest::newRow("Friday 1 Jan 2021 belongs to 2020") << serial(2021, 1, 1) << 53;
    QTest::newRow("Sunday 3 Jan 2021") << serial(2021, 1, 3) << 53;
    QTest::newRow("Monday 4 Jan 2021") << serial(2021, 1, 4) << 1;
    QTest::newRow("Monday 30 Dec 2024 belongs to 2025") << serial(2024, 12, 30) << 1;
    QTest::newRow("Tuesday 31 Dec 2024") << serial(2024, 12, 31) << 1;
    QTest::newRow("Thursday 1 Jan 2026") << serial(2026, 1, 1) << 1;
    QTest::newRow("Sunday 1 Jan 2023 belongs to 2022") << serial(2023, 1, 1) << 52;
    QTest::newRow("mid year") << serial(2024, 6, 15) << 24;
}

void tst_DateFunctions::weekNumber()
{
    QFETCH(double, date);
    QFETCH(int, week);
    QCOMPARE(WeekNumber(date), week);
}

void tst_DateFunctions::weeksAgreeWithIsoOverThirtyYears()
{
    for (QDate day(1995, 1, 1); day <= QDate(2035, 12, 31); day = day.addDays(1)) {
        const double s = TDaySerial::fromDate(day);
        QCOMPARE(WeekNumber(s), day.weekNumber());
        // A week runs Monday to Sunday, so its Monday lies dayOfWeek-1 days back; for a Wednesday
        // (3) that is two days.
        QCOMPARE(MondayOfWeek(s), s - (day.dayOfWeek() - 1));
        QCOMPARE(SundayOfWeek(s), s + (7 - day.dayOfWeek()));
        // DayOfWeek numbers Sunday 1 through Saturday 7, and WeekdayIndex numbers Monday 0 through
        // Sunday 6. QDate's Monday 1 therefore maps to 2, and its Sunday 7 maps to 1.
        QCOMPARE(DayOfWeek(s), day.dayOfWeek() % 7 + 1);
        QCOMPARE(WeekdayIndex(s), day.dayOfWeek() - 1);
    }
}

void tst_DateFunctions::mondayAndSunday_data()
{
    QTest::addColumn<double>("date");
    QTest::addColumn<double>("monday");
    QTest::addColumn<double>("sunday");
    QTest::newRow("a Sunday") << serial(2024, 3, 10) << serial(2024, 3, 4) << serial(2024, 3, 10);
    QTest::newRow("a Monday") << serial(2024, 3, 11) << serial(2024, 3, 11) << serial(2024, 3, 17);
    QTest::newRow("a Saturday across the year end")
        << serial(2022, 1, 1) << serial(2021, 12, 27) << serial(2022, 1, 2);
    // The 0.75 fraction is a time of day; the results are whole days, so it is dropped.
    QTest::newRow("time of day dropped") << serial(2024, 3, 13) + 0.75 << serial(2024, 3, 11) << serial(2024, 3, 17);
}

void tst_DateFunctions::mondayAndSunday()
{
    QFETCH(double, date);
    QFETCH(double, monday);
    QFETCH(double, sunday);
    QCOMPARE(MondayOfWeek(date), monday);
    QCOMPARE(SundayOfWeek(date), sunday);
}

void tst_DateFunctions::monthHelpers_data()
{
    QTest::addColumn<double>("date");
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("last");
    QTest::addColumn<int>("days");
    QTest::newRow("leap February") << serial(2024, 2, 10) << serial(2024, 2, 1) << serial(2024, 2, 29) << 29;
    QTest::newRow("common February") << serial(2023, 2, 10) << serial(2023, 2, 1) << serial(2023, 2, 28) << 28;
    // Gregorian leap rule: 1900 is divisible by 100 but not by 400, so its February has 28 days,
    // while 2000 is divisible by 400 and gets 29.
    QTest::newRow("1900 is no leap year") << serial(1900, 2, 3) << serial(1900, 2, 1) << serial(1900, 2, 28) << 28;
    QTest::newRow("2000 is a leap year") << serial(2000, 2, 3) << serial(2000, 2, 1) << serial(2000, 2, 29) << 29;
    QTest::newRow("December") << serial(2023, 12, 5) << serial(2023, 12, 1) << serial(2023, 12, 31) << 31;
    QTest::newRow("April") << serial(2023, 4, 30) << serial(2023, 4, 1) << serial(2023, 4, 30) << 30;
}

void tst_DateFunctions::monthHelpers()
{
    QFETCH(double, date);
    QFETCH(double, first);
    QFETCH(double, last);
    QFETCH(int, days);
    QCOMPARE(FirstDayOfMonth(date), first);
    QCOMPARE(LastDayOfMonth(date), last);
    QCOMPARE(DaysInMonth(YearOf(date), MonthOf(date)), days);
    // LastDayOfYear is 31 December of the same year, checked against every row's date.
    QCOMPARE(LastDayOfYear(date), serial(YearOf(date), 12, 31));
}

void tst_DateFunctions::weekOfMonth_data()
{
    QTest::addColumn<double>("date");
    QTest::addColumn<int>("week");
    // Week 1 is the part week that holds the 1st, and each Monday starts the next week. March 2024
    // starts on a Friday, so days 25 to 31 fall in week 5.
    QTest::newRow("first day, a Friday") << serial(2024, 3, 1) << 1;
    QTest::newRow("the Sunday after it") << serial(2024, 3, 3) << 1;
    QTest::newRow("the Monday after it") << serial(2024, 3, 4) << 2;
    QTest::newRow("last day") << serial(2024, 3, 31) << 5;
    QTest::newRow("month starting on Monday") << serial(2024, 4, 1) << 1;
    QTest::newRow("its second Monday") << serial(2024, 4, 8) << 2;
}

void tst_DateFunctions::weekOfMonth()
{
    QFETCH(double, date);
    QFETCH(int, week);
    QCOMPARE(WeekOfMonth(date), week);
}

void tst_DateFunctions::anniversaryYearEnd_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    // A year starting on 29 February ends on 28 February the next year. Other starts end the day
    // before the same date a year later; for example, 31 January 2023 ends on 30 January 2024.
    QTest::newRow("29 February ends on 28 February") << serial(2024, 2, 29) << serial(2025, 2, 28);
    QTest::newRow("1 March before a leap day") << serial(2023, 3, 1) << serial(2024, 2, 29);
    QTest::newRow("1 March in a common year") << serial(2025, 3, 1) << serial(2026, 2, 28);
    QTest::newRow("31 January") << serial(2023, 1, 31) << serial(2024, 1, 30);
    QTest::newRow("1 January") << serial(2023, 1, 1) << serial(2023, 12, 31);
}

void tst_DateFunctions::anniversaryYearEnd()
{
    QFETCH(double, start);
    QFETCH(double, end);
    QCOMPARE(AnniversaryYearEnd(start), end);
    // AddMonths keeps the day but clamps it to the end of a shorter month, so 31 January plus one
    // month is 29 February 2024.
    QCOMPARE(AddMonths(serial(2024, 2, 29), 12), serial(2025, 2, 28));
    QCOMPARE(AddMonths(serial(2024, 1, 31), 1), serial(2024, 2, 29));
}

void tst_DateFunctions::lengthOfService_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("today");
    QTest::addColumn<QString>("text");
    // For a 29 February start, the year count first reaches 1 on 1 March 2021. Units take a plural
    // s, and a zero months part is left out while the space before it stays. Less than a month, a
    // start after today, or a zero start gives an empty string.
    QTest::newRow("leap-day start, day before anniversary")
        << serial(2020, 2, 29) << serial(2021, 2, 28) << u"11 months"_s;
    QTest::newRow("leap-day start, 1 March") << serial(2020, 2, 29) << serial(2021, 3, 1) << u"1 year "_s;
    QTest::newRow("years and months") << serial(2019, 1, 15) << serial(2024, 3, 20) << u"5 years 2 months"_s;
    QTest::newRow("one year one month") << serial(2022, 1, 15) << serial(2023, 2, 15) << u"1 year 1 month"_s;
    QTest::newRow("one month") << serial(2024, 1, 15) << serial(2024, 2, 15) << u"1 month"_s;
    QTest::newRow("day before a month") << serial(2024, 1, 15) << serial(2024, 2, 14) << QString();
    QTest::newRow("start after today") << serial(2024, 5, 1) << serial(2024, 4, 30) << QString();
    QTest::newRow("no start") << 0.0 << serial(2024, 4, 30) << QString();
}

void tst_DateFunctions::lengthOfService()
{
    QFETCH(double, start);
    QFETCH(double, today);
    QFETCH(QString, text);
    QCOMPARE(Get_Length_Of_Service(start, today), text);
}

QTEST_GUILESS_MAIN(tst_DateFunctions)
#include "tst_DateFunctions.moc"
