// The record-absence module: building the screen, binding it to the data module and reacting to
// the user's focus. The commands are in TLVX_frmRecord_AbsenceCommands.cpp.
#include "TLVX_frmRecord_Absence.h"

#include "DateFunctions.h"
#include "Logging.h"
#include "TAbsenceGridDelegate.h"
#include "TAbsenceGroupModel.h"
#include "TAbsenceStatusColour.h"
#include "TAbsenceSummaryPanel.h"
#include "TCalendarBookMenu.h"
#include "TAbsenceSummary.h"
#include "TClientDataSet.h"
#include "TDM.h"
#include "TDMAbsence.h"
#include "TDataSource.h"
#include "TDialogs.h"
#include "TEmployeeFilterModel.h"
#include "TField.h"
#include "TGlobals.h"
#include "THoursText.h"
#include "TRangeCalendar.h"
#include "TtqBarManager.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Gives every caller a settings reference even when no TGlobals instance exists: it then falls
// back to one default-constructed TGlobalSettings, created on first use and shared by all later
// calls for the rest of the program.
TGlobalSettings& Settings()
{
    static TGlobalSettings defaults;
    TGlobals* globals = TGlobals::Instance();
    return globals ? globals->Settings() : defaults;
}

// The hourglass while a long step runs.
class TWaitCursor
{
public:
    // Scope-bound: the constructor pushes the wait cursor and the destructor pops it, so the
    // cursor comes back even when an exception leaves the scope. Copying is deleted so that each
    // push is matched by exactly one pop.
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};
}

// Only the data module and its absence part are kept here; every widget, model and action is built
// later in FormCreate.
TLVX_frmRecord_Absence::TLVX_frmRecord_Absence(TDM* dm, QWidget* parent)
    : TfrmtqShell_BaseNode(parent)
    , m_dm(dm)
    , m_absence(TDMAbsence::Of(dm))
{
}

TLVX_frmRecord_Absence::~TLVX_frmRecord_Absence() = default;

// ---- building -------------------------------------------------------------------------------

void TLVX_frmRecord_Absence::FormCreate()
{
    // Must run before the areas are built: CreateAbsenceArea looks up the "act_HRS_MIN" action in
    // m_actions to give the hours/minutes button its action.
    CreateActions();
    // Single-shot and restarted by each EmployeeFocused, so moving quickly through the list loads
    // the detail only for the employee the focus rests on. FormShow sets the interval from the
    // settings.
    m_detailTimer = new QTimer(this);
    m_detailTimer->setObjectName(u"Timer1"_s);
    m_detailTimer->setSingleShot(true);
    connect(m_detailTimer, &QTimer::timeout, this, [this] { Run(&TLVX_frmRecord_Absence::Show_Detail); });

    // Employees, absences and the right-hand pages, left to right. Stretch 2:4:3 splits extra
    // width proportionally: 900 spare pixels give 200, 400 and 300.
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(u"splitMain"_s);
    splitter->addWidget(CreateEmployeeArea());
    splitter->addWidget(CreateAbsenceArea());
    splitter->addWidget(CreateRightArea());
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 4);
    splitter->setStretchFactor(2, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    // Needs both absence views and the hours/minutes button, so it can only run once the three
    // areas exist.
    ConfigureViews();
}

// Registers one named action on the form. An empty caption makes the hint the text, and an empty
// hint makes the caption the tooltip: "Add_TRANS" has no caption, so it reads "Record New
// Absence". A null command leaves the action unconnected for the caller to wire. A repeated name
// replaces the earlier entry in m_actions, but the earlier action stays added to the form.
QAction* TLVX_frmRecord_Absence::AddAction(const QString& name, const QString& caption, const QString& hint,
                                           const QKeySequence& key, void (TLVX_frmRecord_Absence::*command)())
{
    auto* action = new QAction(caption.isEmpty() ? hint : caption, this);
    action->setObjectName(name);
    action->setToolTip(hint.isEmpty() ? caption : hint);
    action->setStatusTip(action->toolTip());
    if (!key.isEmpty()) {
        action->setShortcut(key);
        // Shortcuts fire only while the focus is inside this form, so other modules in the shell
        // keep their own Delete, Insert and F5.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // Commands go through Run rather than being called directly.
    if (command)
        connect(action, &QAction::triggered, this, [this, command] { Run(command); });
    addAction(action);
    m_actions.insert(name, action);
    return action;
}

void TLVX_frmRecord_Absence::CreateActions()
{
    using F = TLVX_frmRecord_Absence;
    AddAction(u"Refresh_ALL"_s, u"&Refresh"_s, {}, QKeySequence(Qt::Key_F5), &F::Refresh_ALL);
    AddAction(u"Show_Detail"_s, u"Show Detail"_s, {}, {}, &F::Show_Detail);
    AddAction(u"Save"_s, u"&Save"_s, {}, QKeySequence(Qt::ALT | Qt::Key_S), nullptr);
    AddAction(u"Add_TRANS"_s, {}, u"Record New Absence"_s, QKeySequence(Qt::Key_Insert), &F::Add_TRANS);
    QAction* del = AddAction(u"Del_TRANS"_s, {}, u"Delete Absence"_s, QKeySequence(Qt::Key_Delete), &F::Del_TRANS);
    // Replaces the single shortcut set by AddAction, so both Delete and Ctrl+Delete delete.
    del->setShortcuts({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_Delete)});
    AddAction(u"TAKEN"_s, {}, u"Absence Taken\r\nas Planned"_s, {}, nullptr);
    AddAction(u"NOT_TAKEN"_s, {}, u"Absence NOT Taken"_s, {}, nullptr);
    AddAction(u"ReCalculate"_s, u"Re-Calculate"_s, u"Re-Calculate Absences"_s, {}, &F::ReCalculate);
    AddAction(u"Close_Year"_s, u"Close Year"_s, {}, {}, &F::Close_Year);
    AddAction(u"act_HRS_MIN"_s, {}, u"Hours/Minutes"_s, {}, &F::act_HRS_MIN);
    AddAction(u"Cancel_Transaction"_s, u"Cancel"_s, {}, {}, &F::Cancel_Transaction);
    AddAction(u"Calculate_Days"_s, u"Calculate Days"_s, {}, {}, &F::Calculate_Days);
    AddAction(u"Calculate_Hours"_s, u"Calculate Hours"_s, {}, {}, &F::Calculate_Hours);
    AddAction(u"act_Save_Delete"_s, u"Save Delete"_s, {}, {}, &F::act_Save_Delete);
    // Save returns bool, so it cannot be passed as a void command to AddAction or Run. It is wired
    // here instead, and its exceptions are reported through HandleException.
    connect(m_actions.value(u"Save"_s), &QAction::triggered, this, [this] {
        try {
            Save();
        } catch (const std::exception& error) {
            HandleException(this, error);
        }
    });
    // SetTaken takes the status code as an argument, so TAKEN and NOT_TAKEN are also wired by
    // hand, with "Y" and "N" respectively.
    connect(m_actions.value(u"TAKEN"_s), &QAction::triggered, this, [this] { SetTaken(u"Y"_s); });
    connect(m_actions.value(u"NOT_TAKEN"_s), &QAction::triggered, this, [this] { SetTaken(u"N"_s); });

    // The menu gets all eight commands; the toolbar below gets the same list without Close_Year.
    QMenu* menu = BarManager()->MainMenuBar()->addMenu(u"&Absence"_s);
    menu->setObjectName(u"mnuAbsence"_s);
    for (const char* name : {"Refresh_ALL", "Save", "Add_TRANS", "Del_TRANS", "TAKEN", "NOT_TAKEN", "ReCalculate",
                             "Close_Year"})
        menu->addAction(m_actions.value(QLatin1StringView(name)));
    // Closing a year is offered among the commands of the bar, not on the default toolbar.
    for (const char* name : {"Refresh_ALL", "Save", "Add_TRANS", "Del_TRANS", "TAKEN", "NOT_TAKEN", "ReCalculate"})
        StandardBar()->addAction(m_actions.value(QLatin1StringView(name)));
}

QWidget* TLVX_frmRecord_Absence::CreateEmployeeArea()
{
    // The data source has no dataset until Bind attaches cDS_Emp_list. The filter model sits
    // between it and the table.
    m_employeeSource = new TDataSource(this);
    m_employeeSource->setObjectName(u"dsEmp_List_Record"_s);
    m_employeeModel = new TEmployeeFilterModel(m_employeeSource, this);
    m_employeeView = new QTableView(this);
    m_employeeView->setObjectName(u"cxEmployee_List_TV"_s);
    m_employeeView->setModel(m_employeeModel);
    m_employeeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_employeeView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_employeeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_employeeView->verticalHeader()->hide();
    // Compact fixed rows: thousands of employees scroll quickly and no row is measured.
    m_employeeView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font height plus 6 pixels.
    m_employeeView->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_employeeView->setAlternatingRowColors(true);
    m_employeeView->horizontalHeader()->setStretchLastSection(true);
    // Column 0 gets the width of the "Employee Number" text plus 16 pixels; a 100-pixel text gives
    // 116. The list's minimum width adds 14 'M' widths to that.
    const int numberWidth = fontMetrics().horizontalAdvance(u"Employee Number"_s) + 16;
    m_employeeView->horizontalHeader()->setDefaultSectionSize(fontMetrics().horizontalAdvance(u"M"_s) * 9);
    m_employeeView->setMinimumWidth(numberWidth + fontMetrics().horizontalAdvance(u"M"_s) * 14);
    connect(m_employeeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TLVX_frmRecord_Absence::EmployeeFocused);
    // Applied again on every reset of the employee model, so that column 3 stays hidden and column
    // 0 keeps its width after each reload of the list.
    connect(m_employeeModel, &QAbstractItemModel::modelReset, this, [this, numberWidth] {
        m_employeeView->setColumnHidden(3, true);
        m_employeeView->setColumnWidth(0, numberWidth);
    });
    return m_employeeView;
}

// Both views share m_absenceModel, so an edit made in one shows in the other. The event filter
// routes their key presses to ViewKey. The taken column is hidden in both.
QTreeView* TLVX_frmRecord_Absence::CreateAbsenceView(const QString& name)
{
    auto* view = new QTreeView(this);
    view->setObjectName(name);
    view->setModel(m_absenceModel);
    view->setItemDelegate(new TAbsenceGridDelegate(m_dm->cDS_TRANSCOD, m_dm->cDS_PERIOD, view));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    view->setAllColumnsShowFocus(false);
    view->setRootIsDecorated(true);
    view->setColumnHidden(TAbsenceGroupModel::colTaken, true);
    view->installEventFilter(this);
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, &TLVX_frmRecord_Absence::AbsenceFocused);
    connect(view, &QAbstractItemView::clicked, this, &TLVX_frmRecord_Absence::AbsenceClicked);
    // The length cell is read-only; a double click computes it again.
    connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // Group rows, and cells outside the length column, ignore the double click.
        if (index.column() != TAbsenceGroupModel::colDuration || m_absenceModel->IsGroup(index))
            return;
        m_calculatedKey.clear();
        Run(&TLVX_frmRecord_Absence::Calculate_Days);
    });
    return view;
}

// Rows of cDS_TRANSACT_List are grouped by TAbsenceGroupModel. Cell edits pass through
// ValidateCell, which may alter the value through its reference argument before the model stores
// it.
QWidget* TLVX_frmRecord_Absence::CreateAbsenceArea()
{
    m_absenceSource = new TDataSource(this);
    m_absenceSource->setObjectName(u"dsTRANSACT_List_Record"_s);
    m_absenceModel = new TAbsenceGroupModel(m_absenceSource, this);
    m_absenceModel->setObjectName(u"mdlTRANSACT_List"_s);
    m_absenceModel->setCodeList(m_dm->cDS_TRANSCOD);
    m_absenceModel->setPeriodList(m_dm->cDS_PERIOD);
    m_absenceModel->setValidator([this](const QString& field, int row, QVariant& value) {
        return ValidateCell(field, row, value);
    });
    // The font colour of a row comes from its taken status, its start date and the server's
    // "today". When FontColour gives no colour, an invalid QVariant is returned and the view uses
    // its default.
    m_absenceModel->setStatusColour([this](const QString& taken, double start) {
        const std::optional<QColor> colour = TAbsenceStatusColour::FontColour(taken, start, m_today, Settings());
        return colour ? QVariant(*colour) : QVariant();
    });
    // ValueEdited keeps the HOURS and HRS_VIEW fields in step whenever the model reports an edit.
    connect(m_absenceModel, &TAbsenceGroupModel::valueEdited, this, &TLVX_frmRecord_Absence::ValueEdited);
    m_daysView = CreateAbsenceView(u"cxTRAN_LIST_TV"_s);
    m_hoursView = CreateAbsenceView(u"cxTRAN_LIST_TV_HRS"_s);
    // After the views: they must have taken the reset before the focus is put back.
    connect(m_absenceModel, &QAbstractItemModel::modelReset, this, &TLVX_frmRecord_Absence::SyncAbsenceViews);
    // Edits change the minutes total without a reset, so the label is refreshed here as well as in
    // SyncAbsenceViews.
    connect(m_absenceModel, &QAbstractItemModel::dataChanged, this, [this] {
        m_minutesTotal->setText(QString::number(m_absenceModel->MinutesTotal()));
    });
    m_minutesTotal = new QLabel(this);
    m_minutesTotal->setObjectName(u"lblMinutesTotal"_s);
    m_minutesTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* hoursPage = new QWidget(this);
    auto* hoursLayout = new QVBoxLayout(hoursPage);
    hoursLayout->setContentsMargins(0, 0, 0, 0);
    hoursLayout->addWidget(m_hoursView);
    hoursLayout->addWidget(m_minutesTotal);
    // Page 0 holds the days view. Page 1 holds the hours view with the minutes total under it.
    m_views = new QStackedWidget(this);
    m_views->setObjectName(u"pgAbsenceViews"_s);
    m_views->addWidget(m_daysView);
    m_views->addWidget(hoursPage);

    m_hoursMinutesButton = new QToolButton(this);
    m_hoursMinutesButton->setObjectName(u"SB_HM"_s);
    m_hoursMinutesButton->setDefaultAction(m_actions.value(u"act_HRS_MIN"_s));
    m_yearBox = new QComboBox(this);
    m_yearBox->setObjectName(u"cxActive_Year"_s);
    // activated is emitted only when the user picks an item. YearPicked's own setCurrentIndex,
    // used to revert, therefore does not call it again.
    connect(m_yearBox, &QComboBox::activated, this, &TLVX_frmRecord_Absence::YearPicked);
    auto* yearLabel = new QLabel(u"Year :"_s, this);
    yearLabel->setObjectName(u"lblYear"_s);
    yearLabel->setBuddy(m_yearBox);
    auto* top = new QHBoxLayout;
    top->addWidget(yearLabel);
    top->addWidget(m_yearBox);
    top->addStretch();
    top->addWidget(m_hoursMinutesButton);

    m_comments = new QPlainTextEdit(this);
    m_comments->setObjectName(u"cxDBMemo_COMMENTS"_s);
    // textChanged is also emitted by setPlainText; ShowComments sets m_loading so that
    // CommentsEdited ignores that echo.
    connect(m_comments, &QPlainTextEdit::textChanged, this, &TLVX_frmRecord_Absence::CommentsEdited);

    auto* upper = new QWidget(this);
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->addLayout(top);
    upperLayout->addWidget(m_views);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(u"splitAbsence"_s);
    split->addWidget(upper);
    split->addWidget(m_comments);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    return split;
}

// A bold employee title above three tabs: calendar, days summary and hours summary. The two
// summary panels differ only in the flag passed: false on the days page, true on the hours page.
QWidget* TLVX_frmRecord_Absence::CreateRightArea()
{
    m_title = new QLabel(this);
    m_title->setObjectName(u"lblEmployeeName"_s);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"pgRight"_s);
    m_pages->addTab(CreateCalendarPage(), u"Personal Calendar"_s);
    m_daysSummaryPage = new QWidget(this);
    m_daysSummaryPage->setObjectName(u"tsLeaveSummary"_s);
    m_daysSummary = new TAbsenceSummaryPanel(false, m_daysSummaryPage);
    m_daysSummary->setObjectName(u"pnlSummaryDays"_s);
    auto* daysLayout = new QVBoxLayout(m_daysSummaryPage);
    daysLayout->addWidget(m_daysSummary);
    daysLayout->addStretch();
    m_pages->addTab(m_daysSummaryPage, u"Leave Summary"_s);
    m_hoursSummaryPage = new QWidget(this);
    m_hoursSummaryPage->setObjectName(u"tsLeaveSummaryHours"_s);
    m_hoursSummary = new TAbsenceSummaryPanel(true, m_hoursSummaryPage);
    m_hoursSummary->setObjectName(u"pnlSummaryHours"_s);
    auto* hoursLayout = new QVBoxLayout(m_hoursSummaryPage);
    hoursLayout->addWidget(m_hoursSummary);
    hoursLayout->addStretch();
    m_pages->addTab(m_hoursSummaryPage, u"Leave Summary(hours)"_s);
    auto* area = new QWidget(this);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_title);
    layout->addWidget(m_pages);
    return area;
}

// The calendar asks for its menu at a point, and the book menu pops up there. A booking carries an
// absence code, so it calls Book_Transaction directly, not through Run. Cancel goes through Run.
QWidget* TLVX_frmRecord_Absence::CreateCalendarPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(u"tsPersonalCalendar"_s);
    m_calendar = new TRangeCalendar(page);
    m_calendar->setObjectName(u"cxCalendar"_s);
    m_bookMenu = new TCalendarBookMenu(this);
    m_bookMenu->setObjectName(u"pmCalendar"_s);
    connect(m_calendar, &TRangeCalendar::MenuRequested, m_bookMenu, [this](QPoint at) { m_bookMenu->popup(at); });
    connect(m_bookMenu, &TCalendarBookMenu::BookRequested, this, &TLVX_frmRecord_Absence::Book_Transaction);
    connect(m_bookMenu, &TCalendarBookMenu::CancelRequested, this,
            [this] { Run(&TLVX_frmRecord_Absence::Cancel_Transaction); });
    auto* hint = new QLabel(u"To book  simply  highlight  days   in calendar and right-click your mouse"_s, page);
    hint->setObjectName(u"lblCalendarHint"_s);
    hint->setWordWrap(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_calendar);
    layout->addWidget(hint);
    layout->addStretch();
    return page;
}

// The days view hides minutes and hours. The hours view hides length, period and hours. The
// hours/minutes button starts hidden.
void TLVX_frmRecord_Absence::ConfigureViews()
{
    m_daysView->setColumnHidden(TAbsenceGroupModel::colMinutes, true);
    m_daysView->setColumnHidden(TAbsenceGroupModel::colHours, true);
    m_hoursView->setColumnHidden(TAbsenceGroupModel::colDuration, true);
    m_hoursView->setColumnHidden(TAbsenceGroupModel::colPeriod, true);
    m_hoursView->setColumnHidden(TAbsenceGroupModel::colHours, true);
    m_hoursMinutesButton->setVisible(false);
}

// ---- binding --------------------------------------------------------------------------------

void TLVX_frmRecord_Absence::Unbind()
{
    // Detaching the datasets resets the models. m_loading makes the focus handlers ignore the
    // resulting current-index changes.
    m_loading = true;
    m_employeeSource->setDataSet(nullptr);
    m_absenceSource->setDataSet(nullptr);
    m_loading = false;
}

void TLVX_frmRecord_Absence::Bind()
{
    m_loading = true;
    TGlobals* globals = TGlobals::Instance();
    // The filter model receives today's whole day, whether ex-employees are listed and the font to
    // mark them with. It gets these before the dataset is attached, so the first reset already
    // uses them.
    m_employeeModel->setToday(DateFunctions::WholeDay(m_today), Settings().IncludeExEmployees,
                              globals ? globals->ExEmployeeFont() : font());
    m_employeeSource->setDataSet(m_dm->cDS_Emp_list);
    m_absenceSource->setDataSet(m_dm->cDS_TRANSACT_List);
    m_loading = false;
}

void TLVX_frmRecord_Absence::FocusFirstEmployee()
{
    // RecNo is 1-based and model rows are 0-based: RecNo 5 is source row 4. An inactive dataset
    // gives -1. When that row is filtered out, RowOfSource gives -1 and the first visible row is
    // used instead.
    const int current = m_dm->cDS_Emp_list->Active() ? m_dm->cDS_Emp_list->RecNo() - 1 : -1;
    int row = m_employeeModel->RowOfSource(current);
    if (row < 0 && m_employeeModel->rowCount() > 0)
        row = 0;
    // Runs even for an empty list, before the early return.
    m_employeeView->resizeColumnsToContents();
    if (row < 0)
        return;
    // Refocusing the same row must still load its detail after a refresh.
    m_employeeView->selectionModel()->clearCurrentIndex();
    m_employeeView->setCurrentIndex(m_employeeModel->index(row, 0));
}

void TLVX_frmRecord_Absence::SyncAbsenceViews()
{
    // Each top-level row is a group header spanning every column. The groups are expanded and the
    // columns resized in both views.
    for (QTreeView* view : {m_daysView, m_hoursView}) {
        for (int group = 0; group < m_absenceModel->rowCount(); ++group)
            view->setFirstColumnSpanned(group, QModelIndex(), true);
        view->expandAll();
        for (int column = 0; column < TAbsenceGroupModel::colCount; ++column)
            view->resizeColumnToContents(column);
    }
    m_minutesTotal->setText(QString::number(m_absenceModel->MinutesTotal()));
    TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    if (!absences->Active() || absences->IsEmpty())
        return;
    // The dataset's current record (RecNo − 1 as the source row) is focused in both views.
    // m_loading is set around this so AbsenceFocused does not treat it as the user moving; the
    // previous value is restored, not forced to false, because callers may already be loading.
    const QModelIndex current = m_absenceModel->IndexOfSourceRow(absences->RecNo() - 1, TAbsenceGroupModel::colAbsence);
    const bool loading = m_loading;
    m_loading = true;
    for (QTreeView* view : {m_daysView, m_hoursView})
        view->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_loading = loading;
    ShowComments();
}

// ---- reactions ------------------------------------------------------------------------------

void TLVX_frmRecord_Absence::showEvent(QShowEvent* event)
{
    TfrmtqShell_BaseNode::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Only a show made by the application reloads the module.
    if (!event->spontaneous())
        FormShow();
}

void TLVX_frmRecord_Absence::FormShow()
{
    TWaitCursor wait;
    // −1 makes the first focused employee and absence count as changes.
    m_lastEmployeeRow = -1;
    m_lastAbsenceRow = -1;
    m_defaultYear = true;
    m_detailTimer->setInterval(Settings().RefreshTimerInterval);
    Run(&TLVX_frmRecord_Absence::Refresh_ALL);
    // Cleared only by a failed validation; a fresh show starts out valid.
    m_valid = true;
}

void TLVX_frmRecord_Absence::RefreshModule()
{
    Run(&TLVX_frmRecord_Absence::Refresh_ALL);
}

void TLVX_frmRecord_Absence::EmployeeFocused(const QModelIndex& current)
{
    TClientDataSet* employees = m_dm->cDS_Emp_list;
    // The filter row is mapped to the dataset row. The move is ignored while binding, when no row
    // is focused, while the dataset is not browsing (an edit or insert is open) and when the
    // employee is unchanged.
    const int row = current.isValid() ? m_employeeModel->SourceRow(current.row()) : -1;
    if (m_loading || row < 0 || !employees->Active() || employees->State() != dsBrowse || row == m_lastEmployeeRow)
        return;
    // LeaveDetail runs only once an employee has been shown. When it refuses, the focus is put
    // back on the previous employee with m_loading set, so this handler does not react to its own
    // move.
    if (m_lastEmployeeRow >= 0 && !LeaveDetail()) {
        // The changes could not be saved: stay with the employee they belong to.
        m_loading = true;
        m_employeeView->setCurrentIndex(m_employeeModel->index(m_employeeModel->RowOfSource(m_lastEmployeeRow), 0));
        m_loading = false;
        return;
    }
    m_lastEmployeeRow = row;
    // Source row 3 becomes RecNo 4. The detail loads when the timer fires, not here.
    employees->setRecNo(row + 1);
    m_detailTimer->start();
}

// Decides whether the shown detail may be left. A pending cell edit is posted first so that it
// counts as a change. Nothing to ask (setting off, or no changes) gives true. Yes gives Save's
// result; No discards the cached updates and gives true. An exception is reported and gives false,
// which keeps the user where they are.
bool TLVX_frmRecord_Absence::LeaveDetail()
{
    try {
        PostEdit();
        if (!Settings().DataChanged_LeaveDetail || !HasChanges())
            return true;
        if (TDialogs::Instance().ConfirmYesNo(u"Would you like to save changes?"_s))
            return Save();
        m_dm->cDS_TRANSACT_List->CancelUpdates();
        return true;
    } catch (const std::exception& error) {
        HandleException(this, error);
        return false;
    }
}

void TLVX_frmRecord_Absence::AbsenceFocused(const QModelIndex& current, const QModelIndex& previous)
{
    // Ignored while binding and while a delete runs, since both move the focus themselves.
    if (m_loading || m_deleting || !current.isValid())
        return;
    const int row = m_absenceModel->SourceRow(current);
    if (row < 0)
        return;
    try {
        TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
        // The dataset follows the focused row. While a new row is being inserted, the pending edit
        // is not posted on this move.
        if (absences->RecNo() - 1 != row) {
            if (!m_inserting)
                PostEdit();
            absences->setRecNo(row + 1);
        }
        // A different absence takes the row-change path and returns. Moving between cells of the
        // same absence recalculates, but only when a cell was focused before.
        if (row != m_lastAbsenceRow) {
            AbsenceRowChanged(row);
            return;
        }
        if (previous.isValid())
            CellFocusMoved();
    } catch (const std::exception& error) {
        HandleException(this, error);
    }
}

void TLVX_frmRecord_Absence::AbsenceRowChanged(int sourceRow)
{
    // The row is recorded before any question, so AbsenceFocused treats later moves within it as
    // cell moves. Save's result is not used here.
    m_lastAbsenceRow = sourceRow;
    ShowComments();
    if (Settings().RecordChanged && HasChanges()
        && TDialogs::Instance().ConfirmYesNo(
            u"Would you like to save changes now?\r\n(You will able to save changes latter)"_s))
        Save();
}

void TLVX_frmRecord_Absence::CellFocusMoved()
{
    // Recalculates in the unit the employee records in.
    if (m_hoursMode)
        Calculate_Hours();
    else
        Calculate_Days();
}

void TLVX_frmRecord_Absence::AbsenceClicked(const QModelIndex& index)
{
    // An empty end date takes the start date with one click.
    if (m_loading || index.column() != TAbsenceGroupModel::colEnd || !index.data(Qt::EditRole).isNull())
        return;
    const QVariant start = index.siblingAtColumn(TAbsenceGroupModel::colStart).data(Qt::EditRole);
    // Null or missing start dates are not copied.
    if (start.isValid() && !start.isNull())
        m_absenceModel->setData(index, start);
}

void TLVX_frmRecord_Absence::ValueEdited(const QString& field, int sourceRow)
{
    Q_UNUSED(sourceRow);
    // Deletion changes rows itself, so edits reported during it are left alone.
    if (m_deleting)
        return;
    TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    try {
        // HOURS holds minutes as a number and HRS_VIEW holds the same amount as text. An edit of
        // either rewrites the other. Null stays null, and text ToMinutes cannot read leaves HOURS
        // null.
        if (field == u"HOURS"_s) {
            const QVariant minutes = absences->FieldByName(u"HOURS"_s)->Value();
            absences->Edit();
            absences->FieldByName(u"HRS_VIEW"_s)->setValue(minutes.isNull() ? QVariant() : QVariant(THoursText::FromMinutes(minutes.toLongLong())));
            absences->Post();
        } else if (field == u"HRS_VIEW"_s) {
            const std::optional<qint64> minutes = THoursText::ToMinutes(absences->FieldByName(u"HRS_VIEW"_s)->AsString());
            absences->Edit();
            absences->FieldByName(u"HOURS"_s)->setValue(minutes ? QVariant(qlonglong(*minutes)) : QVariant());
            absences->Post();
        }
    } catch (const std::exception& error) {
        HandleException(this, error);
    }
}

void TLVX_frmRecord_Absence::ShowComments()
{
    TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    const bool any = absences->Active() && !absences->IsEmpty();
    // With no active record the box is emptied and made read-only, so no comment can be typed
    // against nothing.
    const QString text = any ? absences->FieldByName(u"COMMENTS"_s)->AsString() : QString();
    const bool loading = m_loading;
    m_loading = true;
    // Set only when the text differs, so a reload of the same comment keeps the cursor and undo
    // history.
    if (m_comments->toPlainText() != text)
        m_comments->setPlainText(text);
    m_comments->setReadOnly(!any);
    m_loading = loading;
}

void TLVX_frmRecord_Absence::CommentsEdited()
{
    TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    if (m_loading || !absences->Active() || absences->IsEmpty())
        return;
    try {
        TField* comments = absences->FieldByName(u"COMMENTS"_s);
        const QString text = m_comments->toPlainText();
        // Unchanged text returns before Edit, so echoes and no-op edits do not put the dataset
        // into edit state.
        if (comments->AsString() == text)
            return;
        // Edit is called only from browse, so an edit or insert already in progress is kept. Empty
        // text is stored as null. Nothing is posted here; PostEdit or Save does that later.
        if (absences->State() == dsBrowse)
            absences->Edit();
        comments->setValue(text.isEmpty() ? QVariant() : QVariant(text));
    } catch (const std::exception& error) {
        HandleException(this, error);
    }
}

void TLVX_frmRecord_Absence::YearPicked(int index)
{
    const QVariant code = m_yearBox->itemData(index);
    TClientDataSet* years = m_dm->cDS_Years;
    // The picked year fails when it has no code, when the current detail may not be left, or when
    // it is not found in cDS_Years. The box then reverts to the dataset's current year (RecNo −
    // 1), or to no item when the years are empty or inactive.
    if (!code.isValid() || !LeaveDetail() || !years->Locate(u"YEAR_CODE"_s, code)) {
        // The absences shown still belong to the year shown before.
        m_yearBox->setCurrentIndex(years->Active() && !years->IsEmpty() ? years->RecNo() - 1 : -1);
        return;
    }
    // Locate has already moved cDS_Years to the picked year before the detail is reloaded.
    m_defaultYear = false;
    Run(&TLVX_frmRecord_Absence::Show_Detail);
}

bool TLVX_frmRecord_Absence::eventFilter(QObject* watched, QEvent* event)
{
    // Only tree views are filtered: the two absence views registered in CreateAbsenceView.
    // Returning true consumes the key so the view never sees it.
    auto* view = qobject_cast<QTreeView*>(watched);
    if (view && event->type() == QEvent::KeyPress && ViewKey(view, static_cast<QKeyEvent*>(event)))
        return true;
    return TfrmtqShell_BaseNode::eventFilter(watched, event);
}

bool TLVX_frmRecord_Absence::ViewKey(QTreeView* view, QKeyEvent* event)
{
    // In the hours view Insert and Delete work without a cell editor open (an editor takes its own keys).
    const QWidget* focus = QApplication::focusWidget();
    // The focus inside the view but not on the view itself means a cell editor is open.
    const bool editing = focus && focus != view && view->isAncestorOf(focus);
    if (view == m_hoursView && !editing) {
        // The keypad flag is removed so that keypad Insert and Delete behave like the main keys.
        // Delete and Ctrl+Delete match the Del_TRANS shortcuts.
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if (event->key() == Qt::Key_Insert && modifiers == Qt::NoModifier) {
            m_actions.value(u"Add_TRANS"_s)->trigger();
            return true;
        }
        if (event->key() == Qt::Key_Delete && (modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier)) {
            m_actions.value(u"Del_TRANS"_s)->trigger();
            return true;
        }
    }
    // Ctrl+C clears the period of the focused absence.
    if (view == m_daysView && event->matches(QKeySequence::Copy)
        && view->currentIndex().column() == TAbsenceGroupModel::colPeriod) {
        m_absenceModel->setData(view->currentIndex(), QVariant());
        return true;
    }
    return false;
}
