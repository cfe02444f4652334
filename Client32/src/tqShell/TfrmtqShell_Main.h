#pragma once

#include "IRmsInterface.h"
#include "TNextPrevController.h"
#include "TShellEnvironment.h"
#include "TShellLayout.h"
#include "TtqShellAdvanced.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>

class QLabel;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class QTreeView;
class TNodeTreeModel;
class TNodesMenu;
class TtqBarManager;
class TtqPopupMenu;
class TtqShellForm;
class TtqSideBar;
struct TGlobalSettings;

// The application's main window: the navigation tree of the nodes the user may open, the side
// bar of shortcuts, the content area where the active node's module form is embedded, menus and
// toolbars merged from that module, the status bar with its progress bar and back/forward
// history. It is also the process's shell services.
//
// A node is activated 350 ms after the selection settles (Timer1): its module is created on first
// use through CreateInterface and kept, hidden, while other nodes are active.
class TfrmtqShell_Main : public QMainWindow, public TtqShellAdvanced
{
    Q_OBJECT

public:
    static constexpr int ActivationInterval = 350;
    static constexpr int SlotCount = 100;  // module slots 1..100, indexed by UniqueID
    static constexpr const char* HiddenNodeName = "DoNotInstantiateThisNode";

    explicit TfrmtqShell_Main(const TShellEnvironment& environment, QWidget* parent = nullptr);
    ~TfrmtqShell_Main() override;

    bool LocateNode(const QString& keyfield, int parentId) override;
    void RemoveNode(const QString& keyfield, int parentId) override;
    void GoToParent() override;
    int AddNode(const TNodeRecord& record, bool checkDuplicates) override;
    bool NodeExists(const TNodeRecord& record) const override;
    void BeginUpdateKeep() override;
    void EndUpdateRestore() override;
    void BeginUpdate() override;
    void EndUpdate() override;
    void SetStatusText(const QString& text) override;
    void ShowFileAndViewMenus(bool visible) override;
    void ShowFileMenu(bool visible) override;
    void ShowViewMenu(bool visible) override;
    void ShowSideBar(bool visible) override;
    void ShowTreeView(bool visible) override;
    void ShowNodesMenu(bool visible) override;
    QProgressBar* GetProgressBar() override;
    void CloseShell(bool force) override;

    // Selects a node by UniqueID (after the leave check) and starts the activation timer.
    bool SelectNode(int uniqueId);
    bool GoBack();
    bool GoForward();
    // The "Layout" dialog (modal).
    void ShowLayoutDialog();

    TNodeTreeModel* Nodes() const { return m_nodes; }
    QTreeView* TreeView() const { return m_tree; }
    TtqSideBar* SideBar() const { return m_sideBar; }
    QWidget* ContentArea() const { return m_content; }
    QTimer* ActivationTimer() const { return m_timer; }
    const TNextPrevController& History() const { return m_history; }
    bool ShellReady() const { return m_shellReady; }
    int HighestOpened() const { return m_highestOpened; }
    int CurrentNodeId() const;
    // The module of a node, or nullptr while it has none.
    TtqShellForm* Module(int uniqueId) const;
    bool TreeLeaveApproved() const { return m_treeLeaveApproved; }
    bool RequestLeaveApproved() const { return m_requestLeaveApproved; }
    QString ContextHeaderText() const;
    // The layout as it would be written now.
    TShellLayout CurrentLayout() const;

signals:
    // A node was activated (its module, if any, is shown).
    void NodeActivated(int uniqueId);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Customising the bars is not offered.
    QMenu* createPopupMenu() override;

private:
    void CreateMenus();
    void CreateWorkArea();
    void CreateStatusBar();
    void ApplyLayout();
    void BuildNodes();
    void SelectStartNode();
    void CreateExtra();

    bool LocateNodeEx(const QString& keyfield, int parentId, bool activate);
    void SetCurrent(int uniqueId);
    void SelectInternally(int uniqueId);
    bool AskLeave();
    bool RequestLeave();
    bool TreeChangeAllowed(const QModelIndex& target);

    void Activate();
    TtqShellForm* EnsureModule(int uniqueId);
    void ShowActiveModule(int uniqueId, TtqShellForm* module);
    void UpdateContextHeader(int uniqueId);
    void UpdateHistoryActions();
    void ReleaseSlot(int uniqueId);
    void ForgetActiveModule();

    void ResetMenuBar();
    void MergeMenu(const TtqBarManager* bars);
    QList<QToolBar*> CopyToolBars(const TtqBarManager* bars);
    void RemoveModuleToolBars();
    void RememberToolBarAreas();
    bool IsKeyChainSeen(QObject* receiver, QEvent* event);

    void AddShortcuts(const QList<int>& uniqueIds);
    void OpenShortcut(const QString& keyfield, int parentId);

    static TGlobalSettings& Settings();

    TShellEnvironment m_environment;
    TNodeTreeModel* m_nodes;
    QTreeView* m_tree = nullptr;
    TtqSideBar* m_sideBar = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_contextImage = nullptr;
    QLabel* m_contextText = nullptr;
    QLabel* m_userName = nullptr;
    QLabel* m_statusText = nullptr;
    QProgressBar* m_progress = nullptr;
    QTimer* m_timer;

    QMenu* m_fileMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_goToMenu = nullptr;
    QMenu* m_nodesMenu = nullptr;
    TNodesMenu* m_nodesMenuBuilder = nullptr;
    QAction* m_backAction = nullptr;
    QAction* m_forwardAction = nullptr;
    QList<QAction*> m_designedMenuEntries;
    QList<QAction*> m_mergedSeparators;
    QList<QToolBar*> m_moduleToolBars;  // copies of the active module's toolbars (the extra form's stay)
    QHash<QString, int> m_toolBarStyles;  // toolbar name -> remembered docking style
    TtqShellForm* m_extra = nullptr;
    QPointer<TtqPopupMenu> m_treePopup;
    TKeyHandler m_keyHandler;
    QEvent* m_lastKeyEvent = nullptr;
    QPointer<QObject> m_lastKeyReceiver;

    std::array<std::unique_ptr<TtqShellForm>, SlotCount + 1> m_slots;
    TNextPrevController m_history;
    TShellLayout m_layout;
    int m_highestOpened = 0;
    int m_activeId = 0;
    int m_updateCount = 0;
    int m_keptNode = 0;
    bool m_shellReady = false;
    bool m_treeLeaveApproved = true;
    bool m_requestLeaveApproved = true;
    bool m_internalNavigation = false;
    bool m_selecting = false;
    bool m_shownOnce = false;
    bool m_forceClose = false;
};
