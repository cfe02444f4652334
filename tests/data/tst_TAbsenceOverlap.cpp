/*
 * Checks the absence overlap helpers against one stored absence, employee 7's absence 1 from 4 to
 * 8 March 2024. Is_Transaction_Between is tested in two forms. With a transaction id it skips the
 * stored span that has the same id; without one it is a plain period test. Both forms count shared
 * end days as overlap. Check_Transactions_Overlaps gets pending inserts, modifications and
 * deletions. It must return one formatted "start - end" line, ending in a newline, for each
 * inserted span that clashes, or an empty string if none does.
 */
#include "TAbsenceOverlap.h"
#include "TDaySerial.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_TAbsenceOverlap : public QObject
{
    Q_OBJECT

private slots:
    void overlapForm_data();
    void overlapForm();
    void periodForm();
    void pendingChanges_data();
    void pendingChanges();
};

namespace {
// Fixes the year at 2024, so each test row only names a month and a day.
double day(int m, int d)
{
    return TDaySerial::fromDate(QDate(2024, m, d));
}

// Passed to Check_Transactions_Overlaps as its date formatter, so every expected text is in
// dd/MM/yyyy.
QString format(double serial)
{
    return TDaySerial::toDate(serial).toString(u"dd/MM/yyyy"_s);
}

// Stored: absence 1 of employee 7 from 4 to 8 March.
const TAbsenceSpan kStored{1, 7, day(3, 4), day(3, 8)};
}

using TChanges = QList<TAbsenceChange>;
Q_DECLARE_METATYPE(TChanges)

void tst_TAbsenceOverlap::overlapForm_data()
{
    QTest::addColumn<qint64>("transHid");
    QTest::addColumn<qint64>("empHid");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<bool>("overlaps");
    QTest::newRow("inside") << qint64(2) << qint64(7) << day(3, 5) << day(3, 6) << true;
    QTest::newRow("around") << qint64(2) << qint64(7) << day(3, 1) << day(3, 20) << true;
    // Bounds are inclusive: starting on 8 March, the stored absence's last day, still overlaps,
    // while starting on 9 March, in the next row, does not.
    QTest::newRow("starting within") << qint64(2) << qint64(7) << day(3, 8) << day(3, 12) << true;
    QTest::newRow("ending within") << qint64(2) << qint64(7) << day(3, 1) << day(3, 4) << true;
    QTest::newRow("the day after") << qint64(2) << qint64(7) << day(3, 9) << day(3, 12) << false;
    QTest::newRow("the day before") << qint64(2) << qint64(7) << day(3, 1) << day(3, 3) << false;
    // This row has the same id as kStored, so the check skips the stored absence and finds nothing
    // to clash with.
    QTest::newRow("the absence itself") << qint64(1) << qint64(7) << day(3, 5) << day(3, 6) << false;
    QTest::newRow("another employee") << qint64(2) << qint64(8) << day(3, 5) << day(3, 6) << false;
}

void tst_TAbsenceOverlap::overlapForm()
{
    QFETCH(qint64, transHid);
    QFETCH(qint64, empHid);
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(bool, overlaps);
    QCOMPARE(TAbsenceOverlap::Is_Transaction_Between({kStored}, empHid, transHid, start, end), overlaps);
}

void tst_TAbsenceOverlap::periodForm()
{
    // Without a transaction id, every stored span of the employee is checked; a period starting on
    // the stored end day counts as overlapping.
    QVERIFY(TAbsenceOverlap::Is_Transaction_Between({kStored}, 7, day(3, 8), day(3, 20)));
    QVERIFY(TAbsenceOverlap::Is_Transaction_Between({kStored}, 7, day(3, 1), day(3, 8)));
    QVERIFY(!TAbsenceOverlap::Is_Transaction_Between({kStored}, 7, day(3, 9), day(3, 20)));
    QVERIFY(!TAbsenceOverlap::Is_Transaction_Between({kStored}, 7, day(3, 1), day(3, 7)));
    QVERIFY(!TAbsenceOverlap::Is_Transaction_Between({kStored}, 8, day(3, 1), day(3, 20)));
}

void tst_TAbsenceOverlap::pendingChanges_data()
{
    using Kind = TAbsenceChange::Kind;
    QTest::addColumn<TChanges>("changes");
    QTest::addColumn<QString>("text");
    QTest::newRow("new absence over a stored one")
        << TChanges{{Kind::Inserted, {10, 7, day(3, 7), day(3, 12)}}} << u"07/03/2024 - 12/03/2024\n"_s;
    QTest::newRow("new absence next to it")
        << TChanges{{Kind::Inserted, {10, 7, day(3, 9), day(3, 12)}}} << QString();
    QTest::newRow("two new absences over each other")
        << TChanges{{Kind::Inserted, {10, 7, day(4, 1), day(4, 3)}}, {Kind::Inserted, {11, 7, day(4, 3), day(4, 5)}}}
        << u"01/04/2024 - 03/04/2024\n03/04/2024 - 05/04/2024\n"_s;
    // The modification moves absence 1 to 20–21 March before the insert is checked, so the insert
    // on 5–6 March no longer clashes.
    QTest::newRow("stored absence moved away first")
        << TChanges{{Kind::Modified, {1, 7, day(3, 20), day(3, 21)}}, {Kind::Inserted, {10, 7, day(3, 5), day(3, 6)}}}
        << QString();
    QTest::newRow("stored absence deleted")
        << TChanges{{Kind::Deleted, kStored}, {Kind::Inserted, {10, 7, day(3, 5), day(3, 6)}}} << QString();
    // A modified absence is not reported against its own stored version, even though 4–9 March
    // covers it.
    QTest::newRow("modified absence alone") << TChanges{{Kind::Modified, {1, 7, day(3, 4), day(3, 9)}}} << QString();
}

void tst_TAbsenceOverlap::pendingChanges()
{
    QFETCH(TChanges, changes);
    QFETCH(QString, text);
    QCOMPARE(TAbsenceOverlap::Check_Transactions_Overlaps({kStored}, changes, format), text);
}

QTEST_GUILESS_MAIN(tst_TAbsenceOverlap)
#include "tst_TAbsenceOverlap.moc"
