// Durations, holidays and overlap checks of the absence calculations, through a real server.
#include "ELvxError.h"
#include "TClientDataSet.h"
#include "TDM.h"
#include "TDMAbsence.h"
#include "TDaySerial.h"
#include "TField.h"
#include "TGlobals.h"
#include "TLeaveFixture.h"
#include "TScriptedDialogs.h"
#include "TTestConnection.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Converts a calendar date to the day serial that the duration, holiday and overlap calls take.
double day(int year, int month, int dayOfMonth)
{
    return TDaySerial::fromDate(QDate(year, month, dayOfMonth));
}

// Two locations; a full-time scheme (Monday to Friday, 8 hours) and a part-time one (Monday to
// Wednesday) both starting on Monday; grades on each and one without a scheme; employees 1 (full
// time), 2 (part time), 3 (no scheme) at location 1 and 4 (full time) without a location; holidays
// in 2025 for location 1, location 2 and all locations; two absences of employee 1 in September.
void writeOrganisation(TLeaveFixture& rows)
{
    // Holidays below belong either to one of these locations or, with an empty LOC_CODE, to all of
    // them.
    rows.Insert(u"LVX_LOCATION"_s, {{{"LOC_CODE", 1}, {"LOC_DESC", u"Head Office"_s}},
                                    {{"LOC_CODE", 2}, {"LOC_DESC", u"North"_s}}});
    rows.Insert(u"LVX_SCHEMES"_s, {{{"SCHEME_CODE", 1}, {"DESCRIPT", u"Full time"_s}, {"EFECTIVE", 2}},
                                   {{"SCHEME_CODE", 2}, {"DESCRIPT", u"Part time"_s}, {"EFECTIVE", 2}}});
    // Each scheme lists runs of days from Monday: full time has 5 days of 8 hours then 2 of none,
    // part time 3 days of 8 then 4 of none.
    rows.Insert(u"LVX_SCHEMEDT"_s,
                {{{"SCHEMEDT_CODE", 1}, {"SCHEME_CODE", 1}, {"NO_DAYS", 5}, {"HRSPERDAY", 8.0}},
                 {{"SCHEMEDT_CODE", 2}, {"SCHEME_CODE", 1}, {"NO_DAYS", 2}, {"HRSPERDAY", 0.0}},
                 {{"SCHEMEDT_CODE", 3}, {"SCHEME_CODE", 2}, {"NO_DAYS", 3}, {"HRSPERDAY", 8.0}},
                 {{"SCHEMEDT_CODE", 4}, {"SCHEME_CODE", 2}, {"NO_DAYS", 4}, {"HRSPERDAY", 0.0}}});
    // Grade 3 has no SCHEME_CODE, which the no-scheme warning and exception rely on.
    rows.Insert(u"LVX_GRADES"_s, {{{"GRADE_CODE", 1}, {"DESCRIPT", u"Full time"_s}, {"SCHEME_CODE", 1}},
                                  {{"GRADE_CODE", 2}, {"DESCRIPT", u"Part time"_s}, {"SCHEME_CODE", 2}},
                                  {{"GRADE_CODE", 3}, {"DESCRIPT", u"No scheme"_s}}});
    // Employee 4 has no LOC_CODE, so only all-location holidays apply to them.
    rows.Insert(u"LVX_EMPLOYEE"_s, {{{"EMP_HID", 1}, {"SURNAME", u"Murphy"_s}, {"GRADE_CODE", 1}, {"LOC_CODE", 1}},
                                    {{"EMP_HID", 2}, {"SURNAME", u"Walsh"_s}, {"GRADE_CODE", 2}, {"LOC_CODE", 1}},
                                    {{"EMP_HID", 3}, {"SURNAME", u"Byrne"_s}, {"GRADE_CODE", 3}, {"LOC_CODE", 1}},
                                    {{"EMP_HID", 4}, {"SURNAME", u"Ryan"_s}, {"GRADE_CODE", 1}}});
    rows.Insert(u"LVX_PERIOD"_s, {{"PRD_CODE", 1}, {"PRD_DESC", u"Morning"_s}, {"RATIO", 0.5}});
    // A null QVariant leaves LOC_CODE empty, which marks a holiday for all locations.
    const QVariant all;
    // 7 June 2025 is a Saturday; 6 August is kept twice, for all locations and for location 1, to
    // show it counts once.
    rows.Insert(u"LVX_HOLIDAY"_s,
                {{{"HOL_CODE", 1}, {"HOL_DATE", QDate(2025, 4, 9)}, {"HOL_DESC", u"Local day"_s}, {"LOC_CODE", 1}},
                 {{"HOL_CODE", 2}, {"HOL_DATE", QDate(2025, 5, 7)}, {"HOL_DESC", u"National day"_s}, {"LOC_CODE", all}},
                 {{"HOL_CODE", 3}, {"HOL_DATE", QDate(2025, 6, 7)}, {"HOL_DESC", u"Saturday"_s}, {"LOC_CODE", all}},
                 {{"HOL_CODE", 4}, {"HOL_DATE", QDate(2025, 7, 9)}, {"HOL_DESC", u"North day"_s}, {"LOC_CODE", 2}},
                 {{"HOL_CODE", 5}, {"HOL_DATE", QDate(2025, 8, 6)}, {"HOL_DESC", u"Twice"_s}, {"LOC_CODE", all}},
                 {{"HOL_CODE", 6}, {"HOL_DATE", QDate(2025, 8, 6)}, {"HOL_DESC", u"Twice"_s}, {"LOC_CODE", 1}}});
    // Absence 1 runs from 1 to 5 September and absence 2 over 15 and 16 September, leaving a gap
    // from 6 to 14 for the overlap cases.
    rows.Insert(u"LVX_TRANSACT"_s,
                {{{"TRANS_HID", 1}, {"EMP_HID", 1}, {"START_DATE", QDate(2025, 9, 1)}, {"END_DATE", QDate(2025, 9, 5)},
                  {"TAKEN", u"Y"_s}},
                 {{"TRANS_HID", 2}, {"EMP_HID", 1}, {"START_DATE", QDate(2025, 9, 15)}, {"END_DATE", QDate(2025, 9, 16)},
                  {"TAKEN", u"Y"_s}}});
}
}

// The rows are written once for the whole run; the cases only read them, and
// pendingChangesOverlapping cancels its edits.
class tst_TDMAbsenceDuration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void duration_data();
    void duration();
    void employeeCodesAreRead();
    void gradeWithoutSchemeWarnsForDaysAndThrowsForHours();
    void periodRatio();
    void schemeDayHours();
    void holiday_data();
    void holiday();
    void transactionEndingInPeriod_data();
    void transactionEndingInPeriod();
    void overlappingTransaction_data();
    void overlappingTransaction();
    void pendingChangesOverlapping();

private:
    // Warnings reach the dialogs through the application's globals.
    QTemporaryDir m_folder;
    std::unique_ptr<TGlobals> m_globals;
    TTestConnection m_connection;
    std::unique_ptr<TDM> m_dm;
    // Not owned: TDMAbsence::Of hands it out from m_dm.
    TDMAbsence* m_absence = nullptr;
};

void tst_TDMAbsenceDuration::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_folder.isValid());
    m_globals = std::make_unique<TGlobals>(m_folder.path());
    QVERIFY2(m_connection.start(), qPrintable(m_connection.errorString()));
    m_connection.logOnAsAdmin();
    // The fixture is needed only to write the rows once, so it lives just inside this method.
    TLeaveFixture rows(*m_connection.tqmb());
    writeOrganisation(rows);
    m_dm = std::make_unique<TDM>(m_connection.tqmb());
    QVERIFY(m_dm->Ready());
    m_absence = TDMAbsence::Of(m_dm.get());
    // Of returns the same object for the same data module on every call.
    QCOMPARE(TDMAbsence::Of(m_dm.get()), m_absence);
}

void tst_TDMAbsenceDuration::cleanupTestCase()
{
    // The data module goes first; m_absence belongs to it and is not touched after this point.
    m_dm.reset();
    m_globals.reset();
}

void tst_TDMAbsenceDuration::duration_data()
{
    QTest::addColumn<qint64>("employee");
    QTest::addColumn<bool>("workingDays");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<double>("days");
    QTest::addColumn<qint64>("minutes");

    // 3 March 2025 is a Monday and 14 March a Friday: 10 weekdays of 8 hours, 10 x 480 = 4800
    // minutes.
    const double mon0303 = day(2025, 3, 3), fri0314 = day(2025, 3, 14);
    QTest::newRow("full time, two weeks") << qint64(1) << true << 0.0 << mon0303 << fri0314 << 10.0 << qint64(4800);
    // The ratio scales days only, 10 x 0.5 = 5, while minutes stay 4800; a ratio of 0 leaves days
    // unscaled.
    QTest::newRow("ratio 0.5 (minutes unchanged)") << qint64(1) << true << 0.5 << mon0303 << fri0314 << 5.0 << qint64(4800);
    // Calendar days count weekends too: 12 days, 12 x 480 = 5760 minutes.
    QTest::newRow("calendar days") << qint64(1) << false << 0.0 << mon0303 << fri0314 << 12.0 << qint64(5760);
    // Mondays to Wednesdays of two weeks: 6 days, 2880 minutes.
    QTest::newRow("part time") << qint64(2) << true << 0.0 << mon0303 << fri0314 << 6.0 << qint64(2880);
    const double mon0407 = day(2025, 4, 7), fri0418 = day(2025, 4, 18);
    // 9 April, a Wednesday and a location 1 holiday, comes off the 10 weekdays: 9 days, 4320
    // minutes.
    QTest::newRow("holiday of the location") << qint64(1) << true << 0.0 << mon0407 << fri0418 << 9.0 << qint64(4320);
    QTest::newRow("holiday of the location, ratio 0.5")
        << qint64(1) << true << 0.5 << mon0407 << fri0418 << 4.5 << qint64(4320);
    // Holidays come off calendar days as well: 12 - 1 = 11 days, 5280 minutes.
    QTest::newRow("calendar days with a holiday") << qint64(1) << false << 0.0 << mon0407 << fri0418 << 11.0 << qint64(5280);
    QTest::newRow("no location: the location's holiday does not count")
        << qint64(4) << true << 0.0 << mon0407 << fri0418 << 10.0 << qint64(4800);
    QTest::newRow("holiday of all locations")
        << qint64(1) << true << 0.0 << day(2025, 5, 5) << day(2025, 5, 16) << 9.0 << qint64(4320);
    // 7 June is a Saturday outside the scheme's working days, yet it still takes one day off: 10 -
    // 1 = 9.
    QTest::newRow("holiday on a Saturday still counts")
        << qint64(1) << true << 0.0 << day(2025, 6, 2) << day(2025, 6, 13) << 9.0 << qint64(4320);
    QTest::newRow("holiday of another location")
        << qint64(1) << true << 0.0 << day(2025, 7, 7) << day(2025, 7, 18) << 10.0 << qint64(4800);
    // Two holiday rows on 6 August remove only one day: 9, not 8.
    QTest::newRow("one day kept for all and for the location")
        << qint64(1) << true << 0.0 << day(2025, 8, 4) << day(2025, 8, 15) << 9.0 << qint64(4320);
    // 8 March 2025 is a Saturday, a day off in the full-time scheme.
    QTest::newRow("a single day off") << qint64(1) << true << 0.0 << day(2025, 3, 8) << day(2025, 3, 8) << 0.0 << qint64(0);
    // A holiday on a day off does not push the count below 0.
    QTest::newRow("a holiday on a single day off")
        << qint64(1) << true << 0.0 << day(2025, 6, 7) << day(2025, 6, 7) << 0.0 << qint64(0);
}

void tst_TDMAbsenceDuration::duration()
{
    QFETCH(qint64, employee);
    QFETCH(bool, workingDays);
    QFETCH(double, ratio);
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(double, days);
    QFETCH(qint64, minutes);

    TScriptedDialogs dialogs;
    // Both calls take the end date before the start; the hours call returns minutes, 480 per
    // 8-hour day, and no case may show a dialog.
    QCOMPARE(m_absence->Get_Duration_Days(employee, workingDays, ratio, end, start), days);
    QCOMPARE(m_absence->Get_Duration_Hours(employee, workingDays, end, start), minutes);
    QVERIFY(dialogs.Shown().isEmpty());
}

void tst_TDMAbsenceDuration::employeeCodesAreRead()
{
    // The full overloads take the codes as given: employee 1's grade at location 2 misses the
    // location 1 holiday of 9 April.
    const double start = day(2025, 4, 7), end = day(2025, 4, 18);
    // With location 2 the 9 April holiday does not apply, so all 10 weekdays count.
    QCOMPARE(m_absence->Get_Duration_Days(1, 1, 0, true, end, start, 2), 10.0);
    // With part-time grade 2 at location 1: Mondays to Wednesdays of two weeks give 6 days, less
    // the 9 April holiday, a Wednesday, so 5 x 480 = 2400 minutes.
    QCOMPARE(m_absence->Get_Duration_Hours(1, 2, 1, true, end, start, 1), qint64(2400));
}

void tst_TDMAbsenceDuration::gradeWithoutSchemeWarnsForDaysAndThrowsForHours()
{
    TScriptedDialogs dialogs;
    const double start = day(2025, 3, 3), end = day(2025, 3, 7);
    // Working days need a scheme; grade 3 has none, so the result is 0 and one dialog warns, with
    // help context 1000569.
    QCOMPARE(m_absence->Get_Duration_Days(3, true, 0, end, start), 0.0);
    QCOMPARE(dialogs.Shown().size(), 1);
    QCOMPARE(dialogs.Last().helpContext, 1000569);
    QVERIFY(dialogs.Last().text.startsWith(u"System can not calculate the duration."_s));
    // Minutes in working days need a scheme too, but there the call throws instead of warning.
    QVERIFY_THROWS_EXCEPTION(std::exception, m_absence->Get_Duration_Hours(3, true, end, start));
    // Calendar days need no scheme.
    QCOMPARE(m_absence->Get_Duration_Days(3, false, 0, end, start), 5.0);
    // Five calendar days from Monday to Friday: 5 x 480 = 2400 minutes.
    QCOMPARE(m_absence->Get_Duration_Hours(3, false, end, start), qint64(2400));
    // An unknown employee is reported the same way.
    QCOMPARE(m_absence->Get_Duration_Days(99, true, 0, end, start), 0.0);
    // Employee 99 does not exist and gets the same warning.
    QCOMPARE(dialogs.Last().helpContext, 1000569);
}

void tst_TDMAbsenceDuration::periodRatio()
{
    QCOMPARE(m_absence->Get_Period_Ratio(1), 0.5);
    // An unknown period gives a ratio of 0.
    QCOMPARE(m_absence->Get_Period_Ratio(99), 0.0);
}

void tst_TDMAbsenceDuration::schemeDayHours()
{
    // Hours from Monday to Sunday, then an eighth entry that is 2 for both schemes; scheme 3 does
    // not exist and gives all zeros.
    const std::array<double, 8> fullTime{8, 8, 8, 8, 8, 0, 0, 2};
    QCOMPARE(m_absence->Get_Scheme_Day_Hours(1), fullTime);
    const std::array<double, 8> partTime{8, 8, 8, 0, 0, 0, 0, 2};
    QCOMPARE(m_absence->Get_Scheme_Day_Hours(2), partTime);
    QCOMPARE(m_absence->Get_Scheme_Day_Hours(3), (std::array<double, 8>{}));
}

void tst_TDMAbsenceDuration::holiday_data()
{
    QTest::addColumn<double>("date");
    QTest::addColumn<qint64>("location");
    QTest::addColumn<QString>("description");

    QTest::newRow("the location's") << day(2025, 4, 9) << qint64(1) << u"Local day"_s;
    QTest::newRow("another location's") << day(2025, 4, 9) << qint64(2) << QString();
    QTest::newRow("all locations'") << day(2025, 5, 7) << qint64(2) << u"National day"_s;
    QTest::newRow("no holiday") << day(2025, 5, 8) << qint64(1) << QString();
}

void tst_TDMAbsenceDuration::holiday()
{
    QFETCH(double, date);
    QFETCH(qint64, location);
    QFETCH(QString, description);

    // Get_Holiday leaves the holiday it found current in cDS_HOL_QRY, so its description is read
    // right after a true result; all-location holidays match any location.
    QCOMPARE(m_absence->Get_Holiday(date, location), !description.isEmpty());
    if (!description.isEmpty())
        QCOMPARE(m_absence->cDS_HOL_QRY()->FieldByName(u"HOL_DESC"_s)->AsString(), description);
}

void tst_TDMAbsenceDuration::transactionEndingInPeriod_data()
{
    QTest::addColumn<qint64>("employee");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<bool>("found");

    // Only absences ending inside the period count: absence 1 ends on 5 September.
    QTest::newRow("ends on the last day") << qint64(1) << day(2025, 9, 3) << day(2025, 9, 5) << true;
    // Absence 1 starts inside 1 to 4 September but ends after it, so it is not found.
    QTest::newRow("ends after the period") << qint64(1) << day(2025, 9, 1) << day(2025, 9, 4) << false;
    QTest::newRow("another employee") << qint64(2) << day(2025, 9, 1) << day(2025, 9, 30) << false;
}

void tst_TDMAbsenceDuration::transactionEndingInPeriod()
{
    QFETCH(qint64, employee);
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(bool, found);

    QCOMPARE(m_absence->Is_Transaction_Between(employee, start, end), found);
}

void tst_TDMAbsenceDuration::overlappingTransaction_data()
{
    QTest::addColumn<qint64>("transHid");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<bool>("overlaps");

    // The transaction number given is left out of the check, so an absence never overlaps itself;
    // 99 is not a stored absence.
    QTest::newRow("only the absence itself") << qint64(1) << day(2025, 9, 1) << day(2025, 9, 5) << false;
    QTest::newRow("a new absence across the end") << qint64(99) << day(2025, 9, 4) << day(2025, 9, 10) << true;
    // Absence 1 is left out, but 1 to 16 September still reaches absence 2 on 15 and 16 September.
    QTest::newRow("the absence itself and another one") << qint64(1) << day(2025, 9, 1) << day(2025, 9, 16) << true;
    // 8 to 12 September falls in the gap between the two absences.
    QTest::newRow("between the two") << qint64(99) << day(2025, 9, 8) << day(2025, 9, 12) << false;
}

void tst_TDMAbsenceDuration::overlappingTransaction()
{
    QFETCH(qint64, transHid);
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(bool, overlaps);

    QCOMPARE(m_absence->Is_Transaction_Between(1, transHid, start, end), overlaps);
}

void tst_TDMAbsenceDuration::pendingChangesOverlapping()
{
    // Loads employee 1's 2025 absences into cDS_TRANSACT_List, whose rows and pending changes the
    // check reads.
    QVERIFY(m_dm->Get_TRANSACTION_LIST(1, day(2025, 1, 1), day(2025, 12, 31)));
    TClientDataSet* list = m_dm->cDS_TRANSACT_List;
    // Rows appended this way stay pending in the dataset until CancelUpdates drops them.
    const auto add = [list](qint64 transHid, double start, double end) {
        list->Append();
        list->FieldByName(u"TRANS_HID"_s)->setValue(transHid);
        list->FieldByName(u"EMP_HID"_s)->setValue(qint64(1));
        list->FieldByName(u"START_DATE"_s)->setValue(start);
        list->FieldByName(u"END_DATE"_s)->setValue(end);
        list->Post();
    };
    add(100, day(2025, 9, 4), day(2025, 9, 8));
    add(101, day(2025, 10, 1), day(2025, 10, 2));
    QString text;
    // Absence 100 overlaps absence 1 on 4 and 5 September and is listed by its own range as
    // dd/MM/yy, one line each; 101 in October overlaps nothing.
    QVERIFY(m_absence->Check_Transactions_Overlaps(list, text));
    QCOMPARE(text, u"04/09/25 - 08/09/25\n"_s);

    list->CancelUpdates();
    QVERIFY(!m_absence->Check_Transactions_Overlaps(list, text));
    // The text is reset rather than appended, so it is empty once no overlap remains.
    QVERIFY(text.isEmpty());

    // Moving the second absence onto the first one.
    QVERIFY(list->Locate(u"TRANS_HID"_s, qint64(2)));
    // Absence 2, moved to start on 5 September, meets absence 1 on that day and is listed with its
    // edited range.
    list->Edit();
    list->FieldByName(u"START_DATE"_s)->setValue(day(2025, 9, 5));
    list->Post();
    QVERIFY(m_absence->Check_Transactions_Overlaps(list, text));
    QCOMPARE(text, u"05/09/25 - 16/09/25\n"_s);
    // Cancelled so the list holds only the stored absences again.
    list->CancelUpdates();
}

QTEST_GUILESS_MAIN(tst_TDMAbsenceDuration)
#include "tst_TDMAbsenceDuration.moc"
