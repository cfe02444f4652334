/*
 * Tests TDaySerial's conversions between Qt dates and times and day serial numbers counted from 30
 * December 1899, where the whole part counts days and the fraction gives the time of day.
 */
#include "TDaySerial.h"

#include <QTest>

class tst_TDaySerial : public QObject
{
    Q_OBJECT

private slots:
    void dates_data();
    void dates();
    void dateTimeRoundTrip_data();
    void dateTimeRoundTrip();
    void unusableSerials();
};

void tst_TDaySerial::dates_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<double>("serial");
    QTest::newRow("epoch") << QDate(1899, 12, 30) << 0.0;
    // 1 January 1900 is two days after the epoch, so its serial is 2, not 1.
    QTest::newRow("1 January 1900 is day 2") << QDate(1900, 1, 1) << 2.0;
    // Dates before the epoch get negative serials.
    QTest::newRow("before the epoch") << QDate(1899, 12, 29) << -1.0;
    QTest::newRow("2024 leap day") << QDate(2024, 2, 29) << 45351.0;
}

void tst_TDaySerial::dates()
{
    QFETCH(QDate, date);
    QFETCH(double, serial);
    QCOMPARE(TDaySerial::fromDate(date), serial);
    QCOMPARE(TDaySerial::toDate(serial), date);
}

void tst_TDaySerial::dateTimeRoundTrip_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::newRow("noon") << QDateTime(QDate(2023, 5, 17), QTime(12, 0));
    // The last millisecond of the day must survive the round trip without rolling over to the next
    // day.
    QTest::newRow("last millisecond") << QDateTime(QDate(2023, 5, 17), QTime(23, 59, 59, 999));
    QTest::newRow("odd time") << QDateTime(QDate(2001, 1, 1), QTime(7, 31, 13, 5));
    // Round trips must also hold for negative serials that carry a time fraction.
    QTest::newRow("before epoch with time") << QDateTime(QDate(1899, 12, 28), QTime(6, 0));
}

void tst_TDaySerial::dateTimeRoundTrip()
{
    QFETCH(QDateTime, dateTime);
    QCOMPARE(TDaySerial::toDateTime(TDaySerial::fromDateTime(dateTime)), dateTime);
}

void tst_TDaySerial::unusableSerials()
{
    // NaN, infinity and serials far out of range give invalid results instead of a date.
    QVERIFY(!TDaySerial::toDate(qQNaN()).isValid());
    QVERIFY(!TDaySerial::toDateTime(qInf()).isValid());
    QVERIFY(!TDaySerial::toDate(1e300).isValid());
    // A quarter of a day is 06:00.
    QCOMPARE(TDaySerial::toTime(0.25), QTime(6, 0));
}

QTEST_GUILESS_MAIN(tst_TDaySerial)
#include "tst_TDaySerial.moc"
