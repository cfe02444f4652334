/*
 * A dialog that shows one refused row through a TReconcileErrorLogic: the update type and error
 * text, a radio button per reconcile action, and a grid over the logic's field model. The
 * checkboxes and action buttons push changes into the logic. The logic's changed signal calls
 * syncControls, which reads its state back into the checkboxes and re-spreads the column widths.
 * OK runs the logic's corrections only when the action is Correct, and stays open if they throw.
 */
#include "TMyReconcileErrorForm.h"

#include "ELvxError.h"
#include "Logging.h"
#include "TDialogs.h"
#include "TQtDialogs.h"
#include "TReconcileErrorLogic.h"
#include "TReconcileFieldModel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TMyReconcileErrorForm::TMyReconcileErrorForm(TReconcileErrorLogic* logic, QWidget* parent)
    : QDialog(parent)
    , m_logic(logic)
{
    setObjectName(u"MyReconcileErrorForm"_s);
    // The caption, the update type, the error text and the actions all come from the logic, so it
    // must be fully set up before the form is built.
    setWindowTitle(logic->caption());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(createHeader());
    layout->addWidget(createActions());
    // createGrid stores the view in m_grid instead of returning it, so it is added separately.
    createGrid();
    layout->addWidget(m_grid, 1);

    m_conflictingOnly = new QCheckBox(u"Show conflicting fields only"_s, this);
    m_conflictingOnly->setObjectName(u"cbConflictingOnly"_s);
    m_changedOnly = new QCheckBox(u"Show changed fields only"_s, this);
    m_changedOnly->setObjectName(u"cbChangedOnly"_s);
    auto* okButton = new QPushButton(u"OK"_s, this);
    okButton->setObjectName(u"btnOK"_s);
    okButton->setDefault(true);
    auto* cancelButton = new QPushButton(u"Cancel"_s, this);
    cancelButton->setObjectName(u"btnCancel"_s);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_conflictingOnly);
    bottom->addWidget(m_changedOnly);
    bottom->addStretch();
    bottom->addWidget(okButton);
    bottom->addWidget(cancelButton);
    layout->addLayout(bottom);

    // The checkboxes only forward toggles to the logic; their checked and enabled states are then
    // set by syncControls when the logic reports changed.
    connect(m_conflictingOnly, &QCheckBox::toggled, m_logic, &TReconcileErrorLogic::setConflictingOnly);
    connect(m_changedOnly, &QCheckBox::toggled, m_logic, &TReconcileErrorLogic::setChangedOnly);
    connect(okButton, &QPushButton::clicked, this, &TMyReconcileErrorForm::btnOKClick);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_logic, &TReconcileErrorLogic::changed, this, &TMyReconcileErrorForm::syncControls);
    // This brings the controls to the logic's starting state, because no changed signal has
    // arrived yet.
    syncControls();
    // A fixed size means resizeEvent mostly fires once, and the column split depends only on the
    // column count.
    setFixedSize(640, 440);
}

void TMyReconcileErrorForm::Register(TQtDialogs& dialogs)
{
    // The factory throws if the object handed in is not a TReconcileErrorLogic, so lower layers
    // must pass the logic itself.
    dialogs.RegisterForm(u"TMyReconcileErrorForm"_s, [](QObject* logic, QWidget* parent) -> QDialog* {
        auto* own = qobject_cast<TReconcileErrorLogic*>(logic);
        if (!own)
            throw ELvxError(u"The update-error form needs its logic object."_s);
        return new TMyReconcileErrorForm(own, parent);
    });
}

QWidget* TMyReconcileErrorForm::createHeader()
{
    auto* header = new QWidget(this);
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* kindCaption = new QLabel(u"Update Type:"_s, header);
    kindCaption->setObjectName(u"lblUpdateType"_s);
    auto* kind = new QLabel(m_logic->updateKindText(), header);
    kind->setObjectName(u"lblUpdateTypeValue"_s);
    QFont bold = kind->font();
    bold.setBold(true);
    kind->setFont(bold);
    auto* messageCaption = new QLabel(u"Error Message:"_s, header);
    messageCaption->setObjectName(u"lblErrorMessage"_s);
    auto* message = new QPlainTextEdit(m_logic->errorText(), header);
    message->setObjectName(u"edErrorMessage"_s);
    message->setReadOnly(true);
    // The error box grows to at most four text lines of its font and scrolls beyond that.
    message->setMaximumHeight(message->fontMetrics().height() * 4);
    grid->addWidget(kindCaption, 0, 0);
    grid->addWidget(kind, 0, 1);
    grid->addWidget(messageCaption, 1, 0, Qt::AlignTop);
    grid->addWidget(message, 1, 1);
    grid->setColumnStretch(1, 1);
    return header;
}

QWidget* TMyReconcileErrorForm::createActions()
{
    auto* box = new QGroupBox(u" Reconcile Action "_s, this);
    box->setObjectName(u"rgAction"_s);
    auto* row = new QHBoxLayout(box);
    m_actions = new QButtonGroup(box);
    // Each button's id is the numeric value of its action, which lets idToggled turn it back into
    // a TReconcileAction; the logic's current action starts checked.
    for (TReconcileAction action : m_logic->actions()) {
        const QString text = TReconcileErrorLogic::actionText(action);
        auto* button = new QRadioButton(text, box);
        button->setObjectName(u"rb"_s + text);
        button->setChecked(action == m_logic->selectedAction());
        m_actions->addButton(button, int(action));
        row->addWidget(button);
    }
    row->addStretch();
    // idToggled fires for the button being unchecked as well, so only the checked one updates the
    // logic.
    connect(m_actions, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            m_logic->setSelectedAction(TReconcileAction(id));
    });
    return box;
}

void TMyReconcileErrorForm::createGrid()
{
    m_grid = new QTableView(this);
    m_grid->setObjectName(u"grdFields"_s);
    m_grid->setModel(m_logic->model());
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Lowering the minimum keeps the header from clamping the fixed row height of the font height
    // plus 7 pixels set next.
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 7);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    // The view ends an edit when another cell becomes current, and the logic resets the grid
    // when the action changes, so editing stops in both cases.
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TMyReconcileErrorForm::syncControls()
{
    m_conflictingOnly->setEnabled(m_logic->conflictingOnlyEnabled());
    m_changedOnly->setEnabled(m_logic->changedOnlyEnabled());
    // The blockers stop setChecked from emitting toggled back into the logic, which would
    // otherwise re-enter it from inside its own changed signal.
    const QSignalBlocker conflicting(m_conflictingOnly);
    const QSignalBlocker changed(m_changedOnly);
    m_conflictingOnly->setChecked(m_logic->conflictingOnly());
    m_changedOnly->setChecked(m_logic->changedOnly());
    shareColumnWidths();
}

void TMyReconcileErrorForm::shareColumnWidths()
{
    // The first column needs a separate width and every other column shares the rest, so a model
    // with fewer than two columns keeps its widths.
    const int columns = m_grid->model()->columnCount();
    if (columns < 2)
        return;
    m_grid->resizeColumnToContents(0);
    const int first = qMax(m_grid->columnWidth(0), 100);
    m_grid->setColumnWidth(0, first);
    // Example: a viewport 600 wide and a first column that resizes to 80 (raised to 100) with 3
    // columns gives (600 - 100) / 2 = 250, so each is 249. Any column gets at least 20.
    const int share = (m_grid->viewport()->width() - first) / (columns - 1);
    for (int c = 1; c < columns; ++c)
        m_grid->setColumnWidth(c, qMax(share - 1, 20));
}

void TMyReconcileErrorForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The viewport width is final only once the dialog is shown, so the widths are shared again
    // here and on every resize.
    shareColumnWidths();
}

void TMyReconcileErrorForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    shareColumnWidths();
}

void TMyReconcileErrorForm::btnOKClick()
{
    // Other actions close the dialog directly; with Correct, a failed correction is logged and
    // warned about, and the dialog stays open for another try.
    if (m_logic->selectedAction() == raCorrect) {
        try {
            m_logic->applyCorrections();
        } catch (const std::exception& error) {
            LogException(this, error);
            TDialogs::Instance().ShowWarning(ELvxError::MessageOf(error));
            return;
        }
    }
    accept();
}
