// The record-absence module against a real server: recording through the grid, the checks and
// their messages, the overlap question, deleting, the summary of a year still to come, the detail
// timer and the balance cache commands.
#include "TAbsenceModules.h"
#include "TAbsenceSummary.h"
#include "TCalendarBookMenu.h"
#include "TClientDataSet.h"
#include "TDM.h"
#include "TDMAbsence.h"
#include "TDaySerial.h"
#include "TField.h"
#include "TGlobals.h"
#include "THoursText.h"
#include "TLVX_frmRecord_Absence.h"
#include "TLeaveFixture.h"
#include "TRangeCalendar.h"
#include "TScriptedDialogs.h"
#include "TTestConnection.h"
#include "TtqFormRegistry.h"
#include "TtqShellForm.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Column positions in the absence grid, used for both the days view and the hours view; colMinutes
// holds whole minutes and colHours holds the same value as text such as "7:30".
enum Column { colAbsence, colStart, colEnd, colDuration, colPeriod, colMinutes, colHours };
// Employee ids are also the EMP_HID values and, zero-padded to four digits, the employee numbers;
// most tests use their own employee so rows they save do not change the counts another test
// checks.
enum Employee { DaysEmployee = 1, HoursEmployee = 2, Leaver = 3, NothingLeft = 4, Overlapping = 5, Deleting = 6,
                Cached = 7, StillHere = 8, CalendarDays = 9, CalendarHours = 10, Switching = 11, Closing = 12 };

// Taken once when the program starts; every year and date is built from it, so the fixture always
// has last year, this year and next year around today.
const int kYear = QDate::currentDate().year();

// The first Monday of March of this year.
QDate weekStart()
{
    // Starts on 1 March and steps one day at a time until a Monday, so the result lies between 1
    // and 7 March; Monday to Friday of that week are five working days of the scheme.
    QDate day(kYear, 3, 1);
    while (day.dayOfWeek() != Qt::Monday)
        day = day.addDays(1);
    return day;
}

// Stored dates come back from the server as day serial numbers, so tests compare them as doubles
// against this conversion of a QDate.
double serial(QDate date)
{
    return TDaySerial::fromDate(date);
}

// A full-time scheme (Monday to Friday, 8 hours) on grade 1 with 20 days (9600 minutes) a year
// and grade 2 with none; last, this and next year; annual leave and sick leave; a morning period;
// employees of each kind, each test working on its own.
void writeOrganisation(TLeaveFixture& rows)
{
    rows.Insert(u"LVX_LOCATION"_s, {{"LOC_CODE", 1}, {"LOC_DESC", u"Head Office"_s}});
    rows.Insert(u"LVX_SCHEMES"_s, {{"SCHEME_CODE", 1}, {"DESCRIPT", u"Full time"_s}, {"EFECTIVE", 2}});
    // The scheme detail gives 5 working days of 8 hours and 2 days of 0 hours, the week that the
    // duration and minute checks rely on.
    rows.Insert(u"LVX_SCHEMEDT"_s, {{{"SCHEMEDT_CODE", 1}, {"SCHEME_CODE", 1}, {"NO_DAYS", 5}, {"HRSPERDAY", 8.0}},
                                    {{"SCHEMEDT_CODE", 2}, {"SCHEME_CODE", 1}, {"NO_DAYS", 2}, {"HRSPERDAY", 0.0}}});
    // Each grade carries its allowance both in days and in minutes at 480 minutes a day (8 hours
    // times 60): grade 1 gets 20 days or 9600 minutes, grade 2 gets none.
    const auto grade = [](int code, const char* name, double annual) -> TLeaveFixture::TValues {
        return {{"GRADE_CODE", code}, {"DESCRIPT", QString::fromLatin1(name)}, {"SCHEME_CODE", 1},
                {"ANNUAL", annual},   {"ANNUALHRS", int(annual * 480)},      {"CARRYFWD", 0.0},
                {"CFHRS", 0},         {"UNSICK", 0.0},                       {"UNSICKHRS", 0}};
    };
    rows.Insert(u"LVX_GRADES"_s, {grade(1, "Staff", 20), grade(2, "None", 0)});
    // Year codes 1, 2 and 3 are last year, this year and next year; initTestCase makes code 2 the
    // default year.
    rows.Insert(u"LVX_YEARS"_s,
                {{{"YEAR_CODE", 1}, {"DESCRIPT", QString::number(kYear - 1)}, {"YEAR_START", QDate(kYear - 1, 1, 1)},
                  {"YEAR_END", QDate(kYear - 1, 12, 31)}},
                 {{"YEAR_CODE", 2}, {"DESCRIPT", QString::number(kYear)}, {"YEAR_START", QDate(kYear, 1, 1)},
                  {"YEAR_END", QDate(kYear, 12, 31)}},
                 {{"YEAR_CODE", 3}, {"DESCRIPT", QString::number(kYear + 1)}, {"YEAR_START", QDate(kYear + 1, 1, 1)},
                  {"YEAR_END", QDate(kYear + 1, 12, 31)}}});
    // Code 1 is the annual leave the grid tests enter as absence 1, and its description is what
    // the absence cell shows back.
    rows.Insert(u"LVX_TRANSCOD"_s, {{{"TRANS_CODE", 1}, {"DESCRIPT", u"Annual leave"_s}, {"DEDUCTABLE", u"D"_s},
                                     {"WORKDAYS", u"T"_s}, {"LINKTO_PRINT_CODE", 1}},
                                    {{"TRANS_CODE", 2}, {"DESCRIPT", u"Sick leave"_s}, {"DEDUCTABLE", u"N"_s},
                                     {"WORKDAYS", u"T"_s}, {"LINKTO_PRINT_CODE", 2}}});
    // Period 1 has ratio 0.5, so a one-day absence with this period is expected to show a duration
    // of 0.50.
    rows.Insert(u"LVX_PERIOD"_s, {{"PRD_CODE", 1}, {"PRD_DESC", u"Morning"_s}, {"RATIO", 0.5}});
    // An empty END_DATE means no leaving date; DAYS_SYSTEM "T" is given to employees the tests
    // expect in days mode and "F" to those expected in hours mode.
    const auto employee = [](int id, const char* surname, const char* days, int gradeCode,
                             const QVariant& end) -> TLeaveFixture::TValues {
        // EMP_NUM is the id padded to four digits, e.g. 7 gives "0007"; focusEmployee and
        // exEmployees rebuild the same text to find the row in the employee list.
        return {{"EMP_HID", id},          {"EMP_NUM", u"%1"_s.arg(id, 4, 10, QLatin1Char('0'))},
                {"SURNAME", QString::fromLatin1(surname)}, {"FIRSTNAME", u"Test"_s},
                {"START_DATE", QDate(2015, 1, 1)}, {"END_DATE", end}, {"GRADE_CODE", gradeCode},
                {"LOC_CODE", 1},          {"DAYS_SYSTEM", QString::fromLatin1(days)},
                {"YEARS_SYSTEM", u"T"_s}, {"GROUP_ID", 1}};
    };
    // Leaver left last year and StillHere leaves five years from now; two employees share the
    // surname Walsh, so lookups go by number.
    rows.Insert(u"LVX_EMPLOYEE"_s,
                {employee(DaysEmployee, "Murphy", "T", 1, {}), employee(HoursEmployee, "Walsh", "F", 1, {}),
                 employee(Leaver, "Byrne", "T", 1, QDate(kYear - 1, 6, 30)),
                 employee(NothingLeft, "Ryan", "T", 2, {}), employee(Overlapping, "Kelly", "T", 1, {}),
                 employee(Deleting, "Doyle", "T", 1, {}), employee(Cached, "Nolan", "T", 1, {}),
                 employee(StillHere, "Quinn", "T", 1, QDate(kYear + 5, 6, 30)),
                 employee(CalendarDays, "Lynch", "T", 1, {}), employee(CalendarHours, "Power", "F", 1, {}),
                 employee(Switching, "Walsh", "T", 1, {}), employee(Closing, "Casey", "T", 1, {})});
    // Fixed absences around 2 June: Overlapping has 2 to 6 June, Deleting has 2 June (TRANS_HID 2)
    // and 9 June (TRANS_HID 3), and Switching has 2 June.
    const QDate june(kYear, 6, 2);
    rows.Insert(u"LVX_TRANSACT"_s,
                {{{"TRANS_HID", 1}, {"EMP_HID", Overlapping}, {"TRANS_CODE", 1}, {"START_DATE", june},
                  {"END_DATE", june.addDays(4)}, {"DURATION", 5.0}, {"TAKEN", u"Y"_s}},
                 {{"TRANS_HID", 2}, {"EMP_HID", Deleting}, {"TRANS_CODE", 1}, {"START_DATE", june},
                  {"END_DATE", june}, {"DURATION", 1.0}, {"TAKEN", u"Y"_s}},
                 {{"TRANS_HID", 3}, {"EMP_HID", Deleting}, {"TRANS_CODE", 1}, {"START_DATE", june.addDays(7)},
                  {"END_DATE", june.addDays(7)}, {"DURATION", 1.0}, {"TAKEN", u"Y"_s}},
                 {{"TRANS_HID", 4}, {"EMP_HID", Switching}, {"TRANS_CODE", 1}, {"START_DATE", june},
                  {"END_DATE", june}, {"DURATION", 1.0}, {"TAKEN", u"Y"_s}}});
    rows.SkipKeys(u"LVX_TRANSACT_G_NEW_REC"_s, 10);
}
}

// Drives TLVX_frmRecord_Absence against a started test server, with one data module and one
// fixture for the whole run and a fresh form and scripted dialogs for each test.
class tst_TLVX_frmRecord_Absence : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls initTestCase once, then init and cleanup around every test function and every
    // data row, and cleanupTestCase at the end.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void recordWeekThroughTheGrid_data();
    void recordWeekThroughTheGrid();
    void bookAndCancelThroughTheCalendar_data();
    void bookAndCancelThroughTheCalendar();
    void dateChecks_data();
    void dateChecks();
    void hoursText_data();
    void hoursText();
    void mandatoryFields_data();
    void mandatoryFields();
    void overlapsQuestion();
    void deleteWithoutUnsavedEdits();
    void deleteWithUnsavedEditsAnsweredNo();
    void leavingTheEmployee_data();
    void leavingTheEmployee();
    void failedSaveKeepsTheEmployee();
    void keysOfTheHoursView();
    void refreshAsksAboutUnsavedChanges();
    void periodAndComments();
    void closeYear();
    void futureYearHasEmptySummary();
    void nothingLeft();
    void sameRowDoesNotReload();
    void exEmployees_data();
    void exEmployees();
    void recalculate_data();
    void recalculate();
    void registeredByName();
    void screenshots();

private:
    // A shown module with the detail of the employee loaded.
    void open(int employee);
    // Selects an employee in the list and waits for its detail, returning at once when that row is
    // already current.
    void focusEmployee(int employee);
    QTreeView* activeView() const;
    // Finds the cell of a given column on the row whose TRANS_HID matches, moving the current row
    // as it searches.
    QModelIndex cell(int transHid, int column) const;
    // The cell of a column on the current row, which after Add_TRANS is the new absence.
    QModelIndex newRowCell(int column) const;
    void trigger(const char* action);
    // Rows read straight from LVX_TRANSACT in start-date order, with TRANS_CODE, START_DATE,
    // END_DATE, DURATION, HOURS, HRS_VIEW and TAKEN at indices 0 to 6.
    QList<QVariantList> absencesOf(int employee);

    // Members are destroyed in reverse order of declaration: the form first, then the dialogs,
    // fixture, data module, connection, globals and finally the temporary folder.
    QTemporaryDir m_folder;
    std::unique_ptr<TGlobals> m_globals;
    TTestConnection m_connection;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TLeaveFixture> m_rows;
    // Shown() and Last() give the messages the form raised, while EnqueueButton and
    // SetDefaultAnswer set the answers those messages are expected to get.
    std::unique_ptr<TScriptedDialogs> m_dialogs;
    std::unique_ptr<TLVX_frmRecord_Absence> m_form;
};

void tst_TLVX_frmRecord_Absence::initTestCase()
{
    // Test mode sends QStandardPaths writable locations to test folders, away from the user's own
    // files.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_folder.isValid());
    // Global settings live under the temporary folder, which QTemporaryDir removes when the test
    // object is destroyed.
    m_globals = std::make_unique<TGlobals>(m_folder.path());
    // Without a running server no test can pass, so the connection's error text is attached to the
    // failure.
    QVERIFY2(m_connection.start(), qPrintable(m_connection.errorString()));
    // A manager who maintains parameters sees every employee.
    QVERIFY(m_connection.server().execSql({u"insert into SysSecUserAccess (UserID, Application, PermissionCode, Deny) "
                                           "values ('admin', 'LVX', 'LVX_MODIFY_PARAMETERS', false)"_s}));
    m_connection.logOnAsAdmin();
    // The fixture and the data module use the same connection, so the rows written here are what
    // the form loads.
    m_rows = std::make_unique<TLeaveFixture>(*m_connection.tqmb());
    writeOrganisation(*m_rows);
    m_dm = std::make_unique<TDM>(m_connection.tqmb());
    QVERIFY(m_dm->Ready());
    m_dm->SetGlobalUserSettingByUser(TTestServer::adminUser());
    QVERIFY(m_dm->CanModifyParameters());
    // 2 is the YEAR_CODE of this year in the fixture.
    QVERIFY(m_dm->Set_Default_Year(2));
}

void tst_TLVX_frmRecord_Absence::init()
{
    // Settings go back to their defaults before each test, so a change a test makes to
    // IncludeExEmployees or Allow_cached_ABS does not carry into the next; the refresh interval is
    // then set to 1.
    TGlobalSettings& settings = m_globals->Settings();
    settings = TGlobalSettings();
    settings.RefreshTimerInterval = 1;
    // A new dialog script per test, so queued answers and recorded messages start empty.
    m_dialogs = std::make_unique<TScriptedDialogs>();
}

void tst_TLVX_frmRecord_Absence::cleanup()
{
    // m_form is empty when a test never called open, as in registeredByName.
    if (m_form) {
        // Whatever a test left unsaved is dropped when the module is left.
        m_dialogs->SetDefaultAnswer({TDialogButton::No, {}, 0, {}});
        m_form->CanLeave();
    }
    // The transaction dataset belongs to the data module, which lives for the whole run, so
    // pending edits are cancelled and it is closed here and the next test opens it without them.
    TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    if (absences->Active()) {
        absences->CancelUpdates();
        absences->Close();
    }
    m_form.reset();
    m_dialogs.reset();
}

void tst_TLVX_frmRecord_Absence::cleanupTestCase()
{
    // The form is reset before the data module it was built on.
    m_form.reset();
    m_dm.reset();
    m_rows.reset();
    m_globals.reset();
}

void tst_TLVX_frmRecord_Absence::open(int employee)
{
    m_form = std::make_unique<TLVX_frmRecord_Absence>(m_dm.get());
    m_form->Construct(QString());
    m_form->resize(1200, 560);
    // The spy is made before show() so a DetailShown raised during show() is counted; the check
    // accepts either that one or one that arrives later.
    QSignalSpy shown(m_form.get(), &TLVX_frmRecord_Absence::DetailShown);
    m_form->show();
    QVERIFY(shown.count() > 0 || shown.wait());
    // The module's own models keep the item-model rules through everything a test does.
    for (const char* view : {"cxEmployee_List_TV", "cxTRAN_LIST_TV"}) {
        auto* model = m_form->findChild<QAbstractItemView*>(QLatin1StringView(view))->model();
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, m_form.get());
    }
    focusEmployee(employee);
}

void tst_TLVX_frmRecord_Absence::focusEmployee(int employee)
{
    auto* view = m_form->findChild<QTableView*>(u"cxEmployee_List_TV"_s);
    QVERIFY(view);
    // Same zero-padding as the fixture's EMP_NUM, e.g. 11 gives "0011".
    const QString number = u"%1"_s.arg(employee, 4, 10, QLatin1Char('0'));
    // match() stops at its first hit by default, so a size of 1 means the number was found in
    // column 0.
    const QModelIndexList found = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, number);
    QCOMPARE(found.size(), 1);
    // Returns before the spy is made, since sameRowDoesNotReload expects no reload when the row is
    // already current.
    if (view->currentIndex().row() == found.first().row())
        return;
    QSignalSpy shown(m_form.get(), &TLVX_frmRecord_Absence::DetailShown);
    view->setCurrentIndex(found.first());
    QVERIFY(shown.wait());
    // Checks that the data module's employee cursor followed the view's selection.
    QCOMPARE(m_dm->cDS_Emp_list->FieldByName(u"EMP_HID"_s)->AsInteger(), employee);
}

QTreeView* tst_TLVX_frmRecord_Absence::activeView() const
{
    // The days grid and the hours grid are separate views, and HoursMode picks the one the current
    // employee is shown in.
    return m_form->findChild<QTreeView*>(m_form->HoursMode() ? u"cxTRAN_LIST_TV_HRS"_s : u"cxTRAN_LIST_TV"_s);
}

QModelIndex tst_TLVX_frmRecord_Absence::cell(int transHid, int column) const
{
    const QAbstractItemModel* model = activeView()->model();
    TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    // Top-level rows are groups and absences are their children, so only child rows are searched.
    for (int group = 0; group < model->rowCount(); ++group) {
        const QModelIndex parent = model->index(group, 0);
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, column, parent);
            // The dataset row behind the cell is found through the model's own mapping.
            activeView()->setCurrentIndex(index);
            if (absences->FieldByName(u"TRANS_HID"_s)->AsInteger() == transHid)
                return index;
        }
    }
    // An invalid index when no row has that TRANS_HID, with the current row left on the last child
    // visited.
    return {};
}

QModelIndex tst_TLVX_frmRecord_Absence::newRowCell(int column) const
{
    return activeView()->currentIndex().siblingAtColumn(column);
}

void tst_TLVX_frmRecord_Absence::trigger(const char* action)
{
    auto* found = m_form->findChild<QAction*>(QLatin1StringView(action));
    QVERIFY2(found, action);
    // A disabled action is reported as a failure and is not triggered.
    QVERIFY2(found->isEnabled(), action);
    found->trigger();
}

QList<QVariantList> tst_TLVX_frmRecord_Absence::absencesOf(int employee)
{
    return m_rows->Select(u"select TRANS_CODE, START_DATE, END_DATE, DURATION, HOURS, HRS_VIEW, TAKEN "
                          "from LVX_TRANSACT where EMP_HID = %1 order by START_DATE"_s.arg(employee));
}

// ---- recording ------------------------------------------------------------------------------

void tst_TLVX_frmRecord_Absence::recordWeekThroughTheGrid_data()
{
    // Duration, minutes and text are QVariant so that a column the mode leaves null is compared as
    // an invalid QVariant.
    QTest::addColumn<int>("employee");
    QTest::addColumn<QVariant>("duration");
    QTest::addColumn<QVariant>("minutes");
    QTest::addColumn<QVariant>("hoursText");
    QTest::addColumn<double>("remaining");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shownRemaining");

    // Days: Monday to Friday costs 5 days, and 20 - 5 = 15 remain, shown as "15".
    QTest::newRow("days") << int(DaysEmployee) << QVariant(5.0) << QVariant() << QVariant() << 15.0
                          << u"lblDaysRemaining"_s << u"15"_s;
    // Hours: 5 days × 480 = 2400 minutes, shown as "40:00"; 9600 - 2400 = 7200 minutes remain,
    // shown as 7200 / 60 = "120:00".
    QTest::newRow("hours") << int(HoursEmployee) << QVariant() << QVariant(2400) << QVariant(u"40:00"_s) << 7200.0
                           << u"lblHoursRemaining"_s << u"120:00"_s;
}

void tst_TLVX_frmRecord_Absence::recordWeekThroughTheGrid()
{
    QFETCH(int, employee);
    QFETCH(QVariant, duration);
    QFETCH(QVariant, minutes);
    QFETCH(QVariant, hoursText);
    QFETCH(double, remaining);
    QFETCH(QString, label);
    QFETCH(QString, shownRemaining);

    open(employee);
    // Of the two employees used here, only HoursEmployee (DAYS_SYSTEM "F") is expected in hours
    // mode.
    QCOMPARE(m_form->HoursMode(), employee == HoursEmployee);
    const QDate monday = weekStart();
    trigger("Add_TRANS");
    QAbstractItemModel* model = activeView()->model();
    // Absence 1 is the fixture's annual leave code.
    QVERIFY(model->setData(newRowCell(colAbsence), 1));
    QVERIFY(model->setData(newRowCell(colStart), monday));
    QVERIFY(model->setData(newRowCell(colEnd), monday.addDays(4)));
    // Moving the cell focus computes the length.
    activeView()->setCurrentIndex(newRowCell(colStart));
    QCOMPARE(newRowCell(colAbsence).data().toString(), u"Annual leave"_s);

    // Saving is expected to reload the detail exactly once and raise no message.
    QSignalSpy shown(m_form.get(), &TLVX_frmRecord_Absence::DetailShown);
    trigger("Save");
    QCOMPARE(shown.count(), 1);
    QVERIFY(m_dialogs->Shown().isEmpty());

    const QList<QVariantList> stored = absencesOf(employee);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0][0].toInt(), 1);
    QCOMPARE(stored[0][1].toDouble(), serial(monday));
    QCOMPARE(stored[0][2].toDouble(), serial(monday.addDays(4)));
    // Null database values map to an invalid QVariant, so they match the empty expectation of the
    // other mode.
    QCOMPARE(stored[0][3].isNull() ? QVariant() : QVariant(stored[0][3].toDouble()), duration);
    QCOMPARE(stored[0][4].isNull() ? QVariant() : QVariant(stored[0][4].toInt()), minutes);
    QCOMPARE(stored[0][5].isNull() ? QVariant() : QVariant(stored[0][5].toString()), hoursText);
    QCOMPARE(stored[0][6].toString(), u"Y"_s);

    // The audit keeps one row per changed column, and the row whose new EMP_HID is this employee
    // comes from the insert.
    const QList<QVariantList> audit = m_rows->Select(
        u"select AACTION, ADESC, ACOL_NAME, ANEW_VALUE from LVX_AUDIT where ASOURCE = 'cDS_TRANSACT_List' "
        "and ACOL_NAME = 'EMP_HID' and ANEW_VALUE = '%1'"_s.arg(employee));
    QVERIFY(!audit.isEmpty());
    QCOMPARE(audit.last()[0].toString(), u"Inserted"_s);
    QCOMPARE(audit.last()[1].toString(), u"Insert - Transaction"_s);

    QVERIFY(m_form->Summary());
    const double left = employee == HoursEmployee ? m_form->Summary()->REMAINING_HRS : m_form->Summary()->REMAINING;
    QCOMPARE(left, remaining);
    auto* remainingLabel = m_form->findChild<QLabel*>(label);
    QVERIFY(remainingLabel);
    QCOMPARE(remainingLabel->text(), shownRemaining);
    // isVisibleTo checks that the label is not hidden within the form, whether or not the window
    // itself is on screen.
    QVERIFY(remainingLabel->isVisibleTo(m_form.get()));
}

void tst_TLVX_frmRecord_Absence::bookAndCancelThroughTheCalendar_data()
{
    QTest::addColumn<int>("employee");
    QTest::addColumn<double>("duration");
    QTest::addColumn<int>("minutes");

    QTest::newRow("days") << int(CalendarDays) << 5.0 << 0;
    QTest::newRow("hours") << int(CalendarHours) << 0.0 << 2400;
}

void tst_TLVX_frmRecord_Absence::bookAndCancelThroughTheCalendar()
{
    QFETCH(int, employee);
    QFETCH(double, duration);
    QFETCH(int, minutes);

    open(employee);
    auto* calendar = m_form->findChild<TRangeCalendar*>(u"cxCalendar"_s);
    auto* menu = m_form->findChild<TCalendarBookMenu*>(u"pmCalendar"_s);
    QVERIFY(calendar && menu);
    // Two book actions, matching the two absence codes in the fixture.
    QCOMPARE(menu->BookActions().size(), 2);
    // Three weeks after weekStart is still a Monday, so Monday to Friday again holds five working
    // days.
    const QDate monday = weekStart().addDays(21);
    calendar->SetRange(monday, monday.addDays(4));
    // The first book action books the highlighted range with the code held in its data(), which
    // the stored TRANS_CODE is compared with.
    menu->BookActions().first()->trigger();
    trigger("Save");
    QList<QVariantList> stored = absencesOf(employee);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0][0].toInt(), menu->BookActions().first()->data().toInt());
    QCOMPARE(stored[0][1].toDouble(), serial(monday));
    QCOMPARE(stored[0][2].toDouble(), serial(monday.addDays(4)));
    // Days: 5 days and 0 minutes; hours: 0 days and 5 × 480 = 2400 minutes.
    QCOMPARE(stored[0][3].toDouble(), duration);
    QCOMPARE(stored[0][4].toInt(), minutes);

    // Cancel deletes the absence whose dates are exactly the highlighted ones.
    calendar->SetRange(monday, monday.addDays(3));
    // Monday to Thursday matches no absence, so nothing is deleted and no question is asked.
    menu->CancelAction()->trigger();
    QCOMPARE(absencesOf(employee).size(), 1);
    QVERIFY(m_dialogs->Shown().isEmpty());
    calendar->SetRange(monday, monday.addDays(4));
    // Monday to Friday matches exactly; the single question is answered Yes and the row is
    // deleted.
    m_dialogs->EnqueueButton(TDialogButton::Yes);
    menu->CancelAction()->trigger();
    QCOMPARE(m_dialogs->Shown().size(), 1);
    QVERIFY(absencesOf(employee).isEmpty());
}

// ---- checks ---------------------------------------------------------------------------------

void tst_TLVX_frmRecord_Absence::dateChecks_data()
{
    QTest::addColumn<int>("employee");
    QTest::addColumn<int>("firstColumn");
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<int>("secondDay");
    QTest::addColumn<bool>("accepted");

    // Each case runs once for a days employee and once for an hours employee, with dates in April
    // of this year.
    for (const auto& [name, employee] : {std::pair("days", int(DaysEmployee)), std::pair("hours", int(HoursEmployee))}) {
        // Start on the 10th and then end on the 9th is rejected, while an end on the same day as
        // the start is accepted.
        QTest::addRow("%s: end before start", name) << employee << int(colStart) << 10 << 9 << false;
        QTest::addRow("%s: end on the start", name) << employee << int(colStart) << 10 << 10 << true;
        // Here the end (10th) is set first and then a start of the 11th, which lies after it.
        QTest::addRow("%s: start after end", name) << employee << int(colEnd) << 10 << 11 << false;
        QTest::addRow("%s: start on the end", name) << employee << int(colEnd) << 10 << 10 << true;
    }
}

void tst_TLVX_frmRecord_Absence::dateChecks()
{
    QFETCH(int, employee);
    QFETCH(int, firstColumn);
    QFETCH(int, firstDay);
    QFETCH(int, secondDay);
    QFETCH(bool, accepted);

    // Counted before open, as earlier tests may already have stored rows for this employee.
    const qsizetype before = absencesOf(employee).size();
    open(employee);
    trigger("Add_TRANS");
    QAbstractItemModel* model = activeView()->model();
    const int secondColumn = firstColumn == colStart ? colEnd : colStart;
    QVERIFY(model->setData(newRowCell(firstColumn), QDate(kYear, 4, firstDay)));
    // setData returns false when the check rejects the second date.
    QCOMPARE(model->setData(newRowCell(secondColumn), QDate(kYear, 4, secondDay)), accepted);
    QCOMPARE(m_form->ValidationPassed(), accepted);
    if (accepted) {
        QVERIFY(m_dialogs->Shown().isEmpty());
        return;
    }
    QCOMPARE(m_dialogs->Shown().size(), 1);
    QCOMPARE(m_dialogs->Last().text, u"Transaction End Date must be greater than Start Date."_s);
    QCOMPARE(m_dialogs->Last().helpContext, 10010);
    // The rejected date is not kept, so the cell stays empty.
    QVERIFY(newRowCell(secondColumn).data(Qt::EditRole).isNull());
    // While a check has failed, nothing is saved and the module cannot be left.
    trigger("Save");
    QCOMPARE(absencesOf(employee).size(), before);
    QVERIFY(!m_form->CanLeave());
}

void tst_TLVX_frmRecord_Absence::hoursText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("minutes");

    // "8" is 8 × 60 = 480 and "7:30" is 7 × 60 + 30 = 450; "120:05" is 7205; both zero forms are
    // rejected.
    QTest::newRow("whole hours") << u"8"_s << QVariant(480);
    QTest::newRow("hours and minutes") << u"7:30"_s << QVariant(450);
    QTest::newRow("long") << u"120:05"_s << QVariant(7205);
    QTest::newRow("zero") << u"0:00"_s << QVariant();
    QTest::newRow("zero, two digits") << u"00:00"_s << QVariant();
}

void tst_TLVX_frmRecord_Absence::hoursText()
{
    QFETCH(QString, typed);
    QFETCH(QVariant, minutes);

    open(HoursEmployee);
    // act_HRS_MIN switches the hours view from the minutes column to the hours text column.
    trigger("act_HRS_MIN");
    QVERIFY(!activeView()->isColumnHidden(colHours));
    QVERIFY(activeView()->isColumnHidden(colMinutes));
    trigger("Add_TRANS");
    QAbstractItemModel* model = activeView()->model();
    // setData succeeds only for a duration above zero.
    QCOMPARE(model->setData(newRowCell(colHours), typed), minutes.isValid());
    const QVariant stored = newRowCell(colMinutes).data(Qt::EditRole);
    QCOMPARE(stored.isNull() ? QVariant() : QVariant(stored.toInt()), minutes);
    if (minutes.isValid()) {
        // The shown text must equal what THoursText::FromMinutes gives for the stored minutes.
        QCOMPARE(newRowCell(colHours).data().toString(), THoursText::FromMinutes(minutes.toInt()));
        QVERIFY(m_dialogs->Shown().isEmpty());
    } else {
        // Zero gets its own message and help context, and validation stays failed.
        QCOMPARE(m_dialogs->Last().text, u"Duration of your request must be grater than zero."_s);
        QCOMPARE(m_dialogs->Last().helpContext, 100170);
        QVERIFY(!m_form->ValidationPassed());
    }
}

void tst_TLVX_frmRecord_Absence::mandatoryFields_data()
{
    QTest::addColumn<int>("employee");
    QTest::addColumn<QList<int>>("filled");
    QTest::addColumn<QString>("caption");

    const QList<int> none;
    // Each row fills the columns before the one expected to be reported, so the message names the
    // first empty mandatory field.
    QTest::newRow("days: absence") << int(DaysEmployee) << none << u"Absence"_s;
    QTest::newRow("days: start") << int(DaysEmployee) << QList<int>{colAbsence} << u"Start Date"_s;
    QTest::newRow("days: end") << int(DaysEmployee) << QList<int>{colAbsence, colStart} << u"End Date"_s;
    // Without a move of the cell focus the minutes are not computed.
    QTest::newRow("hours: minutes") << int(HoursEmployee) << QList<int>{colAbsence, colStart, colEnd}
                                    << u"Minutes"_s;
}

void tst_TLVX_frmRecord_Absence::mandatoryFields()
{
    QFETCH(int, employee);
    QFETCH(QList<int>, filled);
    QFETCH(QString, caption);

    const qsizetype before = absencesOf(employee).size();
    open(employee);
    trigger("Add_TRANS");
    QAbstractItemModel* model = activeView()->model();
    const QDate day(kYear, 5, 12);
    // The absence column gets code 1 and both date columns get 12 May.
    for (int column : filled)
        QVERIFY(model->setData(newRowCell(column), column == colAbsence ? QVariant(1) : QVariant(day)));
    // Clearing drops any message raised while filling, so only the one from Save is counted.
    m_dialogs->ClearShown();
    trigger("Save");
    QCOMPARE(m_dialogs->Shown().size(), 1);
    QCOMPARE(m_dialogs->Last().text, u"%1 is a mandatory field. You may have left this field blank.\r\n"
                                     "Please enter your %1 and try again."_s.arg(caption));
    QCOMPARE(m_dialogs->Last().helpContext, 10010);
    QVERIFY(!m_form->ValidationPassed());
    // The current cell must be in the column whose header is the field named in the message.
    QCOMPARE(activeView()->model()->headerData(activeView()->currentIndex().column(), Qt::Horizontal).toString(), caption);
    QCOMPARE(absencesOf(employee).size(), before);
}

// ---- saving with overlaps, deleting ---------------------------------------------------------

void tst_TLVX_frmRecord_Absence::overlapsQuestion()
{
    open(Overlapping);
    trigger("Add_TRANS");
    QAbstractItemModel* model = activeView()->model();
    // 4 to 11 June overlaps the fixture's 2 to 6 June on 4, 5 and 6 June.
    const QDate june(kYear, 6, 4);
    QVERIFY(model->setData(newRowCell(colAbsence), 1));
    QVERIFY(model->setData(newRowCell(colStart), june));
    QVERIFY(model->setData(newRowCell(colEnd), june.addDays(7)));

    // Cancel keeps the new row unsaved: one stored row and changes still pending.
    m_dialogs->EnqueueButton(TDialogButton::Cancel);
    trigger("Save");
    QCOMPARE(m_dialogs->Shown().size(), 1);
    // Only the fixed opening of the message is compared.
    QVERIFY(m_dialogs->Last().text.startsWith(u"There are overlapping transactions.\r\nPlease press Cancel and correct "
                                              "the problem or press OK to ignore it.\r\n\r\n"_s));
    QCOMPARE(absencesOf(Overlapping).size(), 1);
    QVERIFY(m_dm->cDS_TRANSACT_List->ChangeCount() > 0);

    // OK saves despite the overlap, leaving two stored rows, no pending changes and two rows in
    // the dataset.
    m_dialogs->EnqueueButton(TDialogButton::Ok);
    trigger("Save");
    QCOMPARE(absencesOf(Overlapping).size(), 2);
    QCOMPARE(m_dm->cDS_TRANSACT_List->ChangeCount(), 0);
    QCOMPARE(m_dm->cDS_TRANSACT_List->RecordCount(), 2);
}

void tst_TLVX_frmRecord_Absence::deleteWithoutUnsavedEdits()
{
    // Deletions are counted before and after, since the audit table is shared by all tests and
    // keeps its rows between them.
    const QString deletions = u"select AACTION from LVX_AUDIT where ADESC = 'Delete - Transaction-delete'"_s;
    const qsizetype deletedBefore = m_rows->Select(deletions).size();
    open(Deleting);
    QCOMPARE(m_dm->cDS_TRANSACT_List->RecordCount(), 2);
    // cell() also makes TRANS_HID 2 (2 June) the current row, which Del_TRANS then deletes.
    QVERIFY(cell(2, colStart).isValid());
    m_dialogs->EnqueueButton(TDialogButton::Yes);
    trigger("Del_TRANS");
    QCOMPARE(m_dialogs->Last().text, u"You are about to delete a record.\r\nAre you sure you want to delete this record?"_s);
    const QList<QVariantList> left = absencesOf(Deleting);
    QCOMPARE(left.size(), 1);
    // The 9 June row (TRANS_HID 3, 2 June plus 7 days) is the one that remains.
    QCOMPARE(left[0][1].toDouble(), serial(QDate(kYear, 6, 9)));
    QCOMPARE(m_dm->cDS_TRANSACT_List->RecordCount(), 1);
    QCOMPARE(m_rows->Select(deletions).size(), deletedBefore + 1);
}

void tst_TLVX_frmRecord_Absence::deleteWithUnsavedEditsAnsweredNo()
{
    open(Deleting);
    const int before = int(absencesOf(Deleting).size());
    QVERIFY(before > 0);
    // Marking the row not taken leaves an unsaved change in the dataset.
    trigger("NOT_TAKEN");
    QVERIFY(m_dm->cDS_TRANSACT_List->ChangeCount() > 0);
    // The row takes the colour of its new status.
    QCOMPARE(activeView()->currentIndex().data(Qt::ForegroundRole).value<QColor>(), m_globals->Settings().NotTaken);
    // With an unsaved change, delete first asks about saving; No deletes nothing and keeps the
    // change pending.
    m_dialogs->EnqueueButton(TDialogButton::No);
    trigger("Del_TRANS");
    QCOMPARE(m_dialogs->Last().text, u"Would you like to save changes?"_s);
    QCOMPARE(absencesOf(Deleting).size(), before);
    QCOMPARE(m_dm->cDS_TRANSACT_List->RecordCount(), before);
    QVERIFY(m_dm->cDS_TRANSACT_List->ChangeCount() > 0);
}

void tst_TLVX_frmRecord_Absence::leavingTheEmployee_data()
{
    QTest::addColumn<TDialogButton>("answer");
    QTest::addColumn<QString>("stored");

    QTest::newRow("save") << TDialogButton::Yes << u"N"_s;
    QTest::newRow("drop") << TDialogButton::No << u"Y"_s;
}

void tst_TLVX_frmRecord_Absence::leavingTheEmployee()
{
    QFETCH(TDialogButton, answer);
    QFETCH(QString, stored);

    // The "save" row stores N, so setting Y first lets the "drop" row expect Y.
    m_rows->Execute(u"update LVX_TRANSACT set TAKEN = 'Y' where EMP_HID = %1"_s.arg(int(Switching)));
    open(Switching);
    trigger("NOT_TAKEN");
    // Moving to another employee with the change pending asks once about saving; Yes stores N, No
    // keeps the stored Y, and in both cases nothing stays pending.
    m_dialogs->EnqueueButton(answer);
    focusEmployee(DaysEmployee);
    QCOMPARE(m_dialogs->Shown().size(), 1);
    QCOMPARE(m_dialogs->Last().text, u"Would you like to save changes?"_s);
    QCOMPARE(absencesOf(Switching).first()[6].toString(), stored);
    QCOMPARE(m_dm->cDS_TRANSACT_List->ChangeCount(), 0);
}

void tst_TLVX_frmRecord_Absence::failedSaveKeepsTheEmployee()
{
    open(Switching);
    trigger("Add_TRANS");
    // Only a start date is set, so the row has no absence code.
    QVERIFY(activeView()->model()->setData(newRowCell(colStart), QDate(kYear, 7, 6)));
    auto* view = m_form->findChild<QTableView*>(u"cxEmployee_List_TV"_s);
    const QModelIndex before = view->currentIndex();
    // "0001" is DaysEmployee.
    const QModelIndexList other = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, u"0001"_s);
    QCOMPARE(other.size(), 1);
    // Yes tries to save, and the failed save raises a second message.
    m_dialogs->EnqueueButton(TDialogButton::Yes);
    view->setCurrentIndex(other.first());
    // The new absence has no code: it cannot be saved, so the employee it belongs to stays.
    QCOMPARE(m_dialogs->Shown().size(), 2);
    QCOMPARE(m_dialogs->Shown().first().text, u"Would you like to save changes?"_s);
    QCOMPARE(view->currentIndex().row(), before.row());
    QCOMPARE(m_dm->cDS_Emp_list->FieldByName(u"EMP_HID"_s)->AsInteger(), int(Switching));
    // The detail timer is not running, so no reload for the other employee was started.
    QVERIFY(!m_form->findChild<QTimer*>(u"Timer1"_s)->isActive());
    QVERIFY(m_dm->cDS_TRANSACT_List->ChangeCount() > 0);
}

void tst_TLVX_frmRecord_Absence::keysOfTheHoursView()
{
    open(CalendarHours);
    const int before = m_dm->cDS_TRANSACT_List->RecordCount();
    // Insert adds a row and leaves the dataset in insert state.
    QTest::keyClick(activeView(), Qt::Key_Insert);
    QCOMPARE(m_dm->cDS_TRANSACT_List->RecordCount(), before + 1);
    QCOMPARE(m_dm->cDS_TRANSACT_List->State(), dsInsert);
    // Deleting while the new row is unsaved asks whether to save; No leaves everything as it is.
    m_dialogs->EnqueueButton(TDialogButton::No);
    // Ctrl+Delete deletes from the hours view.
    QTest::keyClick(activeView(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(m_dialogs->Shown().size(), 1);
    QCOMPARE(m_dialogs->Last().text, u"Would you like to save changes?"_s);
    QCOMPARE(m_dm->cDS_TRANSACT_List->RecordCount(), before + 1);
}

void tst_TLVX_frmRecord_Absence::refreshAsksAboutUnsavedChanges()
{
    open(Switching);
    trigger("NOT_TAKEN");
    // No drops the pending change before the refresh reloads the detail.
    m_dialogs->EnqueueButton(TDialogButton::No);
    QSignalSpy shown(m_form.get(), &TLVX_frmRecord_Absence::DetailShown);
    trigger("Refresh_ALL");
    QCOMPARE(m_dialogs->Shown().size(), 1);
    QCOMPARE(m_dialogs->Last().text, u"Would you like to save changes?"_s);
    QVERIFY(shown.wait());
    QCOMPARE(m_dm->cDS_TRANSACT_List->ChangeCount(), 0);
}

void tst_TLVX_frmRecord_Absence::periodAndComments()
{
    open(DaysEmployee);
    trigger("Add_TRANS");
    QAbstractItemModel* model = activeView()->model();
    const QDate day(kYear, 8, 3);
    QVERIFY(model->setData(newRowCell(colAbsence), 1));
    QVERIFY(model->setData(newRowCell(colStart), day));
    QVERIFY(model->setData(newRowCell(colEnd), day));
    // Period 1 is Morning with ratio 0.5.
    QVERIFY(model->setData(newRowCell(colPeriod), 1));
    QCOMPARE(newRowCell(colPeriod).data().toString(), u"Morning"_s);
    activeView()->setCurrentIndex(newRowCell(colStart));
    // Moving the focus computes the length: 1 day × 0.5 = "0.50".
    QCOMPARE(newRowCell(colDuration).data().toString(), u"0.50"_s);
    activeView()->setCurrentIndex(newRowCell(colPeriod));
    // Ctrl+C on the period cell leaves it null, so the saved length is the full day with no
    // period.
    QTest::keyClick(activeView(), Qt::Key_C, Qt::ControlModifier);
    QVERIFY(newRowCell(colPeriod).data(Qt::EditRole).isNull());
    auto* comments = m_form->findChild<QPlainTextEdit*>(u"cxDBMemo_COMMENTS"_s);
    QVERIFY(comments);
    comments->setPlainText(u"Dentist"_s);
    trigger("Save");
    // START_DATE = END_DATE keeps out multi-day absences of this employee, such as the week
    // recordWeekThroughTheGrid stores.
    const QList<QVariantList> stored = m_rows->Select(
        u"select DURATION, PRD_CODE, COMMENTS from LVX_TRANSACT where EMP_HID = %1 and START_DATE = END_DATE"_s.arg(
            int(DaysEmployee)));
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0][0].toDouble(), 1.0);
    QVERIFY(stored[0][1].isNull());
    QCOMPARE(stored[0][2].toString(), u"Dentist"_s);
}

void tst_TLVX_frmRecord_Absence::closeYear()
{
    // Closing a year is tested with cached balances turned off.
    m_globals->Settings().Allow_cached_ABS = false;
    open(Closing);
    const QString cache = u"select CACHED, ANNUAL from LVX_CLOSED_YEAR where EMP_HID = %1"_s.arg(int(Closing));
    QVERIFY(m_rows->Select(cache).isEmpty());
    // No leaves the cache table untouched, and the following Yes writes one row.
    m_dialogs->EnqueueButton(TDialogButton::No);
    trigger("Close_Year");
    QCOMPARE(m_dialogs->Last().text, u"Would you like to close this year?"_s);
    QVERIFY(m_rows->Select(cache).isEmpty());
    m_dialogs->EnqueueButton(TDialogButton::Yes);
    trigger("Close_Year");
    const QList<QVariantList> rows = m_rows->Select(cache);
    QCOMPARE(rows.size(), 1);
    // CACHED "T" and the grade's 20 days a year.
    QCOMPARE(rows[0][0].toString(), u"T"_s);
    QCOMPARE(rows[0][1].toDouble(), 20.0);
}

// ---- summary --------------------------------------------------------------------------------

void tst_TLVX_frmRecord_Absence::futureYearHasEmptySummary()
{
    open(DaysEmployee);
    auto* years = m_form->findChild<QComboBox*>(u"cxActive_Year"_s);
    QVERIFY(years);
    // The fixture's three years, with this year (code 2) as the default.
    QCOMPARE(years->count(), 3);
    QCOMPARE(years->currentText(), QString::number(kYear));
    const int next = years->findText(QString::number(kYear + 1));
    QVERIFY(next >= 0);
    QSignalSpy shown(m_form.get(), &TLVX_frmRecord_Absence::DetailShown);
    // setCurrentIndex alone does not emit activated(), which QComboBox emits only on user action,
    // so it is emitted here by hand.
    years->setCurrentIndex(next);
    emit years->activated(next);
    QCOMPARE(shown.count(), 1);
    const TAbsenceSummary* summary = m_form->Summary();
    QVERIFY(summary);
    // Next year has no allowance and nothing taken, so all totals are zero.
    QCOMPARE(summary->REMAINING, 0.0);
    QCOMPARE(summary->TOTPOS, 0.0);
    QCOMPARE(summary->ANNUAL, 0.0);
    // The expected year start is the employee's START_DATE in the fixture, 1 January 2015.
    QCOMPARE(summary->YearStart, serial(QDate(2015, 1, 1)));
    QCOMPARE(m_form->findChild<QLabel*>(u"lblYearStart"_s)->text(), u"01/01/2015"_s);
    QCOMPARE(m_form->findChild<QLabel*>(u"lblYearOption"_s)->text(), u"none"_s);
    QCOMPARE(years->currentText(), QString::number(kYear + 1));
}

void tst_TLVX_frmRecord_Absence::nothingLeft()
{
    // Grade 2 has an allowance of 0 days, so nothing remains.
    open(NothingLeft);
    QVERIFY(m_form->Summary());
    QCOMPARE(m_form->Summary()->REMAINING, 0.0);
    auto* remaining = m_form->findChild<QLabel*>(u"lblDaysRemaining"_s);
    QVERIFY(remaining);
    QCOMPARE(remaining->text(), u"0"_s);
    // A zero balance is shown in red.
    QCOMPARE(remaining->palette().color(QPalette::WindowText), QColor(Qt::red));
}

void tst_TLVX_frmRecord_Absence::sameRowDoesNotReload()
{
    open(DaysEmployee);
    auto* view = m_form->findChild<QTableView*>(u"cxEmployee_List_TV"_s);
    auto* timer = m_form->findChild<QTimer*>(u"Timer1"_s);
    QVERIFY(timer);
    QVERIFY(!timer->isActive());
    // Moving to another column of the current employee row must not start Timer1, and neither must
    // moving back.
    view->setCurrentIndex(view->currentIndex().siblingAtColumn(1));
    QVERIFY(!timer->isActive());
    view->setCurrentIndex(view->currentIndex().siblingAtColumn(0));
    QVERIFY(!timer->isActive());
}

void tst_TLVX_frmRecord_Absence::exEmployees_data()
{
    QTest::addColumn<bool>("include");
    QTest::addColumn<int>("employee");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("exFont");

    // Off: someone who left last year is not listed, while a future end date or no end date keeps
    // the employee listed.
    QTest::newRow("off: left last year") << false << int(Leaver) << false << false;
    QTest::newRow("off: leaves in future") << false << int(StillHere) << true << false;
    QTest::newRow("off: no end date") << false << int(DaysEmployee) << true << false;
    // On: the leaver is listed in the ex-employee font, and StillHere, whose end is still ahead,
    // is not.
    QTest::newRow("on: left last year") << true << int(Leaver) << true << true;
    QTest::newRow("on: leaves in future") << true << int(StillHere) << true << false;
}

void tst_TLVX_frmRecord_Absence::exEmployees()
{
    QFETCH(bool, include);
    QFETCH(int, employee);
    QFETCH(bool, listed);
    QFETCH(bool, exFont);

    m_globals->Settings().IncludeExEmployees = include;
    // Making the ex-employee font italic lets the check tell it apart from the normal font.
    m_globals->ExEmployeeFont().setItalic(true);
    open(DaysEmployee);
    auto* view = m_form->findChild<QTableView*>(u"cxEmployee_List_TV"_s);
    const QString number = u"%1"_s.arg(employee, 4, 10, QLatin1Char('0'));
    const QModelIndexList found = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, number);
    QCOMPARE(found.size(), listed ? 1 : 0);
    if (listed)
        QCOMPARE(found.first().data(Qt::FontRole).isValid() && found.first().data(Qt::FontRole).value<QFont>().italic(),
                 exFont);
}

void tst_TLVX_frmRecord_Absence::recalculate_data()
{
    QTest::addColumn<bool>("allowCached");
    QTest::newRow("cached balances off") << false;
    QTest::newRow("cached balances on") << true;
}

void tst_TLVX_frmRecord_Absence::recalculate()
{
    QFETCH(bool, allowCached);

    m_globals->Settings().Allow_cached_ABS = allowCached;
    // Removes any cache row an earlier data row left for Cached before the form loads it.
    m_rows->Execute(u"delete from LVX_CLOSED_YEAR where EMP_HID = %1"_s.arg(int(Cached)));
    open(Cached);
    // A stale cache row that claims 99 days for this year.
    m_rows->Execute(u"delete from LVX_CLOSED_YEAR where EMP_HID = %1"_s.arg(int(Cached)));
    m_rows->Insert(u"LVX_CLOSED_YEAR"_s, {{"CLOSED_YEAR_CODE", allowCached ? 5001 : 5002}, {"EMP_HID", int(Cached)},
                                          {"START_DATE", QDate(kYear, 1, 1)}, {"END_DATE", QDate(kYear, 12, 31)},
                                          {"CACHED", u"T"_s}, {"CLOSED", u"F"_s}, {"ANNUAL", 99.0}});
    auto* timer = m_form->findChild<QTimer*>(u"Timer1"_s);
    QSignalSpy shown(m_form.get(), &TLVX_frmRecord_Absence::DetailShown);
    trigger("ReCalculate");
    const QString stale = u"select ANNUAL from LVX_CLOSED_YEAR where EMP_HID = %1 and ANNUAL = 99"_s.arg(int(Cached));
    // With cached balances off, ReCalculate changes nothing the test can see: no timer, no reload,
    // and the stale row stays.
    if (!allowCached) {
        QVERIFY(!timer->isActive());
        QCOMPARE(shown.count(), 0);
        QCOMPARE(m_rows->Select(stale).size(), 1);
        return;
    }
    // With them on, the stale row is gone and the reloaded summary shows the grade's 20 days
    // instead of 99.
    QVERIFY(shown.wait());
    QVERIFY(m_rows->Select(stale).isEmpty());
    QCOMPARE(m_form->Summary()->ANNUAL, 20.0);
}

void tst_TLVX_frmRecord_Absence::registeredByName()
{
    // Registering makes the form creatable by its class name through CreateInterface.
    TAbsenceModules::Register(m_dm.get());
    const std::unique_ptr<TtqShellForm> form = CreateInterface(u"TLVX_frmRecord_Absence"_s, QString());
    QVERIFY(qobject_cast<TLVX_frmRecord_Absence*>(form.get()));
    QVERIFY(form->GetBarManager());
    QVERIFY(form->findChild<QAction*>(u"Add_TRANS"_s));
    // The registration is removed again at the end.
    TtqFormRegistry::Unregister(u"TLVX_frmRecord_Absence"_s);
}

void tst_TLVX_frmRecord_Absence::screenshots()
{
    // The folder comes from a macro set at build time.
    const QString folder = QString::fromUtf8(LVX_ABSENCE_SCREENSHOT_DIR);
    QVERIFY(QDir().mkpath(folder));
    // Overlapping has a stored absence, so the days grid shows a row.
    open(Overlapping);
    QVERIFY(m_form->grab().save(folder + u"/tlvx_frmrecord_absence_days.png"_s));
    // Switching to HoursEmployee puts the form in hours mode for the second picture.
    focusEmployee(HoursEmployee);
    QVERIFY(m_form->HoursMode());
    QVERIFY(m_form->grab().save(folder + u"/tlvx_frmrecord_absence_hours.png"_s));
}

// QTEST_MAIN creates the application object and runs the private slots in declaration order.
QTEST_MAIN(tst_TLVX_frmRecord_Absence)
#include "tst_TLVX_frmRecord_Absence.moc"
