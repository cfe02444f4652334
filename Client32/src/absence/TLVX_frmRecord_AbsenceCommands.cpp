// The commands of the record-absence module: refresh, detail, recording, checks, saving and
// deleting, the length of an absence and the balance cache.
#include "TLVX_frmRecord_Absence.h"

#include "DateFunctions.h"
#include "ELvxError.h"
#include "Logging.h"
#include "TAbsenceGroupModel.h"
#include "TAbsenceSummaryPanel.h"
#include "TCalendarBookMenu.h"
#include "TAbsenceSummary.h"
#include "TClientDataSet.h"
#include "TDM.h"
#include "TDMAbsence.h"
#include "TDaySerial.h"
#include "TDialogs.h"
#include "TField.h"
#include "TGlobals.h"
#include "THoursText.h"
#include "TRangeCalendar.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Returns the settings of the TGlobals instance when one exists, otherwise a function-local
// default object, so callers always get a reference that outlives the call.
const TGlobalSettings& Settings()
{
    static const TGlobalSettings defaults;
    const TGlobals* globals = TGlobals::Instance();
    return globals ? globals->Settings() : defaults;
}

// CheckMandatoryRow fills both %1 placeholders with the same column caption through arg; Fail
// raises the finished text as an ELvxError.
const QString kMandatory = u"10010|%1 is a mandatory field. You may have left this field blank.\r\n"
                           "Please enter your %1 and try again."_s;
const QString kEndBeforeStart = u"10010|Transaction End Date must be greater than Start Date."_s;
const QString kNotAboveZero = u"100170|Duration of your request must be grater than zero."_s;

// Invalid, null or empty-string values count as empty; a numeric zero or a string of spaces does
// not, so QVariant(0) is not empty here.
bool IsEmpty(const QVariant& value)
{
    return !value.isValid() || value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

double Serial(const QVariant& value)
{
    if (IsEmpty(value))
        return 0;
    if (value.typeId() == QMetaType::QDate)
        return TDaySerial::fromDate(value.toDate());
    if (value.typeId() == QMetaType::QDateTime)
        return TDaySerial::fromDate(value.toDateTime().date());
    return value.toDouble();
}
}

// Calls the given member command and hands any std::exception to HandleException, so a failing
// command reports its error instead of leaving this method; other exception types are not caught.
void TLVX_frmRecord_Absence::Run(void (TLVX_frmRecord_Absence::*command)())
{
    try {
        (this->*command)();
    } catch (const std::exception& error) {
        HandleException(this, error);
    }
}

// ---- refresh and detail ---------------------------------------------------------------------

void TLVX_frmRecord_Absence::Refresh_ALL()
{
    // Reloading drops unsaved absences: the user decides first, as when leaving the employee.
    if (!LeaveDetail())
        return;
    // The views are detached while the datasets reload, and Bind reattaches them only once every
    // list is fresh.
    Unbind();
    // Database time rather than local time; CalculateSummary and the calendar's starting range
    // both read m_today.
    m_today = m_dm->Get_DatabaseDateTime();
    // -1 marks no employee or absence row as remembered.
    m_lastEmployeeRow = -1;
    m_lastAbsenceRow = -1;
    // Makes the next LoadYears rebuild the year list for a non-anniversary employee.
    m_reloadYears = true;
    // An open list is refreshed in place, keyed on its code field; a closed list is fetched from
    // scratch. The same pattern follows for transaction codes and employees.
    if (m_dm->cDS_PERIOD->Active())
        m_dm->Refresh_List(m_dm->cDS_PERIOD, u"PRD_CODE"_s, false);
    else
        m_dm->Get_PERIOD_LIST();
    if (m_dm->cDS_TRANSCOD->Active())
        m_dm->Refresh_List(m_dm->cDS_TRANSCOD, u"TRANS_CODE"_s, false);
    else
        m_dm->Get_Transaction_Codes();
    bool employees = false;
    // Without permission to modify parameters, the list is always fetched again and limited to the
    // visible groups, even when it is already open.
    if (!m_dm->CanModifyParameters())
        employees = m_dm->Get_Employee_List(m_dm->VisibleGroupIds());
    else if (m_dm->cDS_Emp_list->Active())
        employees = m_dm->Refresh_List(m_dm->cDS_Emp_list, u"EMP_HID"_s, false);
    else
        employees = m_dm->Get_Employee_List();
    // Adding an absence is enabled only if the employee list reported a successful load.
    m_actions.value(u"Add_TRANS"_s)->setEnabled(employees);
    // A configured number format wins; otherwise one is derived from the absence rounding setting.
    m_dayFormat = Settings().NumberFormat.isEmpty() ? TDM::DayFigureFormat(m_dm->Get_Round_ABS())
                                                    : Settings().NumberFormat;
    // Rebuilt after the transaction codes reload so the menu lists the current codes.
    RebuildCalendarMenu();
    const QDate today = TDaySerial::toDate(m_today);
    // The calendar range collapses to the single day of the database's today.
    m_calendar->SetRange(today, today);
    Bind();
    FocusFirstEmployee();
}

// Snapshot of the employee list's current row. "F" in YEARS_SYSTEM selects anniversary years and
// "F" in DAYS_SYSTEM selects hours; a null LOC_CODE becomes -1, which EmployeeLocation turns into
// no location.
TLVX_frmRecord_Absence::TEmployee TLVX_frmRecord_Absence::ReadEmployee() const
{
    const TClientDataSet* list = m_dm->cDS_Emp_list;
    TEmployee employee;
    employee.empHid = list->FieldByName(u"EMP_HID"_s)->AsLargeInt();
    employee.start = list->FieldByName(u"START_DATE"_s)->AsFloat();
    employee.end = list->FieldByName(u"END_DATE"_s)->AsFloat();
    employee.anniversary = list->FieldByName(u"YEARS_SYSTEM"_s)->AsString() == u"F"_s;
    employee.hours = list->FieldByName(u"DAYS_SYSTEM"_s)->AsString() == u"F"_s;
    employee.surname = list->FieldByName(u"SURNAME"_s)->AsString();
    employee.firstname = list->FieldByName(u"FIRSTNAME"_s)->AsString();
    employee.gradeCode = list->FieldByName(u"GRADE_CODE"_s)->AsLargeInt();
    const TField* location = list->FieldByName(u"LOC_CODE"_s);
    employee.locCode = location->IsNull() ? -1 : location->AsLargeInt();
    return employee;
}

// m_yearsAnniversary remembers which kind of year list was loaded last, so switching between an
// anniversary and a calendar employee forces a rebuild. The returned description sizes the year
// box in ShowYearList.
QString TLVX_frmRecord_Absence::LoadYears(const TEmployee& employee)
{
    QString description;
    if (employee.anniversary) {
        // A year the user picked is kept; otherwise the employee's years are built again.
        description = m_dm->Get_Year_Active(m_defaultYear || !m_yearsAnniversary, employee.start, 0);
    } else {
        // For calendar years a rebuild is forced after Refresh_ALL or when the previous list was
        // anniversary-based.
        description = m_dm->Get_Year_Active(m_reloadYears || m_yearsAnniversary, m_defaultYear);
    }
    // Recorded only after the load, so the test above compares against the previous employee.
    m_yearsAnniversary = employee.anniversary;
    m_reloadYears = false;
    return description;
}

// Loads the current employee's years, the absences within the year range, the balance summary and
// the days or hours view, then emits DetailShown.
void TLVX_frmRecord_Absence::Show_Detail()
{
    TClientDataSet* employees = m_dm->cDS_Emp_list;
    // With no employee rows there is nothing to show, and no flags or cursor are touched.
    if (!employees->Active() || employees->IsEmpty())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Each detail load starts valid; a later failed cell check clears it again through Fail.
    m_valid = true;
    m_loading = true;
    // Restores the cursor and clears m_loading even if one of the loads below throws.
    const auto resume = qScopeGuard([this] {
        m_loading = false;
        QGuiApplication::restoreOverrideCursor();
    });
    m_employee = ReadEmployee();
    const QString description = LoadYears(m_employee);
    m_title->setText(m_employee.surname + u' ' + m_employee.firstname);
    m_lastAbsenceRow = -1;
    // Uses the year range that LoadYears has just set on m_dm.
    m_dm->Get_TRANSACTION_LIST(m_employee.empHid, m_dm->YearStart(), m_dm->YearEnd());
    m_hoursMode = m_employee.hours;
    // Page 1 holds the hours view and page 0 the days view; the hours/minutes toggle exists only
    // in hours mode.
    m_views->setCurrentIndex(m_hoursMode ? 1 : 0);
    m_hoursMinutesButton->setVisible(m_hoursMode);
    CalculateSummary(m_employee);
    ShowSummary();
    ShowYearList(description);
    m_pages->setCurrentWidget(m_hoursMode ? m_hoursSummaryPage : m_daysSummaryPage);
    // After the first detail load, later loads no longer count as using the default year.
    m_defaultYear = true;
    // Cleared ahead of the guard so SyncAbsenceViews and UpdateCommands run with m_loading false.
    m_loading = false;
    SyncAbsenceViews();
    UpdateCommands();
    emit DetailShown();
}

// Prefers YEAR_START of the year list's current row and falls back to m_dm's year start when that
// list is closed or empty.
double TLVX_frmRecord_Absence::YearStart() const
{
    const TClientDataSet* years = m_dm->cDS_Years;
    return years->Active() && !years->IsEmpty() ? years->FieldByName(u"YEAR_START"_s)->AsFloat() : m_dm->YearStart();
}

// A full calculation runs only for a year that has begun and has a start date, dated min(yearEnd,
// today): with the year ending on day 100 and today being day 120, the balance is taken at day
// 100. Otherwise, or if the calculation returns nothing, a placeholder keeps m_summary non-null
// for ShowSummary.
void TLVX_frmRecord_Absence::CalculateSummary(const TEmployee& employee)
{
    m_summary.reset();
    // WholeDay drops the time part, so a year starting today already counts as begun.
    const double today = DateFunctions::WholeDay(m_today);
    const double yearStart = m_dm->YearStart();
    const double yearEnd = m_dm->YearEnd();
    if (yearStart <= today && yearStart > 0) {
        m_summary = m_absence->Calculate_Absence_Full(employee.empHid, employee.gradeCode, employee.start, employee.end,
                                                      yearStart, yearEnd, std::min(yearEnd, today),
                                                      employee.anniversary, 0);
    }
    if (!m_summary) {
        // A year still to come has nothing to show; the box names the employee's own dates.
        m_summary = std::make_unique<TAbsenceSummary>(today, employee.end, employee.start);
        m_summary->YearStart = employee.start;
        m_summary->YearEnd = employee.end;
    }
}

// Both panels are filled whichever mode is shown, so switching pages needs no recalculation;
// m_summary must be set, which CalculateSummary ensures.
void TLVX_frmRecord_Absence::ShowSummary()
{
    m_daysSummary->ShowSummary(*m_summary, m_dayFormat, Settings().DateFormat);
    m_hoursSummary->ShowSummary(*m_summary, m_dayFormat, Settings().DateFormat);
}

// Code and description pairs in list order; a closed code list gives an empty menu.
void TLVX_frmRecord_Absence::RebuildCalendarMenu()
{
    QList<std::pair<qint64, QString>> codes;
    const TClientDataSet* list = m_dm->cDS_TRANSCOD;
    if (list->Active()) {
        const TField* code = list->FieldByName(u"TRANS_CODE"_s);
        const TField* text = list->FieldByName(u"DESCRIPT"_s);
        for (int row = 0; row < list->RecordCount(); ++row)
            codes.append({list->ValueAt(row, code).toLongLong(), list->ValueAt(row, text).toString()});
    }
    m_bookMenu->Rebuild(codes);
}

// The combo mirrors the year list and selects its current record, with RecNo being 1-based; an
// empty list leaves nothing selected.
void TLVX_frmRecord_Absence::ShowYearList(const QString& description)
{
    TClientDataSet* years = m_dm->cDS_Years;
    m_yearBox->clear();
    if (years->Active()) {
        const TField* code = years->FieldByName(u"YEAR_CODE"_s);
        const TField* text = years->FieldByName(u"DESCRIPT"_s);
        for (int row = 0; row < years->RecordCount(); ++row)
            m_yearBox->addItem(years->ValueAt(row, text).toString(), years->ValueAt(row, code));
        m_yearBox->setCurrentIndex(years->IsEmpty() ? -1 : years->RecNo() - 1);
    }
    // 7.6 pixels per character of the description, clamped to 150–550: 30 characters give 228,
    // while 10 give 76 and are raised to 150.
    m_yearBox->setFixedWidth(std::clamp(int(std::lround(7.6 * description.size())), 150, 550));
}

// ---- recording ------------------------------------------------------------------------------

void TLVX_frmRecord_Absence::Add_TRANS()
{
    // Needs employee rows and an employee already read by Show_Detail, since empHid is copied into
    // the new absence.
    if (!m_dm->cDS_Emp_list->Active() || m_dm->cDS_Emp_list->IsEmpty() || m_employee.empHid < 0)
        return;
    TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    // The guard clears m_inserting on return or on a throw.
    m_inserting = true;
    const auto done = qScopeGuard([this] { m_inserting = false; });
    // Book_Transaction checks for insert state after this call, since the method can return before
    // inserting.
    m_dm->NewRecord(absences, u"TRANS_HID"_s, u"LVX_TRANSACT_G_NEW_REC"_s);
    absences->FieldByName(u"EMP_HID"_s)->setValue(m_employee.empHid);
    // A new absence starts as taken.
    absences->FieldByName(u"TAKEN"_s)->setValue(u"Y"_s);
    m_lastAbsenceRow = absences->RecNo() - 1;
    FocusCell(m_lastAbsenceRow, TAbsenceGroupModel::colAbsence);
    UpdateCommands();
}

// Posts the new TAKEN value straight away; a failed edit or post is reported here and not passed
// to the caller.
void TLVX_frmRecord_Absence::SetTaken(const QString& status)
{
    TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    if (!absences->Active() || absences->IsEmpty())
        return;
    try {
        absences->Edit();
        absences->FieldByName(u"TAKEN"_s)->setValue(status);
        absences->Post();
    } catch (const std::exception& error) {
        HandleException(this, error);
    }
}

// Needs both dates and a code, while the period is optional. The key joins the row id, code, dates
// and period with '|'; when it equals the last key and a length is already stored, the server call
// is skipped.
void TLVX_frmRecord_Absence::Calculate_Days()
{
    TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    if (!absences->Active() || absences->IsEmpty())
        return;
    const TField* start = absences->FieldByName(u"START_DATE"_s);
    const TField* end = absences->FieldByName(u"END_DATE"_s);
    const QVariant code = absences->FieldByName(u"TRANS_CODE"_s)->Value();
    const QVariant period = absences->FieldByName(u"PRD_CODE"_s)->Value();
    if (start->IsNull() || end->IsNull() || IsEmpty(code))
        return;
    // The same absence as last time costs no second round trip.
    const QString key = QStringList{absences->FieldByName(u"TRANS_HID"_s)->AsString(), code.toString(), start->AsString(),
                                    end->AsString(), period.toString()}.join(u'|');
    if (key == m_calculatedKey && !absences->FieldByName(u"DURATION"_s)->IsNull())
        return;
    // A code missing from the code list gives no lookup result, so no length is computed.
    const std::optional<bool> workingDays = WorkingDaysOnly(code);
    if (!workingDays)
        return;
    // No period gives a ratio of 0.
    const double ratio = IsEmpty(period) ? 0 : m_absence->Get_Period_Ratio(period.toLongLong());
    // End date is passed before start date.
    const double days = m_absence->Get_Duration_Days(m_employee.empHid, m_employee.gradeCode, ratio, *workingDays,
                                                     end->AsFloat(), start->AsFloat(), EmployeeLocation());
    // Stored even for a negative result, but the skip above also requires a stored length, so a
    // row left without one is recomputed.
    m_calculatedKey = key;
    TField* duration = absences->FieldByName(u"DURATION"_s);
    // A negative result leaves the cell as it is, and an equal value is not written again, so the
    // row is not edited or posted for nothing.
    if (days < 0 || (!duration->IsNull() && duration->AsFloat() == days))
        return;
    // An open edit or insert is kept; only a browsing dataset is switched to edit.
    if (absences->State() == dsBrowse)
        absences->Edit();
    duration->setValue(days);
    absences->Post();
}

void TLVX_frmRecord_Absence::Calculate_Hours()
{
    TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    if (!absences->Active() || absences->IsEmpty())
        return;
    const TField* start = absences->FieldByName(u"START_DATE"_s);
    const TField* end = absences->FieldByName(u"END_DATE"_s);
    const QVariant code = absences->FieldByName(u"TRANS_CODE"_s)->Value();
    // Hours are filled only when empty, so a figure the user typed is never overwritten.
    if (start->IsNull() || end->IsNull() || !absences->FieldByName(u"HOURS"_s)->IsNull() || IsEmpty(code))
        return;
    const std::optional<bool> workingDays = WorkingDaysOnly(code);
    if (!workingDays)
        return;
    // Ratio fixed at 1; the result is in minutes and a negative value means none.
    const qint64 minutes = m_absence->Get_Duration_Hours(m_employee.empHid, m_employee.gradeCode, 1, *workingDays,
                                                         end->AsFloat(), start->AsFloat(), EmployeeLocation());
    if (minutes < 0)
        return;
    if (absences->State() == dsBrowse)
        absences->Edit();
    absences->FieldByName(u"HOURS"_s)->setValue(qlonglong(minutes));
    // HRS_VIEW holds the text form of the same minutes.
    absences->FieldByName(u"HRS_VIEW"_s)->setValue(THoursText::FromMinutes(minutes));
    absences->Post();
}

// Three outcomes: nullopt when the code is not in the list, true when WORKDAYS is "T", false for
// any other value.
std::optional<bool> TLVX_frmRecord_Absence::WorkingDaysOnly(const QVariant& code) const
{
    const QVariant workDays = m_dm->cDS_TRANSCOD->Lookup(u"TRANS_CODE"_s, code, u"WORKDAYS"_s);
    if (!workDays.isValid())
        return std::nullopt;
    return workDays.toString() == u"T"_s;
}

std::optional<qint64> TLVX_frmRecord_Absence::EmployeeLocation() const
{
    // The -1 written by ReadEmployee for a null location becomes no location.
    return m_employee.locCode < 0 ? std::nullopt : std::optional(m_employee.locCode);
}

void TLVX_frmRecord_Absence::act_HRS_MIN()
{
    // Exactly one of the minutes and hours columns is visible at a time; this swaps them.
    const bool minutesShown = !m_hoursView->isColumnHidden(TAbsenceGroupModel::colMinutes);
    m_hoursView->setColumnHidden(TAbsenceGroupModel::colMinutes, minutesShown);
    m_hoursView->setColumnHidden(TAbsenceGroupModel::colHours, !minutesShown);
    const int shown = minutesShown ? TAbsenceGroupModel::colHours : TAbsenceGroupModel::colMinutes;
    const QModelIndex current = m_hoursView->currentIndex();
    // The current cell moves to the column now shown, unless it sits on a group row: with minutes
    // shown, the cursor moves to colHours.
    if (current.isValid() && !m_absenceModel->IsGroup(current))
        m_hoursView->setCurrentIndex(current.siblingAtColumn(shown));
}

// ---- checks ---------------------------------------------------------------------------------

bool TLVX_frmRecord_Absence::Fail(const QString& codedMessage)
{
    // Clearing m_valid makes Save and CanLeave refuse until a later check resets it; returning
    // false lets callers chain it after ||.
    m_valid = false;
    HandleException(this, ELvxError(codedMessage));
    return false;
}

// value is the proposed new cell value and is checked against the other date as stored in the same
// row. Either date empty passes, and equal dates pass; an end of 44999 against a start of 45000
// fails.
bool TLVX_frmRecord_Absence::ValidateCell(const QString& field, int sourceRow, QVariant& value)
{
    const TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    const auto stored = [&](const QString& name) {
        return absences->ValueAt(sourceRow, absences->FieldByName(name));
    };
    if (field == u"END_DATE"_s) {
        m_valid = true;
        const double start = Serial(stored(u"START_DATE"_s));
        return start == 0 || IsEmpty(value) || start <= Serial(value) || Fail(kEndBeforeStart);
    }
    if (field == u"START_DATE"_s) {
        // START_DATE resets validity only in hours mode, while END_DATE and HRS_VIEW always reset
        // it.
        if (m_hoursMode)
            m_valid = true;
        const double end = Serial(stored(u"END_DATE"_s));
        return end == 0 || IsEmpty(value) || end >= Serial(value) || Fail(kEndBeforeStart);
    }
    if (field == u"HRS_VIEW"_s) {
        m_valid = true;
        // The entry must parse to more than zero minutes, and the normalised text replaces what
        // was typed.
        const QString text = THoursText::Normalise(value.toString().trimmed());
        const std::optional<qint64> minutes = THoursText::ToMinutes(text);
        if (!minutes || *minutes <= 0)
            return Fail(kNotAboveZero);
        value = text;
    }
    // Any other field is accepted unchanged.
    return true;
}

// Code, start and end are always required, then the length: duration in days mode, or whichever of
// hours and minutes is visible in hours mode. The first empty cell gets focus and the error names
// its caption.
bool TLVX_frmRecord_Absence::CheckMandatoryRow(int sourceRow)
{
    QList<int> columns{TAbsenceGroupModel::colAbsence, TAbsenceGroupModel::colStart, TAbsenceGroupModel::colEnd};
    if (!m_hoursMode)
        columns << TAbsenceGroupModel::colDuration;
    else
        columns << (m_hoursView->isColumnHidden(TAbsenceGroupModel::colMinutes) ? TAbsenceGroupModel::colHours
                                                                                : TAbsenceGroupModel::colMinutes);
    const TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    for (int column : columns) {
        const TField* field = absences->FieldByName(TAbsenceGroupModel::FieldOf(column));
        if (!IsEmpty(absences->ValueAt(sourceRow, field)))
            continue;
        FocusCell(sourceRow, column);
        return Fail(kMandatory.arg(TAbsenceGroupModel::CaptionOf(column)));
    }
    return true;
}

bool TLVX_frmRecord_Absence::CheckMandatory()
{
    // The focused absence first, then every other one waiting to be saved: none may reach the
    // database without its code, dates and length.
    const TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    // An empty list has nothing to check.
    if (absences->IsEmpty())
        return true;
    // RecNo is 1-based; the focused row is checked first so the error points at the row being
    // edited.
    const int focused = absences->RecNo() - 1;
    if (!CheckMandatoryRow(focused))
        return false;
    for (int row = 0; row < absences->RecordCount(); ++row) {
        const TUpdateStatus status = absences->UpdateStatusAt(row);
        // Only inserted or modified rows are checked, so unchanged stored rows never block a save.
        if (row != focused && (status == usInserted || status == usModified) && !CheckMandatoryRow(row))
            return false;
    }
    return true;
}

// Logged changes, an open insert, or an edit that changed a field count as pending; an edit with
// no change does not.
bool TLVX_frmRecord_Absence::HasChanges() const
{
    const TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    return absences->Active()
        && (absences->ChangeCount() > 0 || absences->State() == dsInsert
            || (absences->State() == dsEdit && absences->Modified()));
}

void TLVX_frmRecord_Absence::PostEdit()
{
    TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    if (absences->Active() && (absences->State() == dsEdit || absences->State() == dsInsert))
        absences->Post();
}

void TLVX_frmRecord_Absence::UpdateCommands()
{
    const TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    const bool any = absences->Active() && !absences->IsEmpty();
    // Deleting and marking taken or not taken need at least one absence.
    for (const char* name : {"Del_TRANS", "TAKEN", "NOT_TAKEN"})
        m_actions.value(QLatin1StringView(name))->setEnabled(any);
}

// The previous m_loading value is restored rather than cleared, so a call made during a detail
// load does not end the loading state.
void TLVX_frmRecord_Absence::FocusCell(int sourceRow, int column)
{
    const bool loading = m_loading;
    m_loading = true;
    ActiveView()->setCurrentIndex(m_absenceModel->IndexOfSourceRow(sourceRow, column));
    m_loading = loading;
}

QTreeView* TLVX_frmRecord_Absence::ActiveView() const
{
    return m_hoursMode ? m_hoursView : m_daysView;
}

// ---- saving and deleting --------------------------------------------------------------------

void TLVX_frmRecord_Absence::ApplyChanges(const QString& action)
{
    // When cached balances are allowed, the employee's cached closed year from YearStart() is
    // deleted before applying, so it can be built again from the new data.
    TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    if (m_absence->AllowCachedAbs())
        m_absence->Delete_Closed_Year(m_employee.empHid, YearStart());
    // Refused rows stay in the change log; reloading now would throw them away.
    if (m_dm->Audit_ApplyUpdates(absences, 0, action) == 0)
        Show_Detail();
}

// A closed dataset counts as saved. The order is post, compute a missing length, run the checks,
// warn about overlaps, then apply; the result is true only when nothing is left pending.
bool TLVX_frmRecord_Absence::Save()
{
    TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    if (!absences->Active())
        return true;
    const bool editing = absences->State() == dsEdit || absences->State() == dsInsert;
    if (editing)
        absences->Post();
    // A length never computed (no cell was left after the dates) is computed now.
    if (!m_hoursMode && !absences->IsEmpty() && (editing || absences->FieldByName(u"DURATION"_s)->IsNull()))
        Calculate_Days();
    // A failed cell check recorded earlier in m_valid also blocks the save.
    if (!CheckMandatory() || !m_valid)
        return false;
    if (HasChanges()) {
        QString overlaps;
        // The overlap check fills the list of overlaps shown in the warning; any answer other than
        // OK aborts before applying.
        if (m_absence->Check_Transactions_Overlaps(absences, overlaps)
            && TDialogs::Instance().MessageDlg(TDialogKind::Warning,
                                               u"There are overlapping transactions.\r\nPlease press Cancel and "
                                               "correct the problem or press OK to ignore it.\r\n\r\n"_s + overlaps,
                                               TDialogButton::Ok | TDialogButton::Cancel)
                != TDialogButton::Ok)
            return false;
        ApplyChanges(u"Transaction"_s);
    }
    UpdateCommands();
    // Rows refused by the apply are still pending, so the save reports false.
    return !HasChanges();
}

void TLVX_frmRecord_Absence::DeleteFocused()
{
    TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    // An insert never posted has nothing to delete, so cancelling it is enough.
    if (absences->State() == dsInsert) {
        absences->Cancel();
        return;
    }
    // An open edit is discarded before the row is deleted.
    if (absences->State() == dsEdit)
        absences->Cancel();
    absences->Delete();
}

void TLVX_frmRecord_Absence::Del_TRANS()
{
    TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    if (!absences->Active() || absences->IsEmpty())
        return;
    // With RecordDeleted set the user is asked first; when other changes are pending the question
    // is about saving, and Yes deletes and saves them all together.
    if (Settings().RecordDeleted) {
        const bool pending = HasChanges();
        const QString question = pending ? u"Would you like to save changes?"_s
                                         : u"You are about to delete a record.\r\nAre you sure you want to delete this record?"_s;
        if (!TDialogs::Instance().ConfirmYesNo(question))
            return;
        // The guard clears m_deleting after the delete, even if it throws.
        m_deleting = true;
        const auto done = qScopeGuard([this] { m_deleting = false; });
        DeleteFocused();
        // What is saved with the deletion must pass the same checks as Save.
        if (pending && (!CheckMandatory() || !m_valid))
            return;
    } else {
        // Without the setting the row is deleted without asking.
        DeleteFocused();
    }
    // The deletion and any posted edits are applied to the database at once.
    act_Save_Delete();
}

void TLVX_frmRecord_Absence::act_Save_Delete()
{
    TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    if (!absences->Active())
        return;
    // An open edit is posted first so that it is applied together with the deletion.
    PostEdit();
    if (absences->ChangeCount() > 0)
        ApplyChanges(u"Transaction-delete"_s);
    UpdateCommands();
}

// ---- calendar, balance cache, leaving -------------------------------------------------------

void TLVX_frmRecord_Absence::CancelNewRow()
{
    // Undoes a failed booking: an open edit or insert is cancelled, and an inserted row that was
    // already posted is reverted.
    TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    if (absences->State() == dsInsert || absences->State() == dsEdit)
        absences->Cancel();
    else if (!absences->IsEmpty() && absences->UpdateStatus() == usInserted)
        absences->RevertRecord();
}

// The code must exist in the code list. Add_TRANS can return without inserting, and then nothing
// is booked; any throw removes the half-booked row again.
void TLVX_frmRecord_Absence::Book_Transaction(qint64 transCode)
{
    TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    if (!m_dm->cDS_TRANSCOD->Locate(u"TRANS_CODE"_s, transCode))
        return;
    try {
        Add_TRANS();
        if (absences->State() != dsInsert)
            return;
        // The new absence spans the calendar's selected range.
        absences->FieldByName(u"START_DATE"_s)->setValue(TDaySerial::fromDate(m_calendar->FirstDay()));
        absences->FieldByName(u"END_DATE"_s)->setValue(TDaySerial::fromDate(m_calendar->LastDay()));
        absences->FieldByName(u"TRANS_CODE"_s)->setValue(transCode);
        absences->Post();
        // The length is computed from the posted dates in the unit of the current mode.
        if (m_hoursMode)
            Calculate_Hours();
        else
            Calculate_Days();
    } catch (const std::exception& error) {
        CancelNewRow();
        HandleException(this, error);
    }
}

// Finds the first absence whose start and end serials equal the calendar range exactly: a range of
// days 3–5 does not match an absence of days 3–6.
void TLVX_frmRecord_Absence::Cancel_Transaction()
{
    TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    if (!absences->Active())
        return;
    const double first = TDaySerial::fromDate(m_calendar->FirstDay());
    const double last = TDaySerial::fromDate(m_calendar->LastDay());
    const TField* start = absences->FieldByName(u"START_DATE"_s);
    const TField* end = absences->FieldByName(u"END_DATE"_s);
    for (int row = 0; row < absences->RecordCount(); ++row) {
        if (absences->ValueAt(row, start).toDouble() != first || absences->ValueAt(row, end).toDouble() != last)
            continue;
        // A pending edit is posted before the current record moves away from it.
        PostEdit();
        absences->setRecNo(row + 1);
        m_lastAbsenceRow = row;
        FocusCell(row, TAbsenceGroupModel::colAbsence);
        // The deletion goes through Del_TRANS, including its confirmation and the apply.
        Del_TRANS();
        return;
    }
}

// Deletes the cached closed-year balance and reloads everything; Refresh_ALL first lets the user
// decide about unsaved absences.
void TLVX_frmRecord_Absence::ReCalculate()
{
    if (!m_absence->AllowCachedAbs())
        return;
    m_absence->Delete_Closed_Year(m_employee.empHid, YearStart());
    Refresh_ALL();
}

void TLVX_frmRecord_Absence::Close_Year()
{
    // Needs a summary and an employee already read by Show_Detail.
    if (!m_summary || m_employee.empHid < 0)
        return;
    if (TDialogs::Instance().ConfirmYesNo(u"Would you like to close this year?"_s))
        m_absence->Close_Year(m_employee.empHid, *m_summary, false);
}

// Posts any open edit; a failed check blocks leaving. With DataChanged_LeaveNode set and changes
// pending, Yes saves and a failed save blocks, while No discards them. Without the setting,
// pending changes are closed without asking.
bool TLVX_frmRecord_Absence::CanLeave()
{
    try {
        PostEdit();
        if (!m_valid)
            return false;
        if (Settings().DataChanged_LeaveNode && HasChanges()) {
            if (TDialogs::Instance().ConfirmYesNo(u"Would you like to save changes?"_s)) {
                if (!Save())
                    return false;
            } else {
                m_dm->cDS_TRANSACT_List->CancelUpdates();
            }
        }
    } catch (const std::exception& error) {
        HandleException(this, error);
        return false;
    }
    // The detail timer is stopped and the views unbound before the absence list closes.
    m_detailTimer->stop();
    Unbind();
    m_dm->cDS_TRANSACT_List->Close();
    return true;
}
