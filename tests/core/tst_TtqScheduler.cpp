/*
 * Tests TtqScheduler, which is built from a folder path, reads tqLVX.ini in that folder, and
 * derives slot figures from its start time, end time and slot length. One slot checks the values
 * read or defaulted at construction. The other sets the time fields directly, then checks
 * ComputeSlots and ResetTimes.
 */
#include "TtqScheduler.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_TtqScheduler : public QObject
{
    Q_OBJECT

private slots:
    void fromSettingsFile_data();
    void fromSettingsFile();
    void slotFigures_data();
    void slotFigures();
};

void tst_TtqScheduler::fromSettingsFile_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("connectionName");
    QTest::addColumn<QString>("systemName");
    // With no file, the names fall back to dbSchedule and Schedule. A [tqSchedule_Data] section
    // sets ConnectionName and Context. ImportConnectionName follows ConnectionName in both rows.
    QTest::newRow("no file") << QString() << u"dbSchedule"_s << u"Schedule"_s;
    QTest::newRow("configured") << u"[tqSchedule_Data]\nConnectionName=dbPlan\nContext=Ward\n"_s << u"dbPlan"_s
                                << u"Ward"_s;
}

void tst_TtqScheduler::fromSettingsFile()
{
    QFETCH(QString, ini);
    QFETCH(QString, connectionName);
    QFETCH(QString, systemName);
    QTemporaryDir dir;
    if (!ini.isNull()) {
        QFile file(dir.filePath(u"tqLVX.ini"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini.toUtf8());
    }
    // The folder is passed with a trailing slash.
    const TtqScheduler scheduler(dir.path() + u'/');
    QCOMPARE(scheduler.ConnectionName, connectionName);
    QCOMPARE(scheduler.ImportConnectionName, connectionName);
    QCOMPARE(scheduler.SystemName, systemName);
    // The default colours and the import query are the same whether or not the file exists.
    QCOMPARE(scheduler.DefaultEmptyGridColor, QColor(0xFF, 0xFF, 0xD7));
    QCOMPARE(scheduler.DefaultGridColor, QColor(Qt::blue));
    QCOMPARE(scheduler.DefaultGridFontColor, QColor(Qt::yellow));
    QVERIFY(scheduler.ImportResourcesSQL.startsWith(u"select resources.*, resources.resourcename as Description"_s));
}

void tst_TtqScheduler::slotFigures_data()
{
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QTime>("end");
    QTest::addColumn<int>("slotLength");
    QTest::addColumn<int>("totalMinutes");
    QTest::addColumn<int>("slotCount");
    // SlotCount counts only whole slots: 540 minutes over 30 gives 18, and 70 over 30 gives 2,
    // leaving the last 10 minutes uncounted. A zero slot length makes the count equal the minutes.
    QTest::newRow("day of half hours") << QTime(8, 0) << QTime(17, 0) << 30 << 540 << 18;
    QTest::newRow("partial last slot") << QTime(8, 0) << QTime(9, 10) << 30 << 70 << 2;
    QTest::newRow("zero slot length counts minutes") << QTime(8, 0) << QTime(8, 45) << 0 << 45 << 45;
}

void tst_TtqScheduler::slotFigures()
{
    QFETCH(QTime, start);
    QFETCH(QTime, end);
    QFETCH(int, slotLength);
    QFETCH(int, totalMinutes);
    QFETCH(int, slotCount);
    QTemporaryDir dir;
    TtqScheduler scheduler(dir.path() + u'/');
    scheduler.DefaultStartTime = start;
    scheduler.DefaultEndTime = end;
    scheduler.DefaultTimePerSlot = slotLength;
    scheduler.ComputeSlots();
    QCOMPARE(scheduler.TotalMinutes, totalMinutes);
    QCOMPARE(scheduler.SlotCount, slotCount);
    // ResetTimes sets both computed figures back to zero.
    scheduler.ResetTimes();
    QCOMPARE(scheduler.TotalMinutes, 0);
    QCOMPARE(scheduler.SlotCount, 0);
}

QTEST_GUILESS_MAIN(tst_TtqScheduler)
#include "tst_TtqScheduler.moc"
