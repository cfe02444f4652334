#include "TDaySerial.h"
#include "TLVX_frmRecord_Absence.h"
#include "TLeaveFixture.h"
#include "TLvxStartup.h"
#include "TMemIniFile.h"
#include "TModalDriver.h"
#include "TNodeTreeModel.h"
#include "TScriptedDialogs.h"
#include "TTestServer.h"
#include "TfrmTQShell_Splash.h"
#include "TfrmtqShell_Main.h"
#include "TtqApplication.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {
const QString kManagerPassword = u"Demo-Manager-Pw1"_s;
const QString kSupervisorPassword = u"Demo-Supervisor-Pw1"_s;
}

// What lvx shows on the screen, started as the program starts it (the application object of
// lvx, no arguments) against a demonstration database: the login dialog, then the main window
// with its navigation tree, and the demo manager's "Record Absence". All are saved as PNG files
// in the build folder for a reviewer.
class TestLvxScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loginDialogThenMainWindow();
    void managerOpensRecordAbsence();
    void supervisorSeesHisBranchOnly();

private:
    static QString ScreenshotFile(const QString& name);
    static int NodeNamed(const TfrmtqShell_Main& main, const QString& name);
    // "Record Absence" opened from the tree, its first detail shown.
    static TLVX_frmRecord_Absence* OpenRecordAbsence(TfrmtqShell_Main& main);
    // Start-up logged in through the login dialog of lvx with this account.
    std::unique_ptr<TLvxStartup> LogIn(const QString& user, const QString& password, QImage* loginShot = nullptr);

    QTemporaryDir m_folder;
    TTestServer m_server;
};

void TestLvxScreens::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    TTestServer::TOptions options;
    options.demo = true;
    options.initArgs = {u"--demo-password-manager"_s, kManagerPassword, u"--demo-password-supervisor"_s,
                        kSupervisorPassword};
    QVERIFY2(m_server.start(options), qPrintable(m_server.errorString()));
    QVERIFY(QDir().mkpath(QStringLiteral(LVX_SCREENSHOT_DIR)));
}

QString TestLvxScreens::ScreenshotFile(const QString& name)
{
    return QDir(QStringLiteral(LVX_SCREENSHOT_DIR)).filePath(name);
}

std::unique_ptr<TLvxStartup> TestLvxScreens::LogIn(const QString& user, const QString& password, QImage* loginShot)
{
    TMemIniFile ini(m_folder.filePath(u"tqLVX.ini"_s));
    ini.WriteString(u"Socket_Configuration"_s, u"tqRididuvaServerAddress"_s,
                    u"%1:%2"_s.arg(m_server.host()).arg(m_server.port()));
    ini.WriteString(u"Rididuva"_s, u"ALIAS"_s, u"LVX"_s);
    ini.WriteString(u"Rididuva"_s, u"TEST"_s, u"TEST"_s);
    ini.WriteBool(u"Wizards"_s, u"Wizard_First_Use_LVX"_s, false);
    if (!ini.UpdateFile())
        return nullptr;
    TModalDriver driver;
    driver.Expect<TfrmTQShell_Splash>([&](TfrmTQShell_Splash* dialog) {
        if (loginShot)
            *loginShot = dialog->grab().toImage();
        dialog->edUserID()->setText(user);
        dialog->edPassword()->setText(password);
        dialog->btnOK()->click();
    });
    auto startup = std::make_unique<TLvxStartup>(QStringList(), m_folder.path());
    if (!startup->Start() || driver.Seen() != QStringList{u"TfrmTQShell_Splash"_s})
        return nullptr;
    return startup;
}

int TestLvxScreens::NodeNamed(const TfrmtqShell_Main& main, const QString& name)
{
    const TNodeTreeModel& nodes = *main.Nodes();
    for (int i = 0; i < nodes.NodeCount(); ++i) {
        if (nodes.NodeAt(i).NodeName == name)
            return nodes.NodeAt(i).UniqueID;
    }
    return 0;
}

void TestLvxScreens::loginDialogThenMainWindow()
{
    // Message boxes (the module forms that do not exist yet) are answered, not shown.
    TScriptedDialogs dialogs;
    QImage loginShot;
    const std::unique_ptr<TLvxStartup> startup = LogIn(TTestServer::adminUser(), TTestServer::adminPassword(), &loginShot);
    QVERIFY(startup);
    QVERIFY(!loginShot.isNull());
    QVERIFY(loginShot.save(ScreenshotFile(u"lvx_login.png"_s)));

    TfrmtqShell_Main* main = startup->MainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QTRY_VERIFY(main->HighestOpened() > 0);  // the first node has been activated
    main->TreeView()->expandAll();
    QVERIFY(main->Nodes()->rowCount() > 0);
    const QImage mainShot = main->grab().toImage();
    QVERIFY(mainShot.save(ScreenshotFile(u"lvx_main.png"_s)));
    qInfo("Screenshots: %s", qPrintable(QDir::toNativeSeparators(QStringLiteral(LVX_SCREENSHOT_DIR))));
    startup->Shutdown();
}

TLVX_frmRecord_Absence* TestLvxScreens::OpenRecordAbsence(TfrmtqShell_Main& main)
{
    if (!QTest::qWaitForWindowExposed(&main) || !QTest::qWaitFor([&] { return main.HighestOpened() > 0; }))
        return nullptr;
    main.resize(1400, 860);
    const int node = NodeNamed(main, u"Record Absence"_s);
    if (node <= 0 || !main.SelectNode(node))
        return nullptr;
    const auto module = [&] { return qobject_cast<TLVX_frmRecord_Absence*>(main.Module(node)); };
    if (!QTest::qWaitFor([&] { return module() && module()->Summary(); }, 20000))
        return nullptr;
    return module();
}

// The road of a manager's day: log in, open "Record Absence" from the tree, read the first
// employee's detail from the demo organisation.
void TestLvxScreens::managerOpensRecordAbsence()
{
    TScriptedDialogs dialogs;
    const std::unique_ptr<TLvxStartup> startup = LogIn(u"manager"_s, kManagerPassword);
    QVERIFY(startup);
    const TLVX_frmRecord_Absence* module = OpenRecordAbsence(*startup->MainWindow());
    QVERIFY2(module, "Record Absence did not open for the manager");
    QVERIFY(module->isVisible());
    const auto* employees = module->findChild<QTableView*>(u"cxEmployee_List_TV"_s);
    QVERIFY(employees);
    QVERIFY(employees->model()->rowCount() > 1);
    QVERIFY(startup->MainWindow()->grab().toImage().save(ScreenshotFile(u"lvx_manager_record_absence.png"_s)));
    startup->Shutdown();
}

// Without the parameter permission the list holds the employees of the groups the user
// supervises, with their sub-groups, and nobody else.
void TestLvxScreens::supervisorSeesHisBranchOnly()
{
    TScriptedDialogs dialogs;
    const std::unique_ptr<TLvxStartup> startup = LogIn(u"supervisor"_s, kSupervisorPassword);
    QVERIFY(startup);
    const TLVX_frmRecord_Absence* module = OpenRecordAbsence(*startup->MainWindow());
    QVERIFY2(module, "Record Absence did not open for the supervisor");
    const QAbstractItemModel* shown = module->findChild<QTableView*>(u"cxEmployee_List_TV"_s)->model();
    QStringList listed;
    for (int row = 0; row < shown->rowCount(); ++row)
        listed.append(shown->index(row, 0).data().toString());

    TLeaveFixture rows(*startup->dmTQMB());
    QStringList branch;
    for (const QVariantList& row : rows.Select(
             u"select e.EMP_NUM from LVX_EMPLOYEE e join LVX_SECGRP g on g.GROUP_ID = e.GROUP_ID "
             "where g.DESCRIPT in ('Operations', 'Field Team') and (e.END_DATE is null or e.END_DATE >= %1) "
             "order by e.EMP_NUM"_s.arg(TDaySerial::fromDate(QDate::currentDate()))))
        branch.append(row.value(0).toString());
    QVERIFY(!branch.isEmpty());
    QCOMPARE(listed, branch);
    startup->Shutdown();
}

int main(int argc, char** argv)
{
    TtqApplication app(argc, argv);
    TestLvxScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LvxScreens.moc"
