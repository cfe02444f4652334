#pragma once

#include "TfrmtqShell_BaseNode.h"

#include <QHash>

#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QModelIndex;
class QPlainTextEdit;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QTimer;
class QToolButton;
class QTreeView;
class TAbsenceGroupModel;
class TAbsenceSummaryPanel;
class TCalendarBookMenu;
class TClientDataSet;
class TDM;
class TDMAbsence;
class TDataSource;
class TEmployeeFilterModel;
class TRangeCalendar;
struct TAbsenceSummary;

// The record-absence module: the employee list, the absences of the selected employee for one
// leave year (in days or in hours, as the employee records them) with their comments, and the
// employee's leave summary for the year. The grids are bound to the data module's datasets; every
// change goes back through its audited apply.
//
// "Today" is the server's date read at every refresh. The detail of an employee is loaded once the
// focus has rested on the employee for the detail-timer interval.
class TLVX_frmRecord_Absence : public TfrmtqShell_BaseNode
{
    Q_OBJECT

public:
    explicit TLVX_frmRecord_Absence(TDM* dm, QWidget* parent = nullptr);
    ~TLVX_frmRecord_Absence() override;

    // The commands (also reachable as actions named after them).
    void Refresh_ALL();
    void Show_Detail();
    // True when nothing is left unsaved.
    bool Save();
    void Add_TRANS();
    void Del_TRANS();
    void SetTaken(const QString& status);
    void ReCalculate();
    void Close_Year();
    void act_HRS_MIN();
    void Book_Transaction(qint64 transCode);
    void Cancel_Transaction();
    void Calculate_Days();
    void Calculate_Hours();
    void act_Save_Delete();

    bool CanLeave() override;
    void RefreshModule() override;

    // The summary shown, null before the first detail.
    const TAbsenceSummary* Summary() const { return m_summary.get(); }
    // False while a failed validation holds the detail (Save applies nothing, leaving is refused).
    bool ValidationPassed() const { return m_valid; }
    double Today() const { return m_today; }
    bool HoursMode() const { return m_hoursMode; }

signals:
    // The detail of the focused employee has been shown.
    void DetailShown();

protected:
    void FormCreate() override;
    void showEvent(QShowEvent* event) override;

private:
    struct TEmployee {
        qint64 empHid = -1;
        double start = 0;
        double end = 0;
        bool anniversary = false;
        bool hours = false;
        QString surname;
        QString firstname;
        qint64 gradeCode = 0;
        qint64 locCode = -1;
    };

    // Building.
    void CreateActions();
    QAction* AddAction(const QString& name, const QString& caption, const QString& hint, const QKeySequence& key,
                       void (TLVX_frmRecord_Absence::*command)());
    QWidget* CreateEmployeeArea();
    QWidget* CreateAbsenceArea();
    QWidget* CreateRightArea();
    QWidget* CreateCalendarPage();
    QTreeView* CreateAbsenceView(const QString& name);
    void ConfigureViews();

    // Binding.
    void Unbind();
    void Bind();
    void FocusFirstEmployee();
    void SyncAbsenceViews();

    // Reactions.
    void FormShow();
    void EmployeeFocused(const QModelIndex& current);
    bool LeaveDetail();
    void AbsenceFocused(const QModelIndex& current, const QModelIndex& previous);
    void AbsenceRowChanged(int sourceRow);
    void CellFocusMoved();
    void AbsenceClicked(const QModelIndex& index);
    void ValueEdited(const QString& field, int sourceRow);
    void CommentsEdited();
    void ShowComments();
    void YearPicked(int index);
    bool ViewKey(QTreeView* view, QKeyEvent* event);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Detail pieces.
    TEmployee ReadEmployee() const;
    QString LoadYears(const TEmployee& employee);
    void ShowYearList(const QString& description);
    void CalculateSummary(const TEmployee& employee);
    void ShowSummary();
    void RebuildCalendarMenu();
    void CancelNewRow();

    // Checks.
    bool ValidateCell(const QString& field, int sourceRow, QVariant& value);
    bool Fail(const QString& codedMessage);
    bool CheckMandatory();
    bool CheckMandatoryRow(int sourceRow);
    bool HasChanges() const;
    void PostEdit();
    void UpdateCommands();
    void ApplyChanges(const QString& action);
    void DeleteFocused();
    void FocusCell(int sourceRow, int column);
    double YearStart() const;
    // Whether only working days count for the absence code (WORKDAYS); none for an unknown code.
    std::optional<bool> WorkingDaysOnly(const QVariant& code) const;
    std::optional<qint64> EmployeeLocation() const;
    QTreeView* ActiveView() const;
    void Run(void (TLVX_frmRecord_Absence::*command)());

    TDM* m_dm;
    TDMAbsence* m_absence;

    QTableView* m_employeeView = nullptr;
    TDataSource* m_employeeSource = nullptr;
    TEmployeeFilterModel* m_employeeModel = nullptr;
    TDataSource* m_absenceSource = nullptr;
    TAbsenceGroupModel* m_absenceModel = nullptr;
    QStackedWidget* m_views = nullptr;
    QTreeView* m_daysView = nullptr;
    QTreeView* m_hoursView = nullptr;
    QLabel* m_minutesTotal = nullptr;
    QPlainTextEdit* m_comments = nullptr;
    QComboBox* m_yearBox = nullptr;
    QLabel* m_title = nullptr;
    QTabWidget* m_pages = nullptr;
    QWidget* m_daysSummaryPage = nullptr;
    QWidget* m_hoursSummaryPage = nullptr;
    TAbsenceSummaryPanel* m_daysSummary = nullptr;
    TAbsenceSummaryPanel* m_hoursSummary = nullptr;
    TRangeCalendar* m_calendar = nullptr;
    TCalendarBookMenu* m_bookMenu = nullptr;
    QToolButton* m_hoursMinutesButton = nullptr;
    QTimer* m_detailTimer = nullptr;
    QHash<QString, QAction*> m_actions;

    double m_today = 0;
    int m_lastEmployeeRow = -1;
    int m_lastAbsenceRow = -1;
    bool m_defaultYear = true;
    bool m_reloadYears = true;
    bool m_yearsAnniversary = false;
    bool m_valid = true;
    bool m_inserting = false;
    bool m_deleting = false;
    bool m_loading = false;
    bool m_hoursMode = false;
    TEmployee m_employee;
    QString m_calculatedKey;
    QString m_dayFormat;
    std::unique_ptr<TAbsenceSummary> m_summary;
};
