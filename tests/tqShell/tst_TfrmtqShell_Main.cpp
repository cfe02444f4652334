/*
 * Tests TfrmtqShell_Main, the main window that lists nodes filtered by permissions and creates a
 * module widget per node through TtqFormRegistry. It merges the active module's menus and toolbars
 * into its own and keeps back/forward history, a side bar of dropped shortcuts and a layout stored
 * in QSettings. Each test builds shells through CreateShell from one shared fixed node list, the
 * permissions field and a fresh TdmAllImages. init points QSettings at a new file per run, so
 * stored layout and side-bar items carry over only between shells within one test. Activation is
 * delayed: selecting a node starts a timer and NodeActivated fires later, so tests wait on a
 * QSignalSpy. cleanup checks that no TTestModule outlived its shell.
 */
#include "TFixedNodeList.h"
#include "TGlobals.h"
#include "TNodeRecord.h"
#include "TNodeTreeModel.h"
#include "TScriptedDialogs.h"
#include "TTestModule.h"
#include "TdmAllImages.h"
#include "TfrmtqShell_Main.h"
#include "TtqBarManager.h"
#include "TtqFormRegistry.h"
#include "TtqSideBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The form the shell merges into its bars when one is registered under "TfrmtqShell_Extra".
class TExtraForm : public TfrmtqShell_BaseNode
{
    Q_OBJECT

protected:
    // Adds a menu and renames its standard bar so extraFormIsMerged can find both in the shell
    // after they are merged.
    void FormCreate() override
    {
        QMenu* menu = BarManager()->MainMenuBar()->addMenu(u"&Extra"_s);
        menu->setObjectName(u"mnuExtra"_s);
        StandardBar()->setObjectName(u"ExtraTools"_s);
        StandardBar()->addAction(menu->addAction(u"Extra command"_s));
    }
};

// Acts on the next modal dialog as soon as it is shown.
void WhenModal(std::function<void(QWidget*)> act)
{
    // Parented to the application because it must keep polling after WhenModal returns, while the
    // caller is blocked inside the dialog's own event loop.
    auto* timer = new QTimer(qApp);
    // Polls every 5 ms until a modal widget is active; the callback then runs inside that dialog's
    // loop.
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped on the first hit so the action runs only once; deleteLater is used because
            // the timer is the sender of the running slot.
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

// Drops dragged node data on the side bar as a drag from the tree would.
void DropOn(TtqSideBar* sideBar, QMimeData* data)
{
    // A point just inside the viewport's top-left corner.
    const QPointF position(5, 5);
    QDragEnterEvent enter(position.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sideBar->viewport(), &enter);
    // The side bar must accept the node data on enter, as a real drag only delivers a drop after
    // that.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(position, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sideBar->viewport(), &drop);
}

// Separators appear as "|" so tests can compare the merged order of menus as one list.
QStringList MenuBarTexts(QMainWindow* window)
{
    QStringList texts;
    for (QAction* action : window->menuBar()->actions())
        texts << (action->isSeparator() ? u"|"_s : action->text());
    return texts;
}

} // namespace

// Each shell is a local unique_ptr, so it is destroyed before cleanup's instance check.
class tst_TfrmtqShell_Main : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nodeFilter_data();
    void nodeFilter();
    void firstShowActivatesFirstNode();
    void activationWaitsForTheTimer();
    void moduleBarsAreMerged();
    void blankAndUnknownFormClass();
    void leaveRefusedKeepsSelection();
    void leaveRequestsFromModules();
    void history_data();
    void history();
    void sideBarAddOpenRemove();
    void rememberLastNode_data();
    void rememberLastNode();
    void layoutIsWrittenAndRead();
    void layoutDialog();
    void closeQueryAndDestruction();
    void forcedCloseSkipsTheModules();
    void addAndRemoveNodes();
    void nodesMenu();
    void keysGoToTheActiveModuleFirst();
    void extraFormIsMerged();
    void shellServices();
    void grabMainWindow();

private:
    // Sets the shared permissions before constructing the shell, because the node filter and first
    // selection happen in the constructor.
    std::unique_ptr<TfrmtqShell_Main> CreateShell(bool administrator = true, const QStringList& granted = {});
    // Selects a node and waits for the timer-driven NodeActivated for that id.
    void Activate(TfrmtqShell_Main& shell, int uniqueId);
    TTestModule* ModuleOf(TfrmtqShell_Main& shell, int uniqueId);
    // Returns an empty list when there is no TGlobals instance or the debug file cannot be opened.
    QStringList DebugLog() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TGlobals> m_globals;
    std::unique_ptr<TScriptedDialogs> m_dialogs;
    std::unique_ptr<TdmAllImages> m_images;
    TFixedNodeList m_nodes;
    TFixedPermissions m_permissions;
    // Increments once per test so each one gets its own settings file.
    int m_run = 0;
};

void tst_TfrmtqShell_Main::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Registers the test module under the form-class name the nodes use, so activation can create
    // it.
    TtqFormRegistry::Register<TTestModule>(u"TLVX_frmTest"_s);
    // Arguments seen in use are: id, name, form class, required permission, a parent id, and
    // ini-style arguments; node 1's Mode=1 is read back through ArgumentsIni.
    m_nodes.Add(1, u"Home"_s, u"TLVX_frmTest"_s, {}, 0, u"[Params]\r\nMode=1"_s);
    m_nodes.Add(2, u"Employees"_s, u"TLVX_frmTest"_s);
    m_nodes.Add(3, u"Parameters"_s, u"TLVX_frmTest"_s, u"LVX_MODIFY_PARAMETERS"_s);
    m_nodes.Add(4, u"Grades"_s, u"TLVX_frmTest"_s, u"LVX_MODIFY_PARAMETERS"_s, 3);
    // Never listed, not even for administrators, as nodeFilter shows.
    m_nodes.Add(5, u"DoNotInstantiateThisNode"_s, u"TLVX_frmTest"_s);
    // An empty form class: activation creates no module and shows no error.
    m_nodes.Add(6, u"Blank"_s, QString());
    // A form class nobody registered: activation reports an error dialog.
    m_nodes.Add(7, u"Unknown"_s, u"TLVX_frmNowhere"_s);
    m_nodes.Add(8, u"Audit"_s, u"TLVX_frmTest"_s, u"LVX_AUDIT"_s);
}

void tst_TfrmtqShell_Main::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A fresh native settings path per test keeps one test's stored layout and side bar away from
    // the next.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir->filePath(u"registry%1"_s.arg(++m_run)));
    m_globals = std::make_unique<TGlobals>(m_dir->path());
    m_dialogs = std::make_unique<TScriptedDialogs>();
    m_images = std::make_unique<TdmAllImages>();
}

void tst_TfrmtqShell_Main::cleanup()
{
    m_images.reset();
    m_dialogs.reset();
    m_globals.reset();
    m_dir.reset();
    // Every module must have been destroyed with its shell by the time the test ends.
    QCOMPARE(TTestModule::Instances.size(), 0);
}

std::unique_ptr<TfrmtqShell_Main> tst_TfrmtqShell_Main::CreateShell(bool administrator, const QStringList& granted)
{
    m_permissions.Administrator = administrator;
    m_permissions.Granted = QSet<QString>(granted.cbegin(), granted.cend());
    return std::make_unique<TfrmtqShell_Main>(
        TShellEnvironment{&m_permissions, &m_nodes, m_images.get(), u"Mary Smith"_s});
}

void tst_TfrmtqShell_Main::Activate(TfrmtqShell_Main& shell, int uniqueId)
{
    // The spy is created before SelectNode so the delayed signal cannot be missed.
    QSignalSpy activated(&shell, &TfrmtqShell_Main::NodeActivated);
    QVERIFY(shell.SelectNode(uniqueId));
    // wait runs the event loop until the activation timer fires.
    QVERIFY(activated.wait());
    QCOMPARE(activated.last().at(0).toInt(), uniqueId);
}

TTestModule* tst_TfrmtqShell_Main::ModuleOf(TfrmtqShell_Main& shell, int uniqueId)
{
    // Null when the node has no module or the module is not a TTestModule.
    return qobject_cast<TTestModule*>(shell.Module(uniqueId));
}

QStringList tst_TfrmtqShell_Main::DebugLog() const
{
    QFile file(TGlobals::Instance() ? TGlobals::Instance()->DebugFile() : QString());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n') : QStringList();
}

void tst_TfrmtqShell_Main::nodeFilter_data()
{
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<QStringList>("granted");
    QTest::addColumn<QStringList>("shown");

    // Without permissions, Parameters, Grades and Audit drop out; the hidden node never appears.
    QTest::newRow("no permission")
        << false << QStringList() << QStringList{u"Home"_s, u"Employees"_s, u"Blank"_s, u"Unknown"_s};
    QTest::newRow("audit granted")
        << false << QStringList{u"LVX_AUDIT"_s}
        << QStringList{u"Home"_s, u"Employees"_s, u"Blank"_s, u"Unknown"_s, u"Audit"_s};
    QTest::newRow("administrator sees all but the hidden node")
        << true << QStringList()
        << QStringList{u"Home"_s, u"Employees"_s, u"Parameters"_s, u"Grades"_s, u"Blank"_s, u"Unknown"_s, u"Audit"_s};
}

void tst_TfrmtqShell_Main::nodeFilter()
{
    QFETCH(bool, administrator);
    QFETCH(QStringList, granted);
    QFETCH(QStringList, shown);
    auto shell = CreateShell(administrator, granted);
    QStringList names;
    for (int row = 0; row < shell->Nodes()->NodeCount(); ++row)
        names << shell->Nodes()->NodeAt(row).NodeName;
    QCOMPARE(names, shown);
    // Right after construction the shell is ready and has selected Home, the first listed node,
    // before anything is shown.
    QVERIFY(shell->ShellReady());
    QCOMPARE(shell->CurrentNodeId(), 1);
    // Nodes take their NodeID as UniqueID and their name as key.
    const TNodeRow* grades = shell->Nodes()->Node(4);
    if (administrator) {
        QVERIFY(grades);
        QCOMPARE(grades->Keyfield, u"Grades"_s);
        QCOMPARE(grades->NodeParent, 3);
        QCOMPARE(grades->ImageIndex, 3);
    }
}

void tst_TfrmtqShell_Main::firstShowActivatesFirstNode()
{
    auto shell = CreateShell();
    // The timer is already running after construction, yet show activates at once: the signal has
    // fired and the timer stopped without any wait.
    QVERIFY(shell->ActivationTimer()->isActive());
    QSignalSpy activated(shell.get(), &TfrmtqShell_Main::NodeActivated);
    shell->show();
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated[0][0].toInt(), 1);
    QVERIFY(!shell->ActivationTimer()->isActive());
    TTestModule* home = ModuleOf(*shell, 1);
    QVERIFY(home);
    QCOMPARE(home->GetNodeID(), 1);
    // The module widget is placed in the shell's content area.
    QCOMPARE(home->parentWidget(), shell->ContentArea());
    QCOMPARE(home->Keyfield(), u"Home"_s);
    QCOMPARE(home->ArgumentsIni().ReadString(u"Params"_s, u"Mode"_s, QString()), u"1"_s);
    QCOMPARE(home->ShellServices(), static_cast<TtqShellAdvanced*>(shell.get()));
    QVERIFY(home->isVisible());
    QCOMPARE(shell->ContextHeaderText(), u"Home"_s);
    QCOMPARE(shell->findChild<QLabel*>(u"lblUserName"_s)->text(), u"Mary Smith"_s);
    QCOMPARE(shell->HighestOpened(), 1);
    QCOMPARE(shell->History().Position(), 1);
    // Both approval flags are cleared once an activation completes.
    QVERIFY(!shell->TreeLeaveApproved());
    QVERIFY(!shell->RequestLeaveApproved());
}

void tst_TfrmtqShell_Main::activationWaitsForTheTimer()
{
    auto shell = CreateShell();
    shell->show();
    QSignalSpy activated(shell.get(), &TfrmtqShell_Main::NodeActivated);
    // Two presses move Home to Employees to Parameters; only the final node is activated, so
    // Employees never gets a module.
    QTest::keyClick(shell->TreeView(), Qt::Key_Down);
    QTest::keyClick(shell->TreeView(), Qt::Key_Down);
    QCOMPARE(shell->CurrentNodeId(), 3);
    QVERIFY(shell->ActivationTimer()->isActive());
    // The delay between a selection and its activation, in milliseconds.
    QCOMPARE(shell->ActivationTimer()->interval(), 350);
    QVERIFY(!shell->Module(2));
    QVERIFY(activated.wait());
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated[0][0].toInt(), 3);
    QVERIFY(!shell->Module(2));
    QVERIFY(ModuleOf(*shell, 3)->isVisible());
    // The previous module is hidden, not destroyed.
    QVERIFY(ModuleOf(*shell, 1)->isHidden());
    QCOMPARE(shell->HighestOpened(), 3);
    QCOMPARE(shell->ContextHeaderText(), u"Parameters"_s);

    Activate(*shell, 1);
    QVERIFY(ModuleOf(*shell, 1)->isVisible());
    QVERIFY(ModuleOf(*shell, 3)->isHidden());
    // Going back to Home reuses its module, so only two instances exist.
    QCOMPARE(TTestModule::Instances.size(), 2);
    // HighestOpened does not drop when a lower id is activated.
    QCOMPARE(shell->HighestOpened(), 3);
}

void tst_TfrmtqShell_Main::moduleBarsAreMerged()
{
    auto shell = CreateShell();
    shell->show();
    const QStringList designed{u"&File"_s, u"&View"_s, u"Back"_s, u"Forward"_s, u"&Nodes"_s};
    // The designed menus come first, then a separator and the active module's menus.
    QCOMPARE(MenuBarTexts(shell.get()), (designed + QStringList{u"|"_s, u"&BaseOptions"_s, u"&Module"_s}));
    // A single Standard bar: the module's bar actions are moved into the shell's bar rather than
    // added as a second bar.
    QList<QToolBar*> bars = shell->findChildren<QToolBar*>(u"Standard"_s, Qt::FindDirectChildrenOnly);
    QCOMPARE(bars.size(), 1);
    QCOMPARE(bars[0]->actions(), QList<QAction*>{ModuleOf(*shell, 1)->ModuleAction});
    QCOMPARE(shell->toolBarArea(bars[0]), Qt::TopToolBarArea);
    QVERIFY(!bars[0]->isHidden());
    // The module's own bars stay hidden inside the module.
    QVERIFY(ModuleOf(*shell, 1)->StandardBar()->isHidden());

    Activate(*shell, 6);  // no module: the previous module's bars stay with it
    // The count is still the designed menus plus separator and two module menus.
    QCOMPARE(MenuBarTexts(shell.get()).size(), designed.size() + 3);
    // Switching modules replaces the merged items instead of appending more.
    Activate(*shell, 2);
    QCOMPARE(MenuBarTexts(shell.get()), (designed + QStringList{u"|"_s, u"&BaseOptions"_s, u"&Module"_s}));
    bars = shell->findChildren<QToolBar*>(u"Standard"_s, Qt::FindDirectChildrenOnly);
    QCOMPARE(bars.size(), 1);
    QCOMPARE(bars[0]->actions(), QList<QAction*>{ModuleOf(*shell, 2)->ModuleAction});
}

void tst_TfrmtqShell_Main::blankAndUnknownFormClass()
{
    auto shell = CreateShell();
    shell->show();
    Activate(*shell, 6);
    QVERIFY(!shell->Module(6));
    // A blank form class shows no dialog.
    QVERIFY(m_dialogs->Shown().isEmpty());
    QVERIFY(ModuleOf(*shell, 1)->isVisible());  // the content area stays as it was
    QCOMPARE(shell->ContextHeaderText(), u"Blank"_s);

    Activate(*shell, 7);
    QVERIFY(!shell->Module(7));
    QCOMPARE(m_dialogs->Shown().size(), 1);
    // The exact message the shell reports for an unregistered form class.
    QCOMPARE(m_dialogs->Last().text, u"CreateInterface - UNKNOWN form type: TLVX_frmNowhere"_s);
    QVERIFY(ModuleOf(*shell, 1)->isVisible());
}

void tst_TfrmtqShell_Main::leaveRefusedKeepsSelection()
{
    auto shell = CreateShell();
    shell->show();
    TTestModule* home = ModuleOf(*shell, 1);
    // While the module refuses to leave, each tree move is reverted and no activation starts.
    home->LeaveAnswer = false;
    QTest::keyClick(shell->TreeView(), Qt::Key_Down);
    QCOMPARE(shell->CurrentNodeId(), 1);
    // The module is asked once per attempted move.
    QCOMPARE(home->LeaveAsked, 1);
    QVERIFY(!shell->ActivationTimer()->isActive());
    QTest::keyClick(shell->TreeView(), Qt::Key_Down);
    QCOMPARE(shell->CurrentNodeId(), 1);
    QCOMPARE(home->LeaveAsked, 2);

    home->LeaveAnswer = true;
    QTest::keyClick(shell->TreeView(), Qt::Key_Down);
    QCOMPARE(shell->CurrentNodeId(), 2);
    // The approval flag stays set until the pending activation runs.
    QVERIFY(shell->TreeLeaveApproved());
    // While the activation is pending the tree moves freely.
    QTest::keyClick(shell->TreeView(), Qt::Key_Down);
    QCOMPARE(shell->CurrentNodeId(), 3);
    // Still 3: the second move during the pending activation was not put to the module.
    QCOMPARE(home->LeaveAsked, 3);

    QSignalSpy activated(shell.get(), &TfrmtqShell_Main::NodeActivated);
    QVERIFY(activated.wait());
    // The completed activation clears the approval.
    QVERIFY(!shell->TreeLeaveApproved());
    TTestModule* parameters = ModuleOf(*shell, 3);
    parameters->ThrowOnLeave = true;  // an error counts as "no"
    QTest::keyClick(shell->TreeView(), Qt::Key_Up);
    // The exception is caught, the selection stays on Parameters, and the module was asked exactly
    // once.
    QCOMPARE(shell->CurrentNodeId(), 3);
    QCOMPARE(parameters->LeaveAsked, 1);
}

void tst_TfrmtqShell_Main::leaveRequestsFromModules()
{
    auto shell = CreateShell();
    shell->show();
    TTestModule* home = ModuleOf(*shell, 1);
    home->LeaveAnswer = false;
    // LocateNode finds a node by key and parent id, and SelectNode also asks the module, so each
    // refusal counts once: two in total here.
    QVERIFY(!shell->LocateNode(u"Audit"_s, 0));
    QVERIFY(!shell->SelectNode(8));
    QCOMPARE(home->LeaveAsked, 2);
    QCOMPARE(shell->CurrentNodeId(), 1);

    home->LeaveAnswer = true;
    QVERIFY(shell->LocateNode(u"Audit"_s, 0));
    // Requests from code set their own approval flag, separate from the one for tree moves.
    QVERIFY(shell->RequestLeaveApproved());
    QCOMPARE(shell->CurrentNodeId(), 8);
    QVERIFY(shell->ActivationTimer()->isActive());
    // Approved once: a second request before the activation is not asked about again.
    QVERIFY(shell->LocateNode(u"Grades"_s, 3));
    QCOMPARE(home->LeaveAsked, 3);
    QVERIFY(!shell->LocateNode(u"Grades"_s, 0));
    QVERIFY(!shell->LocateNode(u"grades"_s, 3));
}

void tst_TfrmtqShell_Main::history_data()
{
    QTest::addColumn<QList<int>>("script");  // node ids; -1 Back, -2 Forward
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("backEnabled");
    QTest::addColumn<bool>("forwardEnabled");

    // Home (1) is activated when the window is shown.
    QTest::newRow("A B C, back twice, forward once: B") << QList<int>{2, 8, -1, -1, -2} << 2 << true << true;
    // Trace: history Home, Employees, Parameters, Audit; three Backs reach Home; selecting Blank
    // replaces the entry after Home and keeps the later ones, so it becomes Home, Blank,
    // Parameters, Audit.
    QTest::newRow("A B C D, back three times, E: E replaces B") << QList<int>{2, 3, 8, -1, -1, -1, 6} << 6 << true << true;
    QTest::newRow("... forward leads to C") << QList<int>{2, 3, 8, -1, -1, -1, 6, -2} << 3 << true << true;
    // At the last entry Forward is disabled.
    QTest::newRow("... then D") << QList<int>{2, 3, 8, -1, -1, -1, 6, -2, -2} << 8 << true << false;
}

void tst_TfrmtqShell_Main::history()
{
    QFETCH(QList<int>, script);
    auto shell = CreateShell();
    shell->show();
    auto* back = shell->findChild<QAction*>(u"actBack"_s);
    auto* forward = shell->findChild<QAction*>(u"actForward"_s);
    QVERIFY(!back->isEnabled());
    QVERIFY(!forward->isEnabled());
    for (int step : script) {
        QSignalSpy activated(shell.get(), &TfrmtqShell_Main::NodeActivated);
        if (step == -1)
            back->trigger();
        else if (step == -2)
            forward->trigger();
        else
            QVERIFY(shell->SelectNode(step));
        // Back and Forward also go through the delayed activation, so every step waits.
        QVERIFY(activated.wait());
    }
    QTEST(shell->CurrentNodeId(), "current");
    QTEST(back->isEnabled(), "backEnabled");
    QTEST(forward->isEnabled(), "forwardEnabled");
    QCOMPARE(back->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Left));
    QCOMPARE(forward->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Right));
}

void tst_TfrmtqShell_Main::sideBarAddOpenRemove()
{
    {
        auto shell = CreateShell();
        shell->show();
        TtqSideBar* sideBar = shell->SideBar();
        QVERIFY(sideBar->isHidden());
        // Dragging from the tree is enabled only while the side bar is shown.
        QVERIFY(!shell->TreeView()->dragEnabled());
        shell->ShowSideBar(true);
        QVERIFY(sideBar->isVisible());
        QVERIFY(shell->TreeView()->dragEnabled());

        // The model's own mime data for node 4, the same data a tree drag carries.
        std::unique_ptr<QMimeData> data(shell->Nodes()->mimeData({shell->Nodes()->IndexOf(4)}));
        DropOn(sideBar, data.get());
        QCOMPARE(sideBar->count(), 1);
        QListWidgetItem* item = sideBar->item(0);
        QCOMPARE(item->text(), u"Grades"_s);
        // Each item keeps the node's key and parent id so the node can be located when the item is
        // clicked.
        QCOMPARE(item->data(TtqSideBar::KeyfieldRole).toString(), u"Grades"_s);
        QCOMPARE(item->data(TtqSideBar::ParentRole).toInt(), 3);
        QVERIFY(!item->icon().isNull());

        QSignalSpy activated(shell.get(), &TfrmtqShell_Main::NodeActivated);
        QTest::mouseClick(sideBar->viewport(), Qt::LeftButton, {}, sideBar->visualItemRect(item).center());
        // A click selects the node at once; activation follows on the timer.
        QCOMPARE(shell->CurrentNodeId(), 4);
        QVERIFY(activated.wait());
        QCOMPARE(activated.last().at(0).toInt(), 4);
        std::unique_ptr<QMimeData> second(shell->Nodes()->mimeData({shell->Nodes()->IndexOf(8)}));
        DropOn(sideBar, second.get());
        QCOMPARE(sideBar->count(), 2);
    }
    // The items were stored under the side-bar key; removing one stores the rest.
    auto shell = CreateShell();
    TtqSideBar* sideBar = shell->SideBar();
    QCOMPARE(sideBar->count(), 2);
    QVERIFY(!sideBar->isHidden());  // the stored layout shows it again
    shell->show();
    // Opening the item menu over the first item decides which item RemoveAction removes.
    emit sideBar->customContextMenuRequested(sideBar->visualItemRect(sideBar->item(0)).center());
    QCOMPARE(sideBar->RemoveAction()->text(), u"Remove from Outlook Bar"_s);
    sideBar->ItemMenu()->hide();
    sideBar->RemoveAction()->trigger();
    QCOMPARE(sideBar->count(), 1);
    // Grades was removed and Audit remains.
    QCOMPARE(sideBar->item(0)->text(), u"Audit"_s);
    shell.reset();
    // The removal was stored immediately, so a new shell sees a single item.
    QCOMPARE(CreateShell()->SideBar()->count(), 1);
}

void tst_TfrmtqShell_Main::rememberLastNode_data()
{
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("lastNode");
    QTest::addColumn<int>("selected");
    QTest::newRow("remembered") << true << u"Audit"_s << 8;
    QTest::newRow("remembered node is gone") << true << u"Timesheets"_s << 1;
    QTest::newRow("switched off") << false << u"Audit"_s << 1;
    // An empty name, like an unknown one, falls back to Home.
    QTest::newRow("nothing remembered") << true << QString() << 1;
}

void tst_TfrmtqShell_Main::rememberLastNode()
{
    QFETCH(bool, remember);
    QFETCH(QString, lastNode);
    // Written before the shell exists because the starting node is chosen during construction;
    // LastNode holds a node key.
    m_globals->Settings().RememberLastNode = remember;
    m_globals->Settings().LastNode = lastNode;
    auto shell = CreateShell();
    QTEST(shell->CurrentNodeId(), "selected");
}

void tst_TfrmtqShell_Main::layoutIsWrittenAndRead()
{
    {
        auto shell = CreateShell();
        QVERIFY(shell->SideBar()->isHidden());
        QVERIFY(!shell->TreeView()->isHidden());
        shell->ShowSideBar(true);
        shell->ShowTreeView(false);
    }
    // Opens the same store, under the names the shell itself uses.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, u"Velmo Software"_s,
                       u"tst_TfrmtqShell_Main Ver 1"_s);
    // Visibility flags are stored as the text "1" or "0".
    QCOMPARE(settings.value(u"OutlookVisible"_s).toString(), u"1"_s);
    QCOMPARE(settings.value(u"TreeViewVisible"_s).toString(), u"0"_s);
    QVERIFY(settings.value(u"OutlookWidth"_s).toInt() >= 25);
    QCOMPARE(settings.value(u"menuBarPosition"_s).toString(), u"2"_s);
    QCOMPARE(settings.value(u"toolBarPosition"_s).toString(), u"2"_s);

    settings.setValue(u"TreeViewWidth"_s, u"300"_s);
    // Writing 4 here puts the Standard bar in the bottom area once the shell is shown.
    settings.setValue(u"toolBarPosition"_s, u"4"_s);
    // Flushed before the second shell is created so it reads the edited values.
    settings.sync();
    auto shell = CreateShell();
    QVERIFY(!shell->SideBar()->isHidden());
    QVERIFY(shell->TreeView()->isHidden());
    // The stored width is read at construction, before the window is shown.
    QCOMPARE(shell->CurrentLayout().TreeViewWidth, 300);
    shell->show();
    auto* bar = shell->findChild<QToolBar*>(u"Standard"_s, Qt::FindDirectChildrenOnly);
    QCOMPARE(shell->toolBarArea(bar), Qt::BottomToolBarArea);
}

void tst_TfrmtqShell_Main::layoutDialog()
{
    auto shell = CreateShell();
    shell->show();
    // Queued before the dialog opens because opening it blocks; the script then runs inside the
    // dialog's loop.
    WhenModal([](QWidget* modal) {
        QCOMPARE(modal->windowTitle(), u"Layout"_s);
        auto* outlook = modal->findChild<QCheckBox*>(u"cbOutlookBar"_s);
        auto* folders = modal->findChild<QCheckBox*>(u"cbFolderList"_s);
        QVERIFY(!outlook->isChecked());
        QVERIFY(folders->isChecked());
        QCOMPARE(outlook->text(), u"&Outlook Bar"_s);
        QCOMPARE(folders->text(), u"Fol&der List"_s);
        outlook->setChecked(true);
        // Apply takes effect at once; the later unchecking is discarded by Cancel, so the side bar
        // shows and the tree stays.
        modal->findChild<QPushButton*>(u"btnApply"_s)->click();
        folders->setChecked(false);
        modal->findChild<QPushButton*>(u"btnCancel"_s)->click();
    });
    shell->findChild<QAction*>(u"actLayout"_s)->trigger();
    QVERIFY(!shell->SideBar()->isHidden());
    QVERIFY(!shell->TreeView()->isHidden());

    WhenModal([](QWidget* modal) {
        modal->findChild<QCheckBox*>(u"cbFolderList"_s)->setChecked(false);
        modal->findChild<QPushButton*>(u"btnOK"_s)->click();
    });
    // Opens the same dialog as the action; OK applies the unchecked folder list and closes it.
    shell->ShowLayoutDialog();
    QVERIFY(shell->TreeView()->isHidden());
}

void tst_TfrmtqShell_Main::closeQueryAndDestruction()
{
    auto shell = CreateShell();
    shell->show();
    Activate(*shell, 2);
    TTestModule* employees = ModuleOf(*shell, 2);
    // Employees will now refuse to be released when the shell closes.
    employees->ReleaseAnswer = false;
    Activate(*shell, 8);

    // The refusal stops the close: Home and Employees were asked, Audit was not.
    QVERIFY(!shell->close());
    QVERIFY(shell->isVisible());
    QCOMPARE(ModuleOf(*shell, 1)->ReleaseAsked, 1);
    QCOMPARE(employees->ReleaseAsked, 1);
    QCOMPARE(ModuleOf(*shell, 8)->ReleaseAsked, 0);
    // LastNode is stored even though the close was refused, taking the node current at that
    // moment.
    QCOMPARE(m_globals->Settings().LastNode, u"Audit"_s);
    QSignalSpy activated(shell.get(), &TfrmtqShell_Main::NodeActivated);
    QVERIFY(activated.wait());  // the refusing module is selected
    QCOMPARE(activated.last().at(0).toInt(), 2);

    employees->ReleaseAnswer = true;
    QVERIFY(shell->close());
    QCOMPARE(TTestModule::Instances.size(), 0);
    // The refusing module's node became current, so the successful close stores Employees.
    QCOMPARE(m_globals->Settings().LastNode, u"Employees"_s);
    shell.reset();

    // Read after the shell is destroyed so the destroy lines are in the file.
    const QStringList log = DebugLog();
    const auto count = [&log](const QString& text) {
        return std::count_if(log.cbegin(), log.cend(), [&text](const QString& line) { return line.endsWith(text); });
    };
    // Each of the two close attempts logs a start and an end; destruction is logged once.
    QCOMPARE(count(u"|TfrmtqShell_Main(frmtqShell_Main) | TfrmtqShell_Main.FormCloseQuery - start"_s), 2);
    QCOMPARE(count(u" TfrmtqShell_Main.FormCloseQuery - end"_s), 2);
    QCOMPARE(count(u" TfrmtqShell_Main.FormDestroy - start"_s), 1);
    QCOMPARE(count(u" TfrmtqShell_Main.FormDestroy - end"_s), 1);
}

void tst_TfrmtqShell_Main::forcedCloseSkipsTheModules()
{
    auto shell = CreateShell();
    shell->show();
    ModuleOf(*shell, 1)->ReleaseAnswer = false;
    // false still queries the modules, so Home's refusal keeps the window open.
    shell->CloseShell(false);
    QVERIFY(shell->isVisible());
    shell->CloseShell(true);
    QVERIFY(!shell->isVisible());
    // true closes without asking again: the count stays at the first attempt's 1.
    QCOMPARE(ModuleOf(*shell, 1)->ReleaseAsked, 1);
}

void tst_TfrmtqShell_Main::addAndRemoveNodes()
{
    auto shell = CreateShell();
    shell->show();
    TNodeRecord record;
    record.NodeName = u"Grades"_s;
    record.ParentNode = 3;
    // NodeExists matches on name and parent, and AddNode returns 0 for such a duplicate.
    QVERIFY(shell->NodeExists(record));
    QCOMPARE(shell->AddNode(record, true), 0);
    record.NodeName = u"Grade 7"_s;
    record.FormClass = u"TLVX_frmTest"_s;
    QVERIFY(!shell->NodeExists(record));
    const int added = shell->AddNode(record, true);
    // The new id is one above the highest existing id: 8 + 1 = 9.
    QCOMPARE(added, 9);
    QCOMPARE(shell->Nodes()->Node(added)->Keyfield, u"Grade 7"_s);
    QCOMPARE(shell->CurrentNodeId(), 1);  // adding leaves the selection alone
    QVERIFY(!shell->ActivationTimer()->isActive());

    Activate(*shell, added);
    Activate(*shell, 2);
    QCOMPARE(shell->HighestOpened(), 9);
    TTestModule* grade = ModuleOf(*shell, added);
    QSignalSpy destroyed(grade, &QObject::destroyed);
    // Removal by key and parent destroys the node's module and lowers HighestOpened to 8.
    shell->RemoveNode(u"Grade 7"_s, 3);
    QCOMPARE(destroyed.size(), 1);
    QVERIFY(!shell->Nodes()->Node(added));
    QCOMPARE(shell->HighestOpened(), 8);
    QCOMPARE(shell->CurrentNodeId(), 2);
    shell->RemoveNode(u"Grade 7"_s, 3);  // gone: nothing happens
    // Back to the seven nodes an administrator sees.
    QCOMPARE(shell->Nodes()->NodeCount(), 7);

    // Removing the current node moves to the next one and activates it.
    QSignalSpy activated(shell.get(), &TfrmtqShell_Main::NodeActivated);
    // Removing the current node selects the next one and activates it, and Employees' module is
    // destroyed.
    shell->RemoveNode(u"Employees"_s, 0);
    QCOMPARE(shell->CurrentNodeId(), 3);
    QVERIFY(activated.wait());
    QCOMPARE(activated.last().at(0).toInt(), 3);
    QVERIFY(!shell->Module(2));

    // Keep and restore the current node around a batch of changes.
    shell->BeginUpdateKeep();
    QVERIFY(shell->LocateNode(u"Audit"_s, 0));
    shell->EndUpdateRestore();
    QCOMPARE(shell->CurrentNodeId(), 3);
    // From a top-level node GoToParent stays put; from Grades it moves to Parameters.
    shell->GoToParent();
    QCOMPARE(shell->CurrentNodeId(), 3);
    QVERIFY(shell->SelectNode(4));
    shell->GoToParent();
    QCOMPARE(shell->CurrentNodeId(), 3);
}

void tst_TfrmtqShell_Main::nodesMenu()
{
    auto shell = CreateShell();
    shell->show();
    auto* nodes = shell->findChild<QMenu*>(u"mnuNodes"_s);
    // The Nodes menu stays hidden until ShowNodesMenu is called.
    QVERIFY(!nodes->menuAction()->isVisible());
    Activate(*shell, 2);
    shell->ShowNodesMenu(true);
    QVERIFY(nodes->menuAction()->isVisible());
    // After ShowNodesMenu the current node is Home again, and an activation is pending that the
    // wait below consumes.
    QCOMPARE(shell->CurrentNodeId(), 1);
    QStringList top;
    for (QAction* action : nodes->actions())
        top << action->text();
    // Only top-level nodes are listed here; children go into a submenu named after the parent's
    // id.
    QCOMPARE(top, (QStringList{u"Home"_s, u"Employees"_s, u"Parameters"_s, u"Blank"_s, u"Unknown"_s, u"Audit"_s}));
    auto* parameters = nodes->findChild<QMenu*>(u"mnuNode3"_s);
    QVERIFY(parameters);
    QCOMPARE(parameters->actions().size(), 1);
    QCOMPARE(parameters->actions()[0]->text(), u"Grades"_s);

    QSignalSpy activated(shell.get(), &TfrmtqShell_Main::NodeActivated);
    QVERIFY(activated.wait());
    parameters->actions()[0]->trigger();
    QCOMPARE(shell->CurrentNodeId(), 4);
    QVERIFY(activated.wait());
    // Rebuilt at every activation without doubling its items.
    QCOMPARE(nodes->actions().size(), 6);
}

void tst_TfrmtqShell_Main::keysGoToTheActiveModuleFirst()
{
    auto shell = CreateShell();
    shell->show();
    TTestModule* home = ModuleOf(*shell, 1);
    QTest::keyClick(shell->TreeView(), Qt::Key_F5);
    // Keys pressed in the tree go to the active module first.
    QCOMPARE(home->KeysSeen, QList<int>{Qt::Key_F5});
    QTest::keyClick(shell->TreeView(), Qt::Key_End);  // not used by the module: the tree moves
    QCOMPARE(home->KeysSeen, (QList<int>{Qt::Key_F5, Qt::Key_End}));
    // End moves to the last node, Audit.
    QCOMPARE(shell->CurrentNodeId(), 8);
    // Keys typed in the module's own widgets reach it too.
    QTest::keyClick(home->findChild<QLabel*>(u"lblArguments"_s), Qt::Key_X);
    QCOMPARE(home->KeysSeen.size(), 3);

    QSignalSpy activated(shell.get(), &TfrmtqShell_Main::NodeActivated);
    QVERIFY(activated.wait());
    QTest::keyClick(shell->TreeView(), Qt::Key_F5);
    // Once Audit is active, Home no longer receives keys.
    QCOMPARE(home->KeysSeen.size(), 3);
    QCOMPARE(ModuleOf(*shell, 8)->KeysSeen, QList<int>{Qt::Key_F5});
}

void tst_TfrmtqShell_Main::extraFormIsMerged()
{
    // Registered only around construction, which creates the extra form; unregistering keeps later
    // tests free of it.
    TtqFormRegistry::Register<TExtraForm>(u"TfrmtqShell_Extra"_s);
    auto shell = CreateShell();
    TtqFormRegistry::Unregister(u"TfrmtqShell_Extra"_s);
    // mid(5) skips the five designed menus; before show only the extra form's group follows the
    // separator.
    QCOMPARE(MenuBarTexts(shell.get()).mid(5), (QStringList{u"|"_s, u"&BaseOptions"_s, u"&Extra"_s}));
    QVERIFY(shell->findChild<QToolBar*>(u"ExtraTools"_s, Qt::FindDirectChildrenOnly));
    shell->show();
    // On show, the module's group is appended after the extra form's group.
    QCOMPARE(MenuBarTexts(shell.get()).mid(5), (QStringList{u"|"_s, u"&BaseOptions"_s, u"&Extra"_s, u"|"_s,
                                                             u"&BaseOptions"_s, u"&Module"_s}));
    Activate(*shell, 2);
    // 5 designed + 3 extra + 3 module items; switching modules keeps that count.
    QCOMPARE(MenuBarTexts(shell.get()).size(), 11);
    // Two direct toolbars: Standard and the extra form's bar.
    QCOMPARE(shell->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly).size(), 2);
}

void tst_TfrmtqShell_Main::shellServices()
{
    auto shell = CreateShell();
    // The shell registers itself at construction, and the check after reset shows it is cleared on
    // destruction.
    QCOMPARE(TtqShellAdvanced::Instance(), static_cast<TtqShellAdvanced*>(shell.get()));
    shell->SetStatusText(u"Loading"_s);
    QCOMPARE(shell->findChild<QLabel*>(u"lblStatusText"_s)->text(), u"Loading"_s);
    QCOMPARE(shell->GetProgressBar()->parentWidget(), shell->statusBar());
    auto* file = shell->findChild<QMenu*>(u"mnuFile"_s);
    auto* view = shell->findChild<QMenu*>(u"mnuView"_s);
    // Hides both menus; each can then be shown again on its own.
    shell->ShowFileAndViewMenus(false);
    QVERIFY(!file->menuAction()->isVisible());
    QVERIFY(!view->menuAction()->isVisible());
    shell->ShowViewMenu(true);
    QVERIFY(view->menuAction()->isVisible());
    QVERIFY(!file->menuAction()->isVisible());
    shell->ShowFileMenu(true);
    QVERIFY(file->menuAction()->isVisible());
    QCOMPARE(shell->findChild<QAction*>(u"actClose"_s)->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    QCOMPARE(shell->findChild<QAction*>(u"actLayout"_s)->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L));
    // Refresh and form layout are hidden before any module is active.
    QVERIFY(!shell->findChild<QAction*>(u"actRefresh"_s)->isVisible());
    QVERIFY(!shell->findChild<QAction*>(u"actFormLayout"_s)->isVisible());

    shell->show();
    shell->findChild<QAction*>(u"actRefresh"_s)->trigger();
    // Refresh goes to the active module.
    QCOMPARE(ModuleOf(*shell, 1)->Refreshed, 1);
    shell->ShowTreeView(false);
    QVERIFY(shell->TreeView()->isHidden());
    shell.reset();
    QCOMPARE(TtqShellAdvanced::Instance(), nullptr);
}

void tst_TfrmtqShell_Main::grabMainWindow()
{
    // A separate, smaller list of nodes for the picture.
    TFixedNodeList small;
    small.Add(1, u"Home"_s, u"TLVX_frmTest"_s, {}, 0, u"[Params]\r\nWelcome=LVX"_s);
    small.Add(2, u"Record Absence"_s, u"TLVX_frmTest"_s);
    small.Add(3, u"Parameters"_s, u"TLVX_frmTest"_s);
    small.Add(4, u"Grades"_s, u"TLVX_frmTest"_s, {}, 3);
    small.Add(5, u"Work Schemes"_s, u"TLVX_frmTest"_s, {}, 3);
    small.Add(6, u"Reports"_s, u"TLVX_frmTest"_s);
    m_permissions.Administrator = true;
    TfrmtqShell_Main shell(TShellEnvironment{&m_permissions, &small, m_images.get(), u"Mary Smith"_s});
    shell.ShowSideBar(true);
    shell.SideBar()->AddShortcut(u"Grades"_s, 3, u"Grades"_s, 3);
    shell.SideBar()->AddShortcut(u"Reports"_s, 5, u"Reports"_s, 0);
    // A normal window state and a fixed size keep the saved picture the same size.
    shell.setWindowState(Qt::WindowNoState);
    shell.resize(1000, 640);
    shell.show();
    Activate(shell, 4);
    shell.SetStatusText(u"Ready"_s);
    shell.GetProgressBar()->setValue(40);

    // The target folder comes from the build through LVX_SHELL_SCREENSHOT_DIR.
    const QString folder = QString::fromUtf8(LVX_SHELL_SCREENSHOT_DIR);
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + u"/tfrmtqshell_main.png"_s;
    QVERIFY(shell.grab().save(file));
    qInfo("Main window saved to %s", qPrintable(file));
}

// QTEST_MAIN creates the QApplication the windows need; the moc include is required because
// Q_OBJECT classes are defined in this .cpp.
QTEST_MAIN(tst_TfrmtqShell_Main)
#include "tst_TfrmtqShell_Main.moc"
