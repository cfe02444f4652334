/*
 * Tests TAbsenceSummary on its own. It checks the dates the constructor takes, the figures it
 * zeroes and the totals Calculate derives from figures set directly on the object.
 */
#include "TAbsenceSummary.h"

#include <QTest>

class tst_TAbsenceSummary : public QObject
{
    Q_OBJECT

private slots:
    void startsAtZero();
    void totalsFromUnroundedFigures();
    void takenAndRemaining();
};

void tst_TAbsenceSummary::startsAtZero()
{
    const TAbsenceSummary summary(45000, 45200, 44900);
    QCOMPARE(summary.AsOf, 45000.0);
    // CREATED takes the as-of date, which is the first constructor argument.
    QCOMPARE(summary.CREATED, 45000.0);
    QCOMPARE(summary.YearEnd, 45200.0);
    QCOMPARE(summary.YearStart, 44900.0);
    QVERIFY(static_cast<const TBalanceFigures&>(summary) == TBalanceFigures{});
    QVERIFY(!summary.Cached && !summary.Closed);
}

void tst_TAbsenceSummary::totalsFromUnroundedFigures()
{
    TAbsenceSummary summary(0, 0, 0);
    summary.CARRYFWD = 1.004;
    summary.ANNUAL = 20.0 / 365 * 183;
    summary.SERV_DAYS = 0.125;
    summary.OTHERPOS = 0.375;
    summary.MCARRYFWD = 2.123;
    summary.CERTSICK = 1.111;
    // Calculate rounds the totals it derives and the positive adjustments to two decimals; here
    // 0.125 becomes 0.12 and 0.375 becomes 0.38.
    summary.Calculate();
    // 1.004 + 10.027397 + 0.125 + 0.375 = 11.531397
    QCOMPARE(summary.TOTPOS, 11.53);
    QCOMPARE(summary.REMAINING, 11.53);
    QCOMPARE(summary.SERV_DAYS, 0.12);
    QCOMPARE(summary.OTHERPOS, 0.38);
    // Kept as they are.
    QCOMPARE(summary.ANNUAL, 20.0 / 365 * 183);
    QCOMPARE(summary.CARRYFWD, 1.004);
    QCOMPARE(summary.MCARRYFWD, 2.123);
    QCOMPARE(summary.CERTSICK, 1.111);
}

void tst_TAbsenceSummary::takenAndRemaining()
{
    TAbsenceSummary summary(0, 0, 0);
    // Hours fields hold minutes at 450 a day. The expected values follow TAKEN = PLANNED +
    // OTHERNEG, TOTPOS = ANNUAL + CARRYFWD and REMAINING = TOTPOS − TAKEN (22 − 5.5 = 16.5). They
    // also follow UNSICK_REMAINING = UNSICK − UNSICK_TAKEN (3 − 1 = 2). The hours fields follow
    // the same sums.
    summary.ANNUAL = 20;
    summary.ANNUALHRS = 9000;
    summary.CARRYFWD = 2;
    summary.CFHRS = 900;
    summary.PLANNED = 1.5;
    summary.PLANNED_HRS = 675;
    summary.OTHERNEG = 4;
    summary.OTHERNEG_HRS = 1800;
    summary.UNSICK = 3;
    summary.UNSICKHRS = 1350;
    summary.UNSICK_TAKEN = 1;
    summary.UNSICKHRS_TAKEN = 450;
    summary.Calculate();
    QCOMPARE(summary.TAKEN, 5.5);
    QCOMPARE(summary.TAKEN_HRS, 2475.0);
    QCOMPARE(summary.TOTPOS, 22.0);
    QCOMPARE(summary.TOTPOS_HRS, 9900.0);
    QCOMPARE(summary.REMAINING, 16.5);
    QCOMPARE(summary.REMAINING_HRS, 7425.0);
    QCOMPARE(summary.UNSICK_REMAINING, 2.0);
    QCOMPARE(summary.UNSICK_REMAINING_HRS, 900.0);
}

QTEST_GUILESS_MAIN(tst_TAbsenceSummary)
#include "tst_TAbsenceSummary.moc"
