#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QTableView;
class TQtDialogs;
class TReconcileErrorLogic;

// The update-error dialog: shows one refused row through its logic and lets the user choose the
// reconcile action. OK accepts (with Correct only once the typed values fit their fields);
// Cancel and closing the window reject, which the caller takes as Abort.
class TMyReconcileErrorForm : public QDialog
{
    Q_OBJECT

public:
    explicit TMyReconcileErrorForm(TReconcileErrorLogic* logic, QWidget* parent = nullptr);

    // Makes the form available to lower layers under the name "TMyReconcileErrorForm".
    static void Register(TQtDialogs& dialogs);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* createHeader();
    QWidget* createActions();
    void createGrid();
    void syncControls();
    void shareColumnWidths();
    void btnOKClick();

    TReconcileErrorLogic* m_logic;
    QButtonGroup* m_actions = nullptr;
    QTableView* m_grid = nullptr;
    QCheckBox* m_conflictingOnly = nullptr;
    QCheckBox* m_changedOnly = nullptr;
};
