/*
 * Runs the shell's main window: a splitter holding the side bar, the node tree and a content pane
 * under a context header. Each node's module form is created on first activation and kept in a
 * slot indexed by the node's unique id. Selecting a node only makes it current and restarts a
 * single-shot timer; Activate, on timeout or on first show, records history, shows that node's
 * module and swaps its menus and toolbars into the window. Leaving the active module is asked
 * through AskLeave, and its approval is cached in two flags until the next activation.
 */
#include "TfrmtqShell_Main.h"

#include "ELvxError.h"
#include "GeneralUtils.h"
#include "Logging.h"
#include "TDialogs.h"
#include "TGlobals.h"
#include "TNodeListLoader.h"
#include "TNodeRecord.h"
#include "TNodeSelectionModel.h"
#include "TNodeTreeModel.h"
#include "TNodesMenu.h"
#include "TdmAllImages.h"
#include "TfrmtqShell_Layout.h"
#include "TtqBarManager.h"
#include "TtqFormRegistry.h"
#include "TtqPopupMenu.h"
#include "TtqShellForm.h"
#include "TtqSideBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Maps a stored docking style to a toolbar area; any unknown value, like DockTop, falls back to
// the top area.
Qt::ToolBarArea AreaOf(int dockingStyle)
{
    switch (dockingStyle) {
    case TShellLayout::DockLeft:
        return Qt::LeftToolBarArea;
    case TShellLayout::DockRight:
        return Qt::RightToolBarArea;
    case TShellLayout::DockBottom:
        return Qt::BottomToolBarArea;
    default:
        return Qt::TopToolBarArea;
    }
}

// Inverse of AreaOf; an area with no matching style, such as NoToolBarArea, gives DockNone, which
// AreaOf then places on top.
int DockingStyleOf(Qt::ToolBarArea area)
{
    switch (area) {
    case Qt::LeftToolBarArea:
        return TShellLayout::DockLeft;
    case Qt::RightToolBarArea:
        return TShellLayout::DockRight;
    case Qt::BottomToolBarArea:
        return TShellLayout::DockBottom;
    case Qt::TopToolBarArea:
        return TShellLayout::DockTop;
    default:
        return TShellLayout::DockNone;
    }
}

QAction* NewAction(QObject* parent, const QString& text, const QString& name, const QKeySequence& shortcut = {})
{
    auto* action = new QAction(text, parent);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    return action;
}

QLabel* NewLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

} // namespace

TfrmtqShell_Main::TfrmtqShell_Main(const TShellEnvironment& environment, QWidget* parent)
    : QMainWindow(parent)
    , m_environment(environment)
    , m_nodes(new TNodeTreeModel(this))
    , m_timer(new QTimer(this))
    , m_history(0)
{
    setObjectName(u"frmtqShell_Main"_s);
    // Filters events for the whole application so eventFilter can pass key presses from any widget
    // of this window to the active module's key handler; the destructor removes the filter again.
    qApp->installEventFilter(this);
    m_timer->setObjectName(u"Timer1"_s);
    // Single-shot with a delay, so a burst of selection changes, such as arrow keys held in the
    // tree, activates only the node that is current when the timer fires.
    m_timer->setSingleShot(true);
    m_timer->setInterval(ActivationInterval);
    connect(m_timer, &QTimer::timeout, this, &TfrmtqShell_Main::Activate);
    if (TdmAllImages* images = m_environment.Images)
        m_nodes->SetImageProvider([images](int index) { return images->Image(index); });

    CreateMenus();
    CreateWorkArea();
    CreateStatusBar();
    m_sideBar->SetRegistryKey(GeneralUtils::SideBarRegistryKey());

    // The whole start-up build runs inside one update bracket; the nested brackets in BuildNodes
    // never bring the count to zero, so the tree repaints only at the final EndUpdate.
    BeginUpdate();
    m_layout = TShellLayout::Read(GeneralUtils::ProgramRegistryKey());
    ApplyLayout();
    BuildNodes();
    setWindowState(Qt::WindowMaximized);
    SelectStartNode();
    CreateExtra();
    EndUpdate();
    const TGlobals* globals = TGlobals::Instance();
    const QString product = globals ? globals->VersionInfo().ProductName : QString();
    // Falls back to LVX when there is no globals instance, when no product name is set, or when
    // the name is "Not defined".
    setWindowTitle(product.isEmpty() || product == u"Not defined"_s ? u"LVX"_s : product);
}

TfrmtqShell_Main::~TfrmtqShell_Main()
{
    LogDebug(this, u" TfrmtqShell_Main.FormDestroy - start"_s, QString());
    // The layout is saved from the live widget state through CurrentLayout, not from m_layout
    // alone.
    CurrentLayout().Write(GeneralUtils::ProgramRegistryKey());
    qApp->removeEventFilter(this);
    m_keyHandler = nullptr;
    LogDebug(this, u" TfrmtqShell_Main.FormDestroy - end"_s, QString());
}

TGlobalSettings& TfrmtqShell_Main::Settings()
{
    // Without a TGlobals instance, every caller shares this one function-local object, so settings
    // reads and writes such as LastNode still have a target.
    static TGlobalSettings standalone;
    TGlobals* globals = TGlobals::Instance();
    return globals ? globals->Settings() : standalone;
}

// ---- construction ----------------------------------------------------------------------------

void TfrmtqShell_Main::CreateMenus()
{
    m_fileMenu = menuBar()->addMenu(u"&File"_s);
    m_fileMenu->setObjectName(u"mnuFile"_s);
    QAction* close = NewAction(this, u"&Close"_s, u"actClose"_s, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    // Closes without force, so closeEvent still asks each open module to release.
    connect(close, &QAction::triggered, this, [this] { CloseShell(false); });
    m_fileMenu->addAction(close);

    m_viewMenu = menuBar()->addMenu(u"&View"_s);
    m_viewMenu->setObjectName(u"mnuView"_s);
    m_goToMenu = m_viewMenu->addMenu(u"Go To"_s);
    m_goToMenu->setObjectName(u"mnuGoTo"_s);
    m_forwardAction = NewAction(this, u"Forward"_s, u"actForward"_s, QKeySequence(Qt::ALT | Qt::Key_Right));
    m_backAction = NewAction(this, u"Back"_s, u"actBack"_s, QKeySequence(Qt::ALT | Qt::Key_Left));
    m_goToMenu->addActions({m_forwardAction, m_backAction});
    connect(m_goToMenu, &QMenu::aboutToShow, this, &TfrmtqShell_Main::UpdateHistoryActions);
    connect(m_forwardAction, &QAction::triggered, this, &TfrmtqShell_Main::GoForward);
    connect(m_backAction, &QAction::triggered, this, &TfrmtqShell_Main::GoBack);
    QAction* layout = NewAction(this, u"Layout"_s, u"actLayout"_s, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L));
    connect(layout, &QAction::triggered, this, &TfrmtqShell_Main::ShowLayoutDialog);
    QAction* refresh = NewAction(this, u"Refresh"_s, u"actRefresh"_s);
    // Refresh acts on the active module only and does nothing while no module is active.
    connect(refresh, &QAction::triggered, this, [this] {
        if (TtqShellForm* module = Module(m_activeId))
            module->RefreshModule();
    });
    QAction* formLayout = NewAction(this, u"Form Layout (Overall Setting)"_s, u"actFormLayout"_s);
    refresh->setVisible(false);
    formLayout->setVisible(false);
    m_viewMenu->addActions({layout, refresh, formLayout});

    // Back and Forward also sit directly on the menu bar, as the same action objects that the Go
    // To submenu holds.
    menuBar()->addActions({m_backAction, m_forwardAction});
    m_nodesMenu = menuBar()->addMenu(u"&Nodes"_s);
    m_nodesMenu->setObjectName(u"mnuNodes"_s);
    m_nodesMenu->menuAction()->setVisible(false);
    m_nodesMenuBuilder = new TNodesMenu(m_nodesMenu, m_nodes);
    connect(m_nodesMenuBuilder, &TNodesMenu::NodeChosen, this, [this](int id) {
        SelectNode(id);
        m_tree->setFocus();
    });
    // Everything on the menu bar at this point is the designed set; ResetMenuBar later takes off
    // any other action, which is how merged module menus are removed.
    m_designedMenuEntries = menuBar()->actions();
    UpdateHistoryActions();
}

void TfrmtqShell_Main::CreateWorkArea()
{
    m_sideBar = new TtqSideBar(this);
    if (TdmAllImages* images = m_environment.Images)
        m_sideBar->SetImageProvider([images](int index) { return images->Image(index); });
    connect(m_sideBar, &TtqSideBar::NodesDropped, this, &TfrmtqShell_Main::AddShortcuts);
    connect(m_sideBar, &TtqSideBar::ShortcutClicked, this, &TfrmtqShell_Main::OpenShortcut);

    m_tree = new QTreeView(this);
    m_tree->setObjectName(u"tvNodes"_s);
    m_tree->setHeaderHidden(true);
    m_tree->setModel(m_nodes);
    auto* selection = new TNodeSelectionModel(m_nodes, m_tree);
    // Every tree-driven change of the current item first goes through TreeChangeAllowed, which
    // refuses it when the active module does not let the user leave.
    selection->SetCanChange([this](const QModelIndex& target) { return TreeChangeAllowed(target); });
    QItemSelectionModel* designed = m_tree->selectionModel();
    m_tree->setSelectionModel(selection);
    // The view does not delete a selection model it replaces, so the original one is deleted here
    // by hand.
    delete designed;
    connect(selection, &QItemSelectionModel::currentChanged, this, [this] {
        // Changes made through SetCurrent set m_selecting and do not restart the timer here; their
        // callers start it themselves when they want activation.
        if (!m_selecting)
            m_timer->start();
    });
    m_tree->setDragDropMode(QAbstractItemView::DragOnly);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        // No menu appears until an activated module has supplied a popup.
        if (m_treePopup)
            m_treePopup->popup(m_tree->viewport()->mapToGlobal(position));
    });

    auto* right = new QWidget(this);
    auto* header = new QWidget(right);
    header->setObjectName(u"pnlContextHeader"_s);
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Mid);
    m_contextImage = NewLabel(header, u"imgContextHeader"_s);
    m_contextText = NewLabel(header, u"lblContextHeader"_s);
    QFont headerFont = m_contextText->font();
    headerFont.setBold(true);
    // The header caption is bold and 1.3 times the default size, e.g. 9 pt becomes 11.7 pt.
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.3);
    m_contextText->setFont(headerFont);
    m_userName = NewLabel(header, u"lblUserName"_s);
    m_userName->setText(m_environment.UserFullName);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->addWidget(m_contextImage);
    headerLayout->addWidget(m_contextText, 1);
    headerLayout->addWidget(m_userName);
    m_content = new QWidget(right);
    m_content->setObjectName(u"pnlContent"_s);
    auto* contentLayout = new QGridLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(header);
    rightLayout->addWidget(m_content, 1);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(u"splitterMain"_s);
    m_splitter->addWidget(m_sideBar);
    m_splitter->addWidget(m_tree);
    m_splitter->addWidget(right);
    // Only the right-hand content pane takes extra width when the window grows.
    m_splitter->setStretchFactor(2, 1);
    // Panes cannot be dragged shut; hiding them happens only through ShowSideBar and ShowTreeView.
    m_splitter->setChildrenCollapsible(false);
    setCentralWidget(m_splitter);
}

void TfrmtqShell_Main::CreateStatusBar()
{
    m_statusText = NewLabel(statusBar(), u"lblStatusText"_s);
    m_progress = new QProgressBar(statusBar());
    m_progress->setObjectName(u"pbProgress"_s);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(statusBar()->sizeHint().height() - 2);
    statusBar()->addWidget(m_statusText, 1);
    statusBar()->addPermanentWidget(m_progress);
}

void TfrmtqShell_Main::ApplyLayout()
{
    ShowSideBar(m_layout.OutlookVisible);
    ShowTreeView(m_layout.TreeViewVisible);
    // Sizes are in pane order: side bar, tree, content. The content's 2000 is not kept in the
    // layout, and the splitter fits the three sizes to its actual width.
    m_splitter->setSizes({m_layout.OutlookWidth, m_layout.TreeViewWidth, 2000});
}

void TfrmtqShell_Main::BuildNodes()
{
    // Until the loop ends, Activate returns early, so no module is created for a half-built tree.
    m_shellReady = false;
    TtqShellAdvanced::Register(this);
    const QList<FormRec> records = TNodeListLoader::Load(m_environment.NodeList, m_environment.Permissions,
                                                         Settings().ApplicationName);
    for (const FormRec& record : records) {
        // The node with the hidden name never enters the tree.
        if (record.NodeName == QLatin1String(HiddenNodeName))
            continue;
        BeginUpdate();
        // Each loaded node goes in with an empty keyfield, which AddNode replaces with the node's
        // name. Duplicate checking is on, so a second record with the same name under the same
        // parent is dropped.
        AddNode(TNodeRecord{record.ParentNode, record.FormClass, record.NodeImageIndex, QString(), record.NodeName,
                            record.FormArguments, record.NodeID},
                true);
        EndUpdate();
    }
    m_shellReady = true;
}

void TfrmtqShell_Main::SelectStartNode()
{
    int id = 0;
    const TGlobalSettings& settings = Settings();
    // The remembered node is matched by name, and only when the setting is on and a name was
    // stored; the first table row with that name wins.
    for (int row = 0; settings.RememberLastNode && !settings.LastNode.isEmpty() && row < m_nodes->NodeCount(); ++row) {
        if (m_nodes->NodeAt(row).NodeName == settings.LastNode) {
            id = m_nodes->NodeAt(row).UniqueID;
            break;
        }
    }
    // Otherwise the first table row is chosen; with an empty table nothing is selected, since 0
    // marks no node here.
    if (id == 0 && m_nodes->NodeCount() > 0)
        id = m_nodes->NodeAt(0).UniqueID;
    if (id != 0)
        SelectNode(id);
    m_tree->expandAll();
}

void TfrmtqShell_Main::CreateExtra()
{
    // The extra form is optional: when no class of that name is registered, the shell runs without
    // it.
    std::unique_ptr<TtqShellForm> extra = TtqFormRegistry::Create(u"TfrmtqShell_Extra"_s);
    if (!extra)
        return;
    extra->Construct(QString());
    extra->setParent(this);
    extra->hide();
    // The window now owns the form as a Qt child, and the unique_ptr lets go so the form is not
    // deleted twice.
    m_extra = extra.release();
    if (TtqBarManager* bars = m_extra->GetBarManager()) {
        // The form's own bars stay hidden; their menu is merged into the window and their toolbars
        // are copied.
        bars->HideBars();
        MergeMenu(bars);
        CopyToolBars(bars);
    }
}

// ---- shell services --------------------------------------------------------------------------

bool TfrmtqShell_Main::LocateNode(const QString& keyfield, int parentId)
{
    return LocateNodeEx(keyfield, parentId, true);
}

void TfrmtqShell_Main::RemoveNode(const QString& keyfield, int parentId)
{
    try {
        const int row = m_nodes->FindKey(keyfield, parentId);
        if (row < 0)
            return;
        const int id = m_nodes->NodeAt(row).UniqueID;
        const int current = CurrentNodeId();
        // The node's module is released before the node leaves the table.
        ReleaseSlot(id);
        // The node after it in the table (or before it) takes over when it was the current one.
        const int next = row + 1 < m_nodes->NodeCount() ? m_nodes->NodeAt(row + 1).UniqueID
                         : row > 0                      ? m_nodes->NodeAt(row - 1).UniqueID
                                                        : 0;
        m_nodes->Remove(id);
        m_highestOpened = std::max(m_highestOpened - 1, 0);
        // When another node was current, SetCurrent reasserts it without activation. Only when the
        // removed node itself was current is the timer started, to activate its successor, or
        // nothing when the successor id is 0.
        SetCurrent(current == id ? next : current);
        if (current == id)
            m_timer->start();
    } catch (const std::exception& error) {
        // Errors are shown and logged here rather than passed on to the caller.
        TDialogs::Instance().ShowError(ELvxError::MessageOf(error));
        LogException(this, error);
    }
}

void TfrmtqShell_Main::GoToParent()
{
    const TNodeRow* node = m_nodes->Node(CurrentNodeId());
    // A top-level node, whose parent is 0, stays where it is.
    if (node && node->NodeParent != 0)
        SelectNode(node->NodeParent);
}

int TfrmtqShell_Main::AddNode(const TNodeRecord& record, bool checkDuplicates)
{
    TNodeRecord node = record;
    // A blank keyfield takes the node name, so FindKey lookups work for every node.
    if (node.Keyfield.isEmpty())
        node.Keyfield = node.NodeName;
    // A result of 0 means nothing was added; otherwise the result is whatever Append returns.
    if (checkDuplicates && NodeExists(node))
        return 0;
    TNodeRow row;
    row.UniqueID = node.UniqueID;
    row.NodeName = node.NodeName;
    row.NodeParent = node.ParentNode;
    row.Keyfield = node.Keyfield;
    row.FormClass = node.FormClass;
    row.ImageIndex = node.ImageIndex;
    row.FormArguments = node.FormArguments;
    return m_nodes->Append(row);
}

bool TfrmtqShell_Main::NodeExists(const TNodeRecord& record) const
{
    // Uses the same key rule as AddNode: a record exists when its effective key is already in use
    // under the same parent.
    const QString key = record.Keyfield.isEmpty() ? record.NodeName : record.Keyfield;
    return m_nodes->FindKey(key, record.ParentNode) >= 0;
}

void TfrmtqShell_Main::BeginUpdateKeep()
{
    BeginUpdate();
    // Keeps the current node so EndUpdateRestore can return to it without asking the active module
    // to leave.
    m_keptNode = CurrentNodeId();
}

void TfrmtqShell_Main::EndUpdateRestore()
{
    // SelectInternally skips the leave question and does nothing when the kept node is still
    // current.
    SelectInternally(m_keptNode);
    EndUpdate();
}

void TfrmtqShell_Main::BeginUpdate()
{
    // Only the outermost BeginUpdate turns painting off; e.g. two nested calls raise the count to
    // 2, and the tree repaints only when EndUpdate brings it back to 0.
    if (m_updateCount++ == 0)
        m_tree->setUpdatesEnabled(false);
}

void TfrmtqShell_Main::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate, at count 0, is ignored, so the count never goes
    // negative.
    if (m_updateCount > 0 && --m_updateCount == 0)
        m_tree->setUpdatesEnabled(true);
}

void TfrmtqShell_Main::SetStatusText(const QString& text)
{
    m_statusText->setText(text);
}

void TfrmtqShell_Main::ShowFileAndViewMenus(bool visible)
{
    ShowFileMenu(visible);
    ShowViewMenu(visible);
}

void TfrmtqShell_Main::ShowFileMenu(bool visible)
{
    m_fileMenu->menuAction()->setVisible(visible);
}

void TfrmtqShell_Main::ShowViewMenu(bool visible)
{
    m_viewMenu->menuAction()->setVisible(visible);
}

void TfrmtqShell_Main::ShowSideBar(bool visible)
{
    // Before a pane shown since the first show is hidden, its width is kept in m_layout, so the
    // saved layout still holds that width.
    if (!visible && m_shownOnce && !m_sideBar->isHidden())
        m_layout.OutlookWidth = m_sideBar->width();
    m_sideBar->setVisible(visible);
    // Nodes can be dragged from the tree only while the side bar is shown.
    m_tree->setDragEnabled(visible);
}

void TfrmtqShell_Main::ShowTreeView(bool visible)
{
    if (!visible && m_shownOnce && !m_tree->isHidden())
        m_layout.TreeViewWidth = m_tree->width();
    m_tree->setVisible(visible);
}

void TfrmtqShell_Main::ShowNodesMenu(bool visible)
{
    m_nodesMenu->menuAction()->setVisible(visible);
    // Rebuilds the Nodes menu and then selects node 1, which first asks the active module to
    // leave.
    m_nodesMenuBuilder->Rebuild();
    SelectNode(1);
}

QProgressBar* TfrmtqShell_Main::GetProgressBar()
{
    return m_progress;
}

void TfrmtqShell_Main::CloseShell(bool force)
{
    // The flag holds only for the duration of close(), so closeEvent sees it during a forced close
    // and it never carries over into a later ordinary close.
    m_forceClose = force;
    close();
    m_forceClose = false;
}

// ---- navigation ------------------------------------------------------------------------------

int TfrmtqShell_Main::CurrentNodeId() const
{
    return TNodeTreeModel::UniqueIdOf(m_tree->currentIndex());
}

bool TfrmtqShell_Main::SelectNode(int uniqueId)
{
    // Outside internal navigation the active module is asked first. A refusal, or an id with no
    // table row, leaves the current node as it is and returns false.
    if (!m_internalNavigation && !RequestLeave())
        return false;
    if (m_nodes->TableRowOf(uniqueId) < 0)
        return false;
    SetCurrent(uniqueId);
    m_timer->start();
    return true;
}

bool TfrmtqShell_Main::LocateNodeEx(const QString& keyfield, int parentId, bool activate)
{
    if (!m_internalNavigation && !RequestLeave())
        return false;
    const int row = m_nodes->FindKey(keyfield, parentId);
    if (row < 0)
        return false;
    SetCurrent(m_nodes->NodeAt(row).UniqueID);
    // With activate false, the node becomes current but no module is shown until something else
    // starts the timer.
    if (activate)
        m_timer->start();
    m_tree->setFocus();
    return true;
}

void TfrmtqShell_Main::SetCurrent(int uniqueId)
{
    const QModelIndex index = m_nodes->IndexOf(uniqueId);
    // m_selecting tells both the currentChanged handler and TreeChangeAllowed that this change
    // comes from code, so the first does not start the timer and the second does not ask the
    // module.
    m_selecting = true;
    m_tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_selecting = false;
    // An id with no tree index clears the selection, and nothing is scrolled.
    if (index.isValid())
        m_tree->scrollTo(index);
}

void TfrmtqShell_Main::SelectInternally(int uniqueId)
{
    if (uniqueId == CurrentNodeId())
        return;
    m_internalNavigation = true;
    SelectNode(uniqueId);
    m_internalNavigation = false;
}

bool TfrmtqShell_Main::GoBack()
{
    // History hands the target id to SelectNode, so the leave question and the table check apply
    // to history moves too.
    const bool moved = m_history.Back([this](int id) { return SelectNode(id); });
    UpdateHistoryActions();
    return moved;
}

bool TfrmtqShell_Main::GoForward()
{
    const bool moved = m_history.Forward([this](int id) { return SelectNode(id); });
    UpdateHistoryActions();
    return moved;
}

bool TfrmtqShell_Main::AskLeave()
{
    TtqShellForm* module = Module(m_activeId);
    // With no active module, or during internal navigation, leaving is allowed without asking.
    if (m_internalNavigation || !module)
        return true;
    try {
        return module->CanLeave();
    } catch (const std::exception& error) {
        HandleException(module, error);
        return false;
    }
}

bool TfrmtqShell_Main::RequestLeave()
{
    // Once leaving has been approved by either path, later requests pass without asking again
    // until Activate clears both flags.
    if (m_treeLeaveApproved || m_requestLeaveApproved)
        return true;
    if (AskLeave()) {
        m_requestLeaveApproved = true;
        return true;
    }
    // A refusal clears both flags, so the next attempt asks the module again.
    m_treeLeaveApproved = m_requestLeaveApproved = false;
    return false;
}

bool TfrmtqShell_Main::TreeChangeAllowed(const QModelIndex& target)
{
    // No question is asked while code moves the selection, for an invalid target, while an
    // activation is still pending, or after RequestLeave has already approved.
    if (m_selecting || !target.isValid() || m_timer->isActive() || m_requestLeaveApproved)
        return true;
    if (AskLeave()) {
        m_treeLeaveApproved = true;
        return true;
    }
    m_treeLeaveApproved = m_requestLeaveApproved = false;
    return false;
}

// ---- activation ------------------------------------------------------------------------------

void TfrmtqShell_Main::Activate()
{
    // Toolbar positions are recorded before the old module's toolbars can be removed, so
    // CopyToolBars reopens each bar where the user last docked it.
    RememberToolBarAreas();
    m_timer->stop();
    // While nodes are being built, activation is skipped entirely; showEvent calls Activate once
    // the window first shows.
    if (!m_shellReady)
        return;
    // Each activation ends the previous move, so both leave approvals and the previous module's
    // popup are dropped.
    m_treeLeaveApproved = m_requestLeaveApproved = false;
    m_treePopup = nullptr;
    const int id = CurrentNodeId();
    m_highestOpened = std::max(m_highestOpened, id);
    m_history.Record(id);
    UpdateHistoryActions();
    TtqShellForm* module = EnsureModule(id);
    // With node 0, or a module that could not be created, the previous module's view, menus and
    // toolbars stay in place while header and history still update.
    if (id != 0 && module)
        ShowActiveModule(id, module);
    UpdateContextHeader(id);
    emit NodeActivated(id);
}

TtqShellForm* TfrmtqShell_Main::EnsureModule(int uniqueId)
{
    const TNodeRow* node = m_nodes->Node(uniqueId);
    // Only ids from 1 to SlotCount have a slot; a node outside that range never gets a module.
    if (!node || uniqueId < 1 || uniqueId > SlotCount)
        return nullptr;
    std::unique_ptr<TtqShellForm>& slot = m_slots[size_t(uniqueId)];
    if (!slot) {
        try {
            // The module is created only on first activation and kept afterwards, so returning to
            // a node reuses its form. A failed creation leaves the slot empty, and the next
            // activation tries again.
            slot = CreateInterface(node->FormClass, node->FormArguments);
        } catch (const std::exception& error) {
            HandleException(this, error);
        }
        if (slot)
            slot->SetNodeID(uniqueId);
    }
    return slot.get();
}

void TfrmtqShell_Main::ShowActiveModule(int uniqueId, TtqShellForm* module)
{
    TtqBarManager* bars = module->GetBarManager();
    try {
        if (bars)
            bars->HideBars();
    } catch (const std::exception&) {
        // A module whose bars cannot be hidden still shows.
    }
    module->ShowModule(m_content, m_nodes->Node(uniqueId)->Keyfield);
    // Every other created module is hidden, so only the active one shows in the content pane.
    for (int id = 1; id <= SlotCount; ++id) {
        if (id != uniqueId && m_slots[size_t(id)])
            m_slots[size_t(id)]->SetModuleVisible(false);
    }
    // After rebuilding, the menu bar holds the designed entries, then the extra form's menu, then
    // the active module's menu, each merged set after its own separator.
    ResetMenuBar();
    m_nodesMenuBuilder->Rebuild();
    if (m_extra && m_extra->GetBarManager())
        MergeMenu(m_extra->GetBarManager());
    // The previous module's toolbar copies are removed before the new module's copies are made.
    RemoveModuleToolBars();
    // A module's toolbars are copied only when it also has a main menu bar.
    if (bars && bars->MainMenuBar()) {
        MergeMenu(bars);
        m_moduleToolBars = CopyToolBars(bars);
    }
    m_treePopup = module->GetPopupMenu();
    // From now on eventFilter sends key presses in this window to this handler.
    m_keyHandler = module->GetKeyHandler();
    m_activeId = uniqueId;
}

void TfrmtqShell_Main::UpdateContextHeader(int uniqueId)
{
    const TNodeRow* node = m_nodes->Node(uniqueId);
    m_contextText->setText(node ? node->NodeName : QString());
    // No node, or no image source, gives an empty icon and so an empty pixmap.
    const QIcon image = node && m_environment.Images ? m_environment.Images->Image(node->ImageIndex) : QIcon();
    m_contextImage->setPixmap(image.pixmap(24, 24));
}

void TfrmtqShell_Main::UpdateHistoryActions()
{
    m_forwardAction->setEnabled(m_history.CanForward());
    m_backAction->setEnabled(m_history.CanBack());
}

TtqShellForm* TfrmtqShell_Main::Module(int uniqueId) const
{
    return uniqueId >= 1 && uniqueId <= SlotCount ? m_slots[size_t(uniqueId)].get() : nullptr;
}

QString TfrmtqShell_Main::ContextHeaderText() const
{
    return m_contextText->text();
}

void TfrmtqShell_Main::ReleaseSlot(int uniqueId)
{
    TtqShellForm* module = Module(uniqueId);
    if (!module)
        return;
    // Removal goes ahead whatever ReleaseModule returns; only closeEvent lets a module refuse.
    module->ReleaseModule();
    // The active module's menus, toolbars, popup and key handler are detached before its form is
    // destroyed.
    if (uniqueId == m_activeId)
        ForgetActiveModule();
    m_slots[size_t(uniqueId)].reset();
}

void TfrmtqShell_Main::ForgetActiveModule()
{
    m_keyHandler = nullptr;
    m_treePopup = nullptr;
    RemoveModuleToolBars();
    ResetMenuBar();
    if (m_extra && m_extra->GetBarManager())
        MergeMenu(m_extra->GetBarManager());
    m_activeId = 0;
}

// ---- bars ------------------------------------------------------------------------------------

void TfrmtqShell_Main::ResetMenuBar()
{
    for (QAction* action : menuBar()->actions()) {
        // Merged actions are only taken off the bar, not deleted. The separators created by
        // MergeMenu are deleted, which also takes them off the bar.
        if (!m_designedMenuEntries.contains(action))
            menuBar()->removeAction(action);
    }
    qDeleteAll(m_mergedSeparators);
    m_mergedSeparators.clear();
}

void TfrmtqShell_Main::MergeMenu(const TtqBarManager* bars)
{
    const QMenuBar* source = bars->MainMenuBar();
    // A missing or empty source menu adds no separator.
    if (!source || source->actions().isEmpty())
        return;
    m_mergedSeparators << menuBar()->addSeparator();
    // The actions are shared with the source bar, not copied, so enabling or checking them in the
    // module shows in the main menu.
    menuBar()->addActions(source->actions());
}

QList<QToolBar*> TfrmtqShell_Main::CopyToolBars(const TtqBarManager* bars)
{
    QList<QToolBar*> copies;
    for (const TtqBarManager::TBar& bar : bars->Bars()) {
        auto* copy = new QToolBar(bar.ToolBar->windowTitle(), this);
        copy->setObjectName(bar.ToolBar->objectName());
        copy->addActions(bar.ToolBar->actions());
        copy->setMovable(bar.ToolBar->isMovable());
        copy->setFloatable(bar.ToolBar->isFloatable());
        copy->setAllowedAreas(bar.ToolBar->allowedAreas());
        copy->setIconSize(QSize(16, 16));
        // A toolbar's remembered position, keyed by object name, wins over the layout's default;
        // e.g. a bar last docked left reopens on the left even when ToolBarPosition says top.
        const int style = m_toolBarStyles.value(copy->objectName(), m_layout.ToolBarPosition);
        addToolBar(AreaOf(style), copy);
        // Visibility is set after addToolBar, so the copy follows the source bar's Visible flag.
        copy->setVisible(bar.Visible);
        copies << copy;
    }
    return copies;
}

void TfrmtqShell_Main::RemoveModuleToolBars()
{
    for (QToolBar* bar : std::as_const(m_moduleToolBars)) {
        removeToolBar(bar);
        // The copies belong to this window and are deleted here; the actions they showed were only
        // added to them, so they are not deleted with them.
        delete bar;
    }
    m_moduleToolBars.clear();
}

void TfrmtqShell_Main::RememberToolBarAreas()
{
    // Only direct child toolbars that sit in some area are recorded; any other toolbar keeps its
    // previous entry.
    for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        if (toolBarArea(bar) != Qt::NoToolBarArea)
            m_toolBarStyles.insert(bar->objectName(), DockingStyleOf(toolBarArea(bar)));
    }
}

QMenu* TfrmtqShell_Main::createPopupMenu()
{
    // Returning no menu turns off the right-click menu that would hide or show toolbars.
    return nullptr;
}

// ---- side bar and layout ---------------------------------------------------------------------

void TfrmtqShell_Main::AddShortcuts(const QList<int>& uniqueIds)
{
    for (int id : uniqueIds) {
        // Ids without a node are skipped; each shortcut stores the node's keyfield and parent so
        // OpenShortcut can find the node again.
        if (const TNodeRow* node = m_nodes->Node(id))
            m_sideBar->AddShortcut(node->NodeName, node->ImageIndex, node->Keyfield, node->NodeParent);
    }
}

void TfrmtqShell_Main::OpenShortcut(const QString& keyfield, int parentId)
{
    BeginUpdate();
    // Opening a shortcut is an ordinary located navigation, so the active module is still asked to
    // leave.
    LocateNode(keyfield, parentId);
    EndUpdate();
}

void TfrmtqShell_Main::ShowLayoutDialog()
{
    // The check boxes are seeded from the widgets' hidden state, not from m_layout. Apply and OK
    // go through ShowSideBar and ShowTreeView, so a pane's width is kept when it is hidden.
    TfrmtqShell_Layout dialog(!m_sideBar->isHidden(), !m_tree->isHidden(),
                              [this](bool outlookBar, bool folderList) {
                                  ShowSideBar(outlookBar);
                                  ShowTreeView(folderList);
                              },
                              this);
    dialog.exec();
}

TShellLayout TfrmtqShell_Main::CurrentLayout() const
{
    TShellLayout layout = m_layout;
    layout.OutlookVisible = !m_sideBar->isHidden();
    layout.TreeViewVisible = !m_tree->isHidden();
    // Widths are read from the widgets only after the first show; before that the stored widths
    // are kept.
    if (m_shownOnce && layout.OutlookVisible)
        layout.OutlookWidth = m_sideBar->width();
    if (m_shownOnce && layout.TreeViewVisible)
        layout.TreeViewWidth = m_tree->width();
    // The saved toolbar position is the docking of the last copied module toolbar, when it sits in
    // an area.
    if (!m_moduleToolBars.isEmpty() && toolBarArea(m_moduleToolBars.last()) != Qt::NoToolBarArea)
        layout.ToolBarPosition = DockingStyleOf(toolBarArea(m_moduleToolBars.last()));
    return layout;
}

// ---- events ----------------------------------------------------------------------------------

void TfrmtqShell_Main::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        // The first show activates the start node at once, and Activate stops the timer that
        // SelectStartNode started.
        Activate();
    }
}

void TfrmtqShell_Main::closeEvent(QCloseEvent* event)
{
    if (m_forceClose) {
        event->accept();
        return;
    }
    LogDebug(this, u" TfrmtqShell_Main.FormCloseQuery - start"_s, QString());
    // Modules are asked in slot order. The first one that refuses to release ends the loop and
    // becomes current without a leave question.
    int refused = 0;
    for (int id = 1; id <= SlotCount && refused == 0; ++id) {
        if (m_slots[size_t(id)] && !m_slots[size_t(id)]->ReleaseModule())
            refused = id;
    }
    if (refused != 0) {
        SelectInternally(refused);
    } else {
        // Only when every module agreed are the active module's bars detached and all forms
        // destroyed.
        ForgetActiveModule();
        for (std::unique_ptr<TtqShellForm>& slot : m_slots)
            slot.reset();
    }
    // The header caption is the current node's name; it is stored as LastNode for SelectStartNode
    // even when the close is refused.
    Settings().LastNode = ContextHeaderText();
    LogDebug(this, u" TfrmtqShell_Main.FormCloseQuery - end"_s, QString());
    event->setAccepted(refused == 0);
}

bool TfrmtqShell_Main::eventFilter(QObject* watched, QEvent* event)
{
    // Key presses in any widget whose window is this main window go to the active module's handler
    // once per event, and a true answer consumes the key.
    if (event->type() == QEvent::KeyPress && m_keyHandler && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this && !IsKeyChainSeen(watched, event)) {
        if (m_keyHandler(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// A key press the focus widget ignores travels up to its parents as the same event; the
// window's key preview sees it once.
bool TfrmtqShell_Main::IsKeyChainSeen(QObject* receiver, QEvent* event)
{
    // A match needs the same event object and a last receiver that is a direct child of this one;
    // any other receiver or event replaces the stored pair.
    const bool seen = event == m_lastKeyEvent && m_lastKeyReceiver && m_lastKeyReceiver->parent() == receiver;
    m_lastKeyEvent = event;
    m_lastKeyReceiver = receiver;
    return seen;
}
