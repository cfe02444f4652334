/*
 * Tests TWeekRange on day serials from TDaySerial. SetWeek maps a day to its Monday-to-Sunday week
 * clipped to the leave year, with the week number and the day kept, or to nothing outside the
 * year. MenuItems lists one entry per week touching the year, and LabelText and MenuCaption format
 * a week number. Rows are written as QDate and converted with Serial, so each can be read as a
 * calendar date.
 */
#include "TDaySerial.h"
#include "TWeekRange.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Day serial of a date, the unit TWeekRange works in.
double Serial(QDate date)
{
    return TDaySerial::fromDate(date);
}
}

// The week arithmetic of the week selector: weeks clipped to the leave year, weeks outside it
// refused, Sundays closing the week that began on the Monday before, and the week menu.
class tst_TWeekRange : public QObject
{
    Q_OBJECT

private slots:
    void setWeek_data();
    void setWeek();
    void keptDateDropsTheTimeOfDay();
    void menuItems_data();
    void menuItems();
    void captions_data();
    void captions();
};

// Rows trace weeks through 2004, which begins on a Thursday. 1 January falls in week 1, Monday 29
// December 2003 to Sunday 4 January, clipped to start on 1 January. 29 December 2004 is in week
// 53, 27 to 31 December, clipped at the year end, and Sunday 2 January 2005 belongs to that same
// week. 5 January is in the next week, wholly outside the year, so it gets no week. An April leave
// year gives week 14 at both ends, clipped to 1 April and to 31 March.
void tst_TWeekRange::setWeek_data()
{
    QTest::addColumn<QDate>("yearStart");
    QTest::addColumn<QDate>("yearEnd");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("week");

    const QDate jan1(2004, 1, 1);
    const QDate dec31(2004, 12, 31);
    QTest::newRow("week straddling the year start") << jan1 << dec31 << QDate(2004, 1, 1) << true << jan1
                                                    << QDate(2004, 1, 4) << 1;
    QTest::newRow("Sunday closes the week begun the Monday before")
        << jan1 << dec31 << QDate(2004, 3, 7) << true << QDate(2004, 3, 1) << QDate(2004, 3, 7) << 10;
    QTest::newRow("Monday opens the next week") << jan1 << dec31 << QDate(2004, 3, 8) << true << QDate(2004, 3, 8)
                                                << QDate(2004, 3, 14) << 11;
    QTest::newRow("Sunday of the straddling first week") << jan1 << dec31 << QDate(2004, 1, 4) << true << jan1
                                                         << QDate(2004, 1, 4) << 1;
    QTest::newRow("last week clipped to the year end") << jan1 << dec31 << QDate(2004, 12, 29) << true
                                                       << QDate(2004, 12, 27) << dec31 << 53;
    QTest::newRow("Sunday after the year end still in its last week")
        << jan1 << dec31 << QDate(2005, 1, 2) << true << QDate(2004, 12, 27) << dec31 << 53;
    QTest::newRow("next week after the last week") << jan1 << dec31 << QDate(2005, 1, 5) << false << QDate()
                                                   << QDate() << 0;
    QTest::newRow("week before the year start") << jan1 << dec31 << QDate(2003, 12, 28) << false << QDate()
                                                 << QDate() << 0;
    QTest::newRow("leave year from April: first week") << QDate(2025, 4, 1) << QDate(2026, 3, 31)
                                                       << QDate(2025, 4, 1) << true << QDate(2025, 4, 1)
                                                       << QDate(2025, 4, 6) << 14;
    QTest::newRow("leave year from April: last week") << QDate(2025, 4, 1) << QDate(2026, 3, 31)
                                                      << QDate(2026, 4, 5) << true << QDate(2026, 3, 30)
                                                      << QDate(2026, 3, 31) << 14;
    // A start after the end leaves no active year, so every date is refused.
    QTest::newRow("no active year") << QDate(2004, 1, 2) << jan1 << jan1 << false << QDate() << QDate() << 0;
}

// from, to and week are read only when a week is expected, since the row holds invalid dates
// otherwise.
void tst_TWeekRange::setWeek()
{
    QFETCH(QDate, yearStart);
    QFETCH(QDate, yearEnd);
    QFETCH(QDate, date);
    QFETCH(bool, shown);

    const auto week = TWeekRange(Serial(yearStart), Serial(yearEnd)).SetWeek(Serial(date));
    QCOMPARE(week.has_value(), shown);
    if (!shown)
        return;
    QTEST(TDaySerial::toDate(week->from), "from");
    QTEST(TDaySerial::toDate(week->to), "to");
    QTEST(week->weekNumber, "week");
    // kept is the queried day itself.
    QCOMPARE(TDaySerial::toDate(week->kept), date);
}

// A serial three quarters of the way into 10 March keeps 10 March as a whole day, and the week
// still starts on Monday 8 March.
void tst_TWeekRange::keptDateDropsTheTimeOfDay()
{
    const TWeekRange year(Serial(QDate(2004, 1, 1)), Serial(QDate(2004, 12, 31)));
    const auto week = year.SetWeek(Serial(QDate(2004, 3, 10)) + 0.75);
    QVERIFY(week);
    QCOMPARE(week->kept, Serial(QDate(2004, 3, 10)));
    QCOMPARE(week->from, Serial(QDate(2004, 3, 8)));
}

// The first item's Monday may fall before the year start, as 29 December 2003 does for 2004. 2005
// opens on a Saturday in week 53 of 2004, so its 53 items run from Monday 27 December 2004, week
// 53, to 26 December 2005, week 52. A one-day year gives one item and an empty year none.
void tst_TWeekRange::menuItems_data()
{
    QTest::addColumn<QDate>("yearStart");
    QTest::addColumn<QDate>("yearEnd");
    QTest::addColumn<int>("count");
    QTest::addColumn<QDate>("firstMonday");
    QTest::addColumn<QString>("firstCaption");
    QTest::addColumn<QDate>("lastMonday");
    QTest::addColumn<QString>("lastCaption");

    QTest::newRow("2004 with 53 weeks") << QDate(2004, 1, 1) << QDate(2004, 12, 31) << 53 << QDate(2003, 12, 29)
                                        << u" 1 .week"_s << QDate(2004, 12, 27) << u"53 .week"_s;
    QTest::newRow("2005 opening in week 53 of 2004") << QDate(2005, 1, 1) << QDate(2005, 12, 31) << 53
                                                     << QDate(2004, 12, 27) << u"53 .week"_s << QDate(2005, 12, 26)
                                                     << u"52 .week"_s;
    QTest::newRow("leave year from April") << QDate(2025, 4, 1) << QDate(2026, 3, 31) << 53 << QDate(2025, 3, 31)
                                           << u"14 .week"_s << QDate(2026, 3, 30) << u"14 .week"_s;
    QTest::newRow("one day") << QDate(2004, 3, 3) << QDate(2004, 3, 3) << 1 << QDate(2004, 3, 1) << u"10 .week"_s
                             << QDate(2004, 3, 1) << u"10 .week"_s;
    QTest::newRow("no active year") << QDate(2004, 1, 2) << QDate(2004, 1, 1) << 0 << QDate() << QString()
                                    << QDate() << QString();
}

void tst_TWeekRange::menuItems()
{
    QFETCH(QDate, yearStart);
    QFETCH(QDate, yearEnd);
    QFETCH(int, count);

    const QList<TWeekRange::TMenuItem> items = TWeekRange(Serial(yearStart), Serial(yearEnd)).MenuItems();
    QCOMPARE(items.size(), count);
    if (items.isEmpty())
        return;
    QTEST(TDaySerial::toDate(items.first().monday), "firstMonday");
    QTEST(items.first().caption, "firstCaption");
    QTEST(TDaySerial::toDate(items.last().monday), "lastMonday");
    QTEST(items.last().caption, "lastCaption");
    // Successive items lie exactly one week, 7.0 serial days, apart.
    for (qsizetype i = 1; i < items.size(); ++i)
        QCOMPARE(items[i].monday - items[i - 1].monday, 7.0);
}

// MenuCaption pads one-digit weeks with a leading blank so captions line up; LabelText does not.
void tst_TWeekRange::captions_data()
{
    QTest::addColumn<int>("week");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("menu");

    QTest::newRow("first") << 1 << u"1 .week"_s << u" 1 .week"_s;
    QTest::newRow("9 with a leading blank") << 9 << u"9 .week"_s << u" 9 .week"_s;
    QTest::newRow("10 without") << 10 << u"10 .week"_s << u"10 .week"_s;
    QTest::newRow("53") << 53 << u"53 .week"_s << u"53 .week"_s;
}

void tst_TWeekRange::captions()
{
    QFETCH(int, week);
    QTEST(TWeekRange::LabelText(week), "label");
    QTEST(TWeekRange::MenuCaption(week), "menu");
}

// No QApplication is created, since these tests use no widgets.
QTEST_APPLESS_MAIN(tst_TWeekRange)
#include "tst_TWeekRange.moc"
