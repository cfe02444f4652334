/*
 * Checks TAbsenceStatusColour::FontColour, which turns a status code and a start day number,
 * compared with today's day number, into one of six settings colours or into no colour. The
 * settings colours differ only in their red part, so red alone tells which setting was chosen, and
 * 0 stands for no colour. Each data row gives a code and a start relative to the day number 46000.
 */
#include "TAbsenceStatusColour.h"

#include "TGlobalSettings.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_TAbsenceStatusColour : public QObject
{
    Q_OBJECT

private:
    // Six colours that differ from each other and from the defaults, so a swapped one shows.
    static TGlobalSettings Settings()
    {
        TGlobalSettings settings;
        settings.Awaiting = QColor(1, 0, 0);
        settings.Planned = QColor(2, 0, 0);
        settings.Approved = QColor(3, 0, 0);
        settings.FutureApproved = QColor(4, 0, 0);
        settings.Rejected = QColor(5, 0, 0);
        settings.NotTaken = QColor(6, 0, 0);
        return settings;
    }

private slots:
    void fontColour_data()
    {
        QTest::addColumn<QString>("taken");
        QTest::addColumn<double>("start");
        // Red values: 1 Awaiting, 2 Planned, 3 Approved, 4 FutureApproved, 5 Rejected, 6 NotTaken.
        QTest::addColumn<int>("expectedRed"); // 0: no colour

        const double today = 46000.0;
        QTest::newRow("approved, past") << u"U"_s << today - 3 << 3;
        QTest::newRow("approved, today") << u"U"_s << today << 3;
        // Today is passed as 46000.25. A start of 46000.75 is later on the same day and still
        // counts as Approved, and only a start of 46001 counts as FutureApproved, so the days are
        // compared whole.
        QTest::newRow("approved, later today") << u"U"_s << today + 0.75 << 3;
        QTest::newRow("approved, future") << u"U"_s << today + 1 << 4;
        QTest::newRow("recorded, past") << u"Y"_s << today - 1 << 2;
        QTest::newRow("recorded, future") << u"Y"_s << today + 10 << 4;
        QTest::newRow("awaiting, future") << u"A"_s << today + 10 << 1;
        QTest::newRow("awaiting, past") << u"A"_s << today - 10 << 1;
        QTest::newRow("rejected") << u"R"_s << today + 10 << 5;
        QTest::newRow("not taken") << u"N"_s << today - 10 << 6;
        QTest::newRow("empty") << QString() << today << 0;
        // Codes must match exactly: lower case "y" and the two-letter "NR" both give no colour.
        QTest::newRow("lower case") << u"y"_s << today << 0;
        QTest::newRow("unknown") << u"NR"_s << today << 0;
    }

    void fontColour()
    {
        QFETCH(QString, taken);
        QFETCH(double, start);
        QFETCH(int, expectedRed);
        const std::optional<QColor> colour = TAbsenceStatusColour::FontColour(taken, start, 46000.25, Settings());
        if (expectedRed == 0) {
            QVERIFY(!colour);
            return;
        }
        QVERIFY(colour);
        QCOMPARE(colour->red(), expectedRed);
    }
};

QTEST_GUILESS_MAIN(tst_TAbsenceStatusColour)
#include "tst_TAbsenceStatusColour.moc"
