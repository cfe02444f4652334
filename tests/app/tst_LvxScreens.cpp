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
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

// What lvx shows on the screen, started as the program starts it (the application object of
// lvx, no arguments) against a demonstration database: the login dialog, then the main window
// with its navigation tree. Both are saved as PNG files in the build folder for a reviewer.
class TestLvxScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loginDialogThenMainWindow();

private:
    static QString ScreenshotFile(const QString& name);

    TTestServer m_server;
};

void TestLvxScreens::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    TTestServer::TOptions options;
    options.demo = true;
    QVERIFY2(m_server.start(options), qPrintable(m_server.errorString()));
    QVERIFY(QDir().mkpath(QStringLiteral(LVX_SCREENSHOT_DIR)));
}

QString TestLvxScreens::ScreenshotFile(const QString& name)
{
    return QDir(QStringLiteral(LVX_SCREENSHOT_DIR)).filePath(name);
}

void TestLvxScreens::loginDialogThenMainWindow()
{
    QTemporaryDir folder;
    TMemIniFile ini(folder.filePath(u"tqLVX.ini"_s));
    ini.WriteString(u"Socket_Configuration"_s, u"tqRididuvaServerAddress"_s,
                    u"%1:%2"_s.arg(m_server.host()).arg(m_server.port()));
    ini.WriteString(u"Rididuva"_s, u"ALIAS"_s, u"LVX"_s);
    ini.WriteString(u"Rididuva"_s, u"TEST"_s, u"TEST"_s);
    ini.WriteBool(u"Wizards"_s, u"Wizard_First_Use_LVX"_s, false);
    QVERIFY(ini.UpdateFile());
    // Message boxes (the module forms that do not exist yet) are answered, not shown.
    TScriptedDialogs dialogs;

    QImage loginShot;
    TModalDriver driver;
    driver.Expect<TfrmTQShell_Splash>([&](TfrmTQShell_Splash* dialog) {
        loginShot = dialog->grab().toImage();
        dialog->edUserID()->setText(TTestServer::adminUser());
        dialog->edPassword()->setText(TTestServer::adminPassword());
        dialog->btnOK()->click();
    });
    TLvxStartup startup({}, folder.path());
    QVERIFY(startup.Start());
    QCOMPARE(driver.Seen(), QStringList{u"TfrmTQShell_Splash"_s});
    QVERIFY(!loginShot.isNull());
    QVERIFY(loginShot.save(ScreenshotFile(u"lvx_login.png"_s)));

    TfrmtqShell_Main* main = startup.MainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QTRY_VERIFY(main->HighestOpened() > 0);  // the first node has been activated
    main->TreeView()->expandAll();
    QVERIFY(main->Nodes()->rowCount() > 0);
    const QImage mainShot = main->grab().toImage();
    QVERIFY(mainShot.save(ScreenshotFile(u"lvx_main.png"_s)));
    qInfo("Screenshots: %s", qPrintable(QDir::toNativeSeparators(QStringLiteral(LVX_SCREENSHOT_DIR))));
    startup.Shutdown();
}

int main(int argc, char** argv)
{
    TtqApplication app(argc, argv);
    TestLvxScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LvxScreens.moc"
