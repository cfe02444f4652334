/*
 * Tests TtqStopWatch: the static ElapsedText formatting of milliseconds, and how Restart, Stop and
 * Start change a watch.
 */
#include "TtqStopWatch.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_TtqStopWatch : public QObject
{
    Q_OBJECT

private slots:
    void elapsedText_data();
    void elapsedText();
    void stopFreezesAndRestartResumes();
};

void tst_TtqStopWatch::elapsedText_data()
{
    QTest::addColumn<qint64>("msecs");
    QTest::addColumn<QString>("expected");
    // The text is hours:minutes:seconds:milliseconds with no padding on the first three fields.
    // The millisecond field gets one leading zero below 100, so 45 gives 045 and 5 gives 05, while
    // 100 and above are written as they are.
    QTest::newRow("1.5 s") << qint64(1500) << u"0:0:1:500"_s;
    QTest::newRow("45 ms") << qint64(45) << u"0:0:0:045"_s;
    QTest::newRow("5 ms") << qint64(5) << u"0:0:0:05"_s;
    QTest::newRow("exactly 100 ms") << qint64(100) << u"0:0:0:100"_s;
    QTest::newRow("150 ms") << qint64(150) << u"0:0:0:150"_s;
    QTest::newRow("nothing") << qint64(0) << u"0:0:0:00"_s;
    QTest::newRow("1 h 2 min 3 s 4 ms") << qint64(3723004) << u"1:2:3:04"_s;
}

void tst_TtqStopWatch::elapsedText()
{
    QFETCH(qint64, msecs);
    QFETCH(QString, expected);
    QCOMPARE(TtqStopWatch::ElapsedText(msecs), expected);
}

void tst_TtqStopWatch::stopFreezesAndRestartResumes()
{
    TtqStopWatch watch;
    watch.Restart();
    // Stop returns the elapsed time in days, and Elapsed repeats that value afterwards.
    // ElapsedMSecs must equal the gap between StartTime and StopTime.
    const double days = watch.Stop();
    QVERIFY(watch.Stopped());
    QVERIFY(days >= 0.0);
    QCOMPARE(watch.Elapsed(), days);
    QCOMPARE(watch.ElapsedMSecs(), watch.StartTime().msecsTo(watch.StopTime()));
    watch.Start();
    QVERIFY(!watch.Stopped());
}

QTEST_GUILESS_MAIN(tst_TtqStopWatch)
#include "tst_TtqStopWatch.moc"
