/*
 * Checks the labels TAbsenceSummaryPanel fills from a TAbsenceSummary on its days page or its
 * hours page, chosen by the constructor's flag. Most rows build a summary where every figure
 * differs and has been through Calculate, then look up one label by object name and compare its
 * text. Other tests cover the captions on each page, the hidden maximum carry-forward, the red
 * colour on a remaining figure of zero or less, an empty summary, and the cached/closed marker.
 */
#include "TAbsenceSummaryPanel.h"

#include "TAbsenceSummary.h"
#include "TDaySerial.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_TAbsenceSummaryPanel : public QObject
{
    Q_OBJECT

private:
    // Day format with a thousands separator and up to two decimals, so 1020.274 shows as
    // "1,020.27" and 5 shows as "5".
    static constexpr const char* kDayFormat = "###,##0.##";

    // A year with every figure different, so a figure in the wrong label shows.
    static TAbsenceSummary Summary()
    {
        TAbsenceSummary s(TDaySerial::fromDate(QDate(2025, 6, 30)), TDaySerial::fromDate(QDate(2025, 12, 31)),
                          TDaySerial::fromDate(QDate(2025, 1, 1)));
        s.YearStart = TDaySerial::fromDate(QDate(2025, 1, 1));
        s.YearEnd = TDaySerial::fromDate(QDate(2025, 12, 31));
        s.CARRYFWD = 2.5;
        s.CFHRS = 150;
        s.MCARRYFWD = 5;
        s.MCARRYFWD_HRS = 300;
        s.SERV_DAYS = 1;
        s.SERV_HOURS = 60;
        s.ANNUAL = 1020.274;
        s.ANNUALHRS = 1200;
        s.OTHERPOS = 0.5;
        s.OTHERPOS_HRS = 30;
        s.OTHERNEG = 3;
        s.OTHERNEG_HRS = 185;
        s.PLANNED = 4.25;
        s.PLANNED_HRS = 255;
        s.UNSICK = 7;
        s.UNSICKHRS = 420;
        s.UNSICK_TAKEN = 2;
        s.UNSICKHRS_TAKEN = 120;
        s.CERTSICK = 6;
        s.CERTSICKHRS = 360;
        s.Calculate();
        return s;
    }

    // A missing label gives "<no name>" instead of a null dereference, so the comparison fails and
    // names the label.
    static QString Text(const QWidget& panel, const QString& name)
    {
        const auto* label = panel.findChild<QLabel*>(name);
        return label ? label->text() : u"<no %1>"_s.arg(name);
    }

private slots:
    void values_data()
    {
        QTest::addColumn<bool>("hours");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("expected");
        QTest::newRow("days C/F") << false << u"lblDaysCF"_s << u"2.5"_s;
        QTest::newRow("max C/F") << false << u"lblMaxCF"_s << u"5"_s;
        QTest::newRow("service days") << false << u"lblServiceDays"_s << u"1"_s;
        // Worked totals on the days page: additions 2.5 + 1 + 1020.274 + 0.5 = 1024.274, taken 3 +
        // 4.25 = 7.25, remaining 1024.274 - 7.25 = 1017.024, shown as "1,017.02".
        QTest::newRow("days due, thousands") << false << u"lblDaysDue"_s << u"1,020.27"_s;
        QTest::newRow("other additions") << false << u"lblOtherAdditions"_s << u"0.5"_s;
        QTest::newRow("total additions") << false << u"lblTotalAdditions"_s << u"1,024.27"_s;
        QTest::newRow("taken") << false << u"lblTaken"_s << u"3"_s;
        QTest::newRow("planned") << false << u"lblPlanned"_s << u"4.25"_s;
        QTest::newRow("total taken") << false << u"lblTotalTaken"_s << u"7.25"_s;
        QTest::newRow("days remaining") << false << u"lblDaysRemaining"_s << u"1,017.02"_s;
        QTest::newRow("uncertified sick due") << false << u"lblUnSickDue"_s << u"7"_s;
        QTest::newRow("uncertified sick taken") << false << u"lblUnSickTaken"_s << u"2"_s;
        QTest::newRow("uncertified sick remaining") << false << u"lblUnSickRemaining"_s << u"5"_s;
        QTest::newRow("certified sick") << false << u"lblCertSick"_s << u"6"_s;
        // Hours figures are minutes shown as HH:MM, e.g. 150 is "02:30". Additions 150 + 60 + 1200
        // + 30 = 1440 ("24:00"), taken 185 + 255 = 440 ("07:20"), remaining 1000 ("16:40").
        QTest::newRow("hours C/F") << true << u"lblHoursCF"_s << u"02:30"_s;
        QTest::newRow("service hours") << true << u"lblServiceHours"_s << u"01:00"_s;
        QTest::newRow("hours due") << true << u"lblHoursDue"_s << u"20:00"_s;
        QTest::newRow("hours taken") << true << u"lblTakenHrs"_s << u"03:05"_s;
        QTest::newRow("hours planned") << true << u"lblPlannedHrs"_s << u"04:15"_s;
        QTest::newRow("hours total taken") << true << u"lblTotalTakenHrs"_s << u"07:20"_s;
        QTest::newRow("hours total additions") << true << u"lblTotalAdditionsHrs"_s << u"24:00"_s;
        QTest::newRow("hours remaining") << true << u"lblHoursRemaining"_s << u"16:40"_s;
        QTest::newRow("hours certified sick") << true << u"lblCertSickHrs"_s << u"06:00"_s;
        // The expected dates show that "mm" in the format passed to the panel gives the month
        // here.
        QTest::newRow("year start") << false << u"lblYearStart"_s << u"01/01/2025"_s;
        QTest::newRow("year end, hours page") << true << u"lblYearEnd"_s << u"31/12/2025"_s;
        QTest::newRow("neither cached nor closed") << false << u"lblYearOption"_s << u"none"_s;
    }

    void values()
    {
        QFETCH(bool, hours);
        QFETCH(QString, label);
        QFETCH(QString, expected);
        TAbsenceSummaryPanel panel(hours, nullptr);
        panel.ShowSummary(Summary(), QLatin1String(kDayFormat), u"dd/mm/yyyy"_s);
        QCOMPARE(Text(panel, label), expected);
    }

    void captionsFollowThePage_data()
    {
        QTest::addColumn<bool>("hours");
        QTest::addColumn<QString>("caption");
        QTest::newRow("days") << false << u"Days Remaining"_s;
        QTest::newRow("hours") << true << u"Hours Remaining"_s;
        QTest::newRow("service days") << false << u"Service Days"_s;
        QTest::newRow("service hours") << true << u"Service Hours"_s;
        QTest::newRow("certified sick") << true << u"Certified Sick (Planned or Taken)"_s;
    }

    void captionsFollowThePage()
    {
        QFETCH(bool, hours);
        QFETCH(QString, caption);
        TAbsenceSummaryPanel panel(hours, nullptr);
        bool found = false;
        for (const QLabel* label : panel.findChildren<QLabel*>())
            found = found || label->text() == caption;
        QVERIFY(found);
    }

    void maximumCarryForwardIsHidden()
    {
        TAbsenceSummaryPanel panel(false, nullptr);
        panel.show();
        // show() is needed first: isVisible() is false for every child until the panel itself is
        // shown. The maximum label is still filled, as the "max C/F" row checks.
        QVERIFY(!panel.findChild<QLabel*>(u"lblMaxCF"_s)->isVisible());
        QVERIFY(panel.findChild<QLabel*>(u"lblDaysCF"_s)->isVisible());
    }

    void remainingColour_data()
    {
        QTest::addColumn<bool>("hours");
        QTest::addColumn<double>("annual");
        QTest::addColumn<bool>("red");
        // With only the annual figure set, the remaining figure equals it. At 0.01 the label keeps
        // the panel's normal text colour, while exactly 0 or below turns it red.
        QTest::newRow("days above zero") << false << 0.01 << false;
        QTest::newRow("days exactly zero") << false << 0.0 << true;
        QTest::newRow("days below zero") << false << -1.0 << true;
        QTest::newRow("hours above zero") << true << 1.0 << false;
        QTest::newRow("hours exactly zero") << true << 0.0 << true;
    }

    void remainingColour()
    {
        QFETCH(bool, hours);
        QFETCH(double, annual);
        QFETCH(bool, red);
        TAbsenceSummaryPanel panel(hours, nullptr);
        TAbsenceSummary s(0, 0, 0);
        s.ANNUAL = annual;
        s.ANNUALHRS = annual;
        s.Calculate();
        panel.ShowSummary(s, QLatin1String(kDayFormat));
        const auto* label = panel.findChild<QLabel*>(hours ? u"lblHoursRemaining"_s : u"lblDaysRemaining"_s);
        const QColor expected = red ? QColor(Qt::red) : panel.palette().color(QPalette::WindowText);
        QCOMPARE(label->palette().color(QPalette::WindowText), expected);
    }

    void emptySummaryShowsZerosAndTheEmployeeDates()
    {
        TAbsenceSummaryPanel panel(false, nullptr);
        TAbsenceSummary s(0, 0, 0);
        s.YearStart = TDaySerial::fromDate(QDate(2019, 4, 1));
        panel.ShowSummary(s, QLatin1String(kDayFormat), u"dd/mm/yyyy"_s);
        QCOMPARE(Text(panel, u"lblDaysDue"_s), u"0"_s);
        QCOMPARE(Text(panel, u"lblDaysRemaining"_s), u"0"_s);
        QCOMPARE(Text(panel, u"lblYearStart"_s), u"01/04/2019"_s);
        // YearEnd is left unset, and the label shows empty text rather than a date.
        QCOMPARE(Text(panel, u"lblYearEnd"_s), QString());
    }

    void yearOption_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("neither") << false << false << u"none"_s;
        QTest::newRow("cached") << true << false << u"[cached]"_s;
        QTest::newRow("cached and closed") << true << true << u"[cached] [closed CF]"_s;
        // With only the closed flag, the marker keeps a leading space, since the parts are
        // expected joined with a space after the cached part.
        QTest::newRow("closed only") << false << true << u" [closed CF]"_s;
    }

    void yearOption()
    {
        QFETCH(bool, cached);
        QFETCH(bool, closed);
        QFETCH(QString, expected);
        TAbsenceSummaryPanel panel(true, nullptr);
        TAbsenceSummary s(0, 0, 0);
        s.Cached = cached;
        s.Closed = closed;
        panel.ShowSummary(s, QLatin1String(kDayFormat));
        QCOMPARE(Text(panel, u"lblYearOption"_s), expected);
    }
};

QTEST_MAIN(tst_TAbsenceSummaryPanel)
#include "tst_TAbsenceSummaryPanel.moc"
