/*
 * Runs the whole application start-up against a test server that is started once for all tests. A
 * separate admin connection, m_reader, reads the login audit table from outside the start-up. Each
 * test writes a settings file into a new temporary folder. Script queues handlers on a
 * modal-dialog driver that play the user in the login, card and connection dialogs, while a
 * TScriptedDialogs object answers and records message boxes. The test then builds TLvxStartup,
 * calls Start and later Shutdown, and compares the dialogs seen, the counted messages, the new
 * audit rows and the settings file left on disk.
 */
#include "TClientDataSet.h"
#include "TDM.h"
#include "TField.h"
#include "TGlobals.h"
#include "TLVX_frmWizard_Connection.h"
#include "TLvxStartup.h"
#include "TMemIniFile.h"
#include "TModalDriver.h"
#include "TNodeTreeModel.h"
#include "TScriptedDialogs.h"
#include "TSecurityTestData.h"
#include "TSmallOrganisation.h"
#include "TTestServer.h"
#include "TdmTQMB.h"
#include "TfrmTQShell_Splash.h"
#include "TfrmTQShell_Splash_TC.h"
#include "TfrmtqShell_Main.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// This account is added to the server in initTestCase; a "PW" in a Script step stands for
// kPassword.
const QString kUser = u"AMurphy"_s;
const QString kPassword = u"Murphy-Pw1"_s;
}

// The whole start-up against a real tqmbsrv: the command line, the connection question, the
// login loop with its audit rows, the session and the main window, and shutdown saving the
// settings. The user is played by a modal-dialog driver, the message boxes are scripted.
class TestTLvxStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void startupMatrix_data();
    void startupMatrix();
    void sessionAfterLogin();
    void administratorSeesEveryNode();
    void loginDialogRegistersPermissions();
    void clockInEndsCleanly_data();
    void clockInEndsCleanly();

private:
    void WriteSettings(const QString& address);
    void Script(const QStringList& steps);
    QStringList LoginAuditRows();
    QString Address(const QString& which) const;
    int CountShown(const QString& text) const;
    static QString DialogClass(const QString& shortName);

    TTestServer m_server;
    QString m_deadAddress;
    std::unique_ptr<TdmTQMB> m_reader;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<TScriptedDialogs> m_dialogs;
    std::unique_ptr<TModalDriver> m_driver;
    int m_readCount = 0;
};

void TestTLvxStartup::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // If the server cannot start, the whole test case stops and reports the server's error text.
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    // Anne Murphy (employee 1, login "AMurphy") can log in to LVX.
    QVERIFY2(m_server.execSql(TSmallOrganisation::Statements()), qPrintable(m_server.errorString()));
    TSecurityTestData(m_server).addUser(kUser, kPassword);
    // The probe listens on a free local port and then closes it, so m_deadAddress names a port
    // where nothing is listening; a connection there fails, which the "dead" rows rely on.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    m_deadAddress = u"127.0.0.1:%1"_s.arg(probe.serverPort());
    probe.close();
    // This admin connection lives for the whole test case and reads the audit rows without using
    // the start-up under test.
    m_reader = std::make_unique<TdmTQMB>(TdmTQMB::TTransport::Socket, Address(u"good"_s), QString());
    QVERIFY(m_reader->Login(TTestServer::application(), TTestServer::adminUser(), TTestServer::adminPassword()));
}

void TestTLvxStartup::cleanupTestCase()
{
    // The reader is released here; the server member goes away with the test object.
    m_reader.reset();
}

void TestTLvxStartup::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_dialogs = std::make_unique<TScriptedDialogs>();
    // A new driver for each test starts with no queued handlers and an empty Seen list, so
    // Pending() and Seen() describe only this test.
    m_driver = std::make_unique<TModalDriver>();
}

void TestTLvxStartup::cleanup()
{
    // The driver goes first, before the dialog record and the folder.
    m_driver.reset();
    m_dialogs.reset();
    m_folder.reset();
}

QString TestTLvxStartup::Address(const QString& which) const
{
    // Only "good" selects the running server's host:port; any other word gives the dead address.
    return which == u"good" ? u"%1:%2"_s.arg(m_server.host()).arg(m_server.port()) : m_deadAddress;
}

// The first-use flag is written as false, so the login dialog adds no first-use hint to the
// recorded message boxes.
void TestTLvxStartup::WriteSettings(const QString& address)
{
    TMemIniFile ini(m_folder->filePath(u"tqLVX.ini"_s));
    ini.WriteString(u"AppServer_Settings"_s, u"ConnectionType"_s, u"socket"_s);
    ini.WriteString(u"Socket_Configuration"_s, u"tqRididuvaServerAddress"_s, address);
    ini.WriteString(u"Rididuva"_s, u"ALIAS"_s, u"LVX"_s);
    ini.WriteBool(u"Wizards"_s, u"Wizard_First_Use_LVX"_s, false);
    QVERIFY(ini.UpdateFile());
}

// This maps the short names in the "seen" column to the class names recorded by the driver. Any
// name other than "Splash" or "Card", such as "Wizard", maps to the connection dialog.
QString TestTLvxStartup::DialogClass(const QString& shortName)
{
    if (shortName == u"Splash")
        return QString::fromLatin1(TfrmTQShell_Splash::staticMetaObject.className());
    if (shortName == u"Card")
        return QString::fromLatin1(TfrmTQShell_Splash_TC::staticMetaObject.className());
    return QString::fromLatin1(TLVX_frmWizard_Connection::staticMetaObject.className());
}

// Steps: "login:<user>:<password>" types and presses OK ("PW" is Anne Murphy's password),
// "login:cancel", "card:<number>", "card:cancel", "wizard:good" (the running server), "wizard:cancel".
void TestTLvxStartup::Script(const QStringList& steps)
{
    // Each step queues one handler, in order, for the next dialog of that class. For example,
    // "login:AMurphy:bad1" splits into ["login", "AMurphy", "bad1"], and "login:cancel" has
    // "cancel" as its second part.
    for (const QString& step : steps) {
        const QStringList part = step.split(u':');
        // Because cancel is read from the second part, a user named "cancel" cannot be scripted.
        const bool cancel = part.value(1) == u"cancel";
        if (part[0] == u"login") {
            // An empty third part, as in "login:AMurphy:", gives a blank password.
            const QString password = part.value(2) == u"PW" ? kPassword : part.value(2);
            m_driver->Expect<TfrmTQShell_Splash>([=](TfrmTQShell_Splash* dialog) {
                if (cancel)
                    return dialog->btnCancel()->click();
                dialog->edUserID()->setText(part.value(1));
                dialog->edPassword()->setText(password);
                dialog->btnOK()->click();
            });
        } else if (part[0] == u"card") {
            m_driver->Expect<TfrmTQShell_Splash_TC>([=](TfrmTQShell_Splash_TC* dialog) {
                // The second part is always typed into the card field, even for "card:cancel";
                // only the button pressed differs.
                dialog->editCN()->setText(part.value(1));
                (cancel ? dialog->btnCancel() : dialog->btnOK())->click();
            });
        } else {
            // Every step that is neither login nor card is a connection step. Only "cancel" is
            // read from it; any other word points the dialog at the running server over a socket.
            const QString address = Address(u"good"_s);
            m_driver->Expect<TLVX_frmWizard_Connection>([=](TLVX_frmWizard_Connection* dialog) {
                if (cancel)
                    return dialog->btnCancel()->click();
                dialog->eServerName()->setText(address);
                dialog->rbSocket()->setChecked(true);
                dialog->btnOK()->click();
            });
        }
    }
}

// "user|description" of every audit row the login writes, oldest first.
QStringList TestTLvxStartup::LoginAuditRows()
{
    TClientDataSet rows;
    rows.setRemoteServer(m_reader->ActiveConnection());
    // The counter gives each request its own provider name. The query returns only
    // successful-source login rows from the login dialog, ordered by AUDITID, so the oldest row
    // comes first.
    rows.setProviderName(m_reader->RequestProvider(
        &rows, u"#"_s, u"tst_LoginAudit%1"_s.arg(++m_readCount),
        u"select AUSER, ADESC from LVX_AUDIT where ASOURCE = 'Login Dialog' and AACTION = 'Login' and ATYPE = 'S' "
        "order by AUDITID"_s,
        u"dbLVX_NCHD"_s, QString()));
    // The guard releases the data set on every way out of the function.
    const auto release = qScopeGuard([&] { m_reader->ReleaseDataSet(&rows); });
    rows.Open();
    QStringList result;
    for (rows.First(); !rows.Eof(); rows.Next())
        result << rows.FieldByName(u"AUSER"_s)->AsString() + u'|' + rows.FieldByName(u"ADESC"_s)->AsString();
    return result;
}

int TestTLvxStartup::CountShown(const QString& text) const
{
    // Only dialogs whose text matches exactly are counted.
    return int(std::count_if(m_dialogs->Shown().cbegin(), m_dialogs->Shown().cend(),
                             [&](const TShownDialog& shown) { return shown.text == text; }));
}

void TestTLvxStartup::startupMatrix_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("server");       // "good" or "dead" in the settings file
    QTest::addColumn<QStringList>("steps");    // see Script
    QTest::addColumn<QStringList>("answers");  // to the connection question
    QTest::addColumn<bool>("mainWindow");
    QTest::addColumn<QStringList>("seen");     // dialogs shown, in order
    QTest::addColumn<int>("warnings");         // invalid-logon warnings
    QTest::addColumn<int>("questions");        // connection questions
    QTest::addColumn<QStringList>("audit");    // descriptions of the new login audit rows
    QTest::addColumn<QString>("serverAfter");  // the address in the settings file afterwards

    const QStringList none;
    const QString splash = u"Splash"_s;
    const QStringList pw{u"-login"_s, kUser, kPassword};
    const QStringList wrong{u"-login"_s, kUser, u"wrong"_s};

    // In each row, seen lists dialog classes in order; warnings and questions are counts of
    // recorded message boxes, and audit holds only the rows added during that row.
    QTest::newRow("dialog, log in") << none << u"good"_s << QStringList{u"login:AMurphy:PW"_s} << none << true
                                    << QStringList{splash} << 0 << 0 << none << u"good"_s;
    QTest::newRow("dialog, cancel") << none << u"good"_s << QStringList{u"login:cancel"_s} << none << false
                                    << QStringList{splash} << 0 << 0 << none << u"good"_s;
    // A correct -login needs no dialog at all and writes no audit row.
    QTest::newRow("-login right: no dialog") << pw << u"good"_s << none << none << true << none << 0 << 0 << none
                                             << u"good"_s;
    QTest::newRow("-LOGIN in capitals with -ALIAS")
        << (pw + QStringList{u"-ALIAS"_s, u"LVX"_s}) << u"good"_s << none << none << true << none << 0 << 0 << none
        << u"good"_s;
    // A wrong command-line password writes one audit row without a user prefix, then the login
    // dialog opens with a single invalid-logon warning.
    QTest::newRow("-login wrong, cancel") << wrong << u"good"_s << QStringList{u"login:cancel"_s} << none << false
                                          << QStringList{splash} << 1 << 0 << QStringList{u"Invalid Login Attempt"_s}
                                          << u"good"_s;
    QTest::newRow("-login wrong, then right") << wrong << u"good"_s << QStringList{u"login:AMurphy:PW"_s} << none << true
                                              << QStringList{splash} << 1 << 0
                                              << QStringList{u"Invalid Login Attempt"_s} << u"good"_s;
    // A -login without a password is expected to give two warnings but only one audit row before
    // the dialog is cancelled.
    QTest::newRow("-login without password")
        << QStringList{u"-login"_s, kUser} << u"good"_s << QStringList{u"login:cancel"_s} << none << false
        << QStringList{splash} << 2 << 0 << QStringList{u"Invalid Login Attempt"_s} << u"good"_s;
    // Failures typed into the dialog are audited with the typed user in brackets, including an
    // unknown user. Each reshow after a failure warns once, giving two warnings.
    QTest::newRow("dialog, two failures, cancel")
        << none << u"good"_s << QStringList{u"login:AMurphy:bad1"_s, u"login:nobody:bad2"_s, u"login:cancel"_s} << none
        << false << QStringList{splash, splash, splash} << 2 << 0
        << QStringList{u"(AMurphy) Invalid Login Attempt"_s, u"(nobody) Invalid Login Attempt"_s} << u"good"_s;
    // A blank password is refused by the dialog itself with a warning and never reaches the
    // server, so no audit row is written.
    QTest::newRow("dialog, blank password stays open")
        << none << u"good"_s << QStringList{u"login:AMurphy:"_s, u"login:AMurphy:PW"_s} << none << true
        << QStringList{splash, splash} << 1 << 0 << none << u"good"_s;
    QTest::newRow("-clockin, cancel") << QStringList{u"-clockin"_s} << u"good"_s << QStringList{u"card:cancel"_s}
                                      << none << false << QStringList{u"Card"_s} << 0 << 0 << none << u"good"_s;
    // Even a card entered with OK ends without a main window.
    QTest::newRow("-clockin, OK") << QStringList{u"-CLOCKIN"_s} << u"good"_s << QStringList{u"card:1001"_s} << none
                                  << false << QStringList{u"Card"_s} << 0 << 0 << none << u"good"_s;
    // With the server unreachable, the connection question is asked once; answering No ends
    // start-up and keeps the dead address in the file.
    QTest::newRow("server down, -login, No") << pw << u"dead"_s << none << QStringList{u"No"_s} << false << none << 0
                                             << 1 << none << u"dead"_s;
    QTest::newRow("server down, dialog, No") << none << u"dead"_s << QStringList{u"login:AMurphy:PW"_s}
                                             << QStringList{u"No"_s} << false << QStringList{splash} << 0 << 1 << none
                                             << u"dead"_s;
    // Yes opens the connection dialog, which points at the running server; start-up then logs in
    // from the command line and the file ends with the good address.
    QTest::newRow("server down, Yes, settings fixed")
        << pw << u"dead"_s << QStringList{u"wizard:good"_s} << QStringList{u"Yes"_s} << true
        << QStringList{u"Wizard"_s} << 0 << 1 << none << u"good"_s;
    // Cancelling the connection dialog ends start-up and leaves the dead address in place.
    QTest::newRow("server down, Yes, settings cancelled")
        << pw << u"dead"_s << QStringList{u"wizard:cancel"_s} << QStringList{u"Yes"_s} << false
        << QStringList{u"Wizard"_s} << 0 << 1 << none << u"dead"_s;
}

void TestTLvxStartup::startupMatrix()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, server);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, answers);
    QFETCH(bool, mainWindow);
    QFETCH(QStringList, seen);
    QFETCH(QStringList, audit);
    WriteSettings(Address(server));
    Script(steps);
    // Answers are queued in order and used by the connection question.
    for (const QString& answer : std::as_const(answers))
        m_dialogs->EnqueueButton(answer == u"Yes" ? TDialogButton::Yes : TDialogButton::No);
    // The server and its audit table are shared by all rows, so only rows added after this
    // baseline count.
    const QStringList auditBefore = LoginAuditRows();

    {
        // The start-up object lives in its own scope, so its destruction has finished before the
        // driver, messages and file are checked.
        TLvxStartup startup(arguments, m_folder->path());
        QCOMPARE(startup.Start(), mainWindow);
        QCOMPARE(startup.LoggedIn(), mainWindow);
        // A login dialog may only still exist if no main window was reached.
        QVERIFY(!startup.LoginDialog() || !mainWindow);  // released once logged in
        if (mainWindow) {
            QVERIFY(startup.MainWindow()->isVisible());
            QCOMPARE(startup.Globals()->CurrentUser(), kUser);
        }
        startup.Shutdown();
        // Shutdown must clear the global TGlobals instance.
        QVERIFY(!TGlobals::Instance());
    }

    QStringList seenClasses;
    for (const QString& name : std::as_const(seen))
        seenClasses << DialogClass(name);
    QCOMPARE(m_driver->Seen(), seenClasses);
    // Zero pending means every scripted step was used by a dialog.
    QCOMPARE(m_driver->Pending(), 0);
    QTEST(CountShown(TfrmTQShell_Splash::InvalidLogonMessage()), "warnings");
    QTEST(CountShown(TLvxStartup::ConnectionQuestion()), "questions");

    const QStringList added = LoginAuditRows().mid(auditBefore.size());
    QStringList descriptions;
    for (const QString& row : added) {
        // The audit user column holds the reader's computer name, not the login name, and every
        // added row must have it.
        QCOMPARE(row.section(u'|', 0, 0), m_reader->ComputerName());
        descriptions << row.section(u'|', 1);
    }
    QCOMPARE(descriptions, audit);

    // Shutdown saved the settings, whatever happened before.
    const TMemIniFile ini(m_folder->filePath(u"tqLVX.ini"_s));
    // The Colours section only exists if shutdown saved the settings, which covers rows that ended
    // without a login too.
    QVERIFY(ini.SectionExists(u"Colours"_s));
    QCOMPARE(ini.ReadString(u"Employee Settings"_s, u"LastKnownUser"_s, QString()),
             mainWindow ? kUser : QString());
    QFETCH(QString, serverAfter);
    QCOMPARE(ini.ReadString(u"Socket_Configuration"_s, u"tqRididuvaServerAddress"_s, QString()), Address(serverAfter));
}

void TestTLvxStartup::sessionAfterLogin()
{
    WriteSettings(Address(u"good"_s));
    // The login name is typed in lower case. UserID comes back as kUser, while the session login
    // and LastKnownUser keep the typed "amurphy".
    TLvxStartup startup({u"-login"_s, u"amurphy"_s, kPassword}, m_folder->path());
    QVERIFY(startup.Start());
    QCOMPARE(startup.dmTQMB()->UserID(), kUser);
    // The test account is employee 1 in the organisation data loaded in initTestCase.
    QCOMPARE(startup.DM()->SessionEmpHid(), qint64(1));
    QCOMPARE(startup.DM()->SessionLogin(), u"amurphy"_s);
    QCOMPARE(startup.DM()->SessionFullName(), u"Murphy Anne"_s);
    QVERIFY(startup.dmAllImages());
    QVERIFY(startup.Scheduler());
    QVERIFY(!startup.LoginDialog());
    QVERIFY(!startup.CardDialog());
    QVERIFY(startup.MainWindow()->isVisible());
    startup.Shutdown();
    // After Shutdown every accessor returns null.
    QVERIFY(!startup.MainWindow());
    QVERIFY(!startup.DM());
    QVERIFY(!startup.dmTQMB());
    QVERIFY(!startup.Globals());
    QCOMPARE(TMemIniFile(m_folder->filePath(u"tqLVX.ini"_s)).ReadString(u"Employee Settings"_s, u"LastKnownUser"_s, {}),
             u"amurphy"_s);
}

void TestTLvxStartup::administratorSeesEveryNode()
{
    WriteSettings(Address(u"good"_s));
    TLvxStartup startup({u"-login"_s, TTestServer::adminUser(), TTestServer::adminPassword()}, m_folder->path());
    QVERIFY(startup.Start());
    // At least one node is expected in the admin's main window tree.
    QVERIFY(startup.MainWindow()->Nodes()->rowCount() > 0);
    startup.Shutdown();
}

// The hidden registration reaches the server of the settings from the login dialog of start-up,
// and leaves the login itself to the user.
void TestTLvxStartup::loginDialogRegistersPermissions()
{
    WriteSettings(Address(u"good"_s));
    m_driver->Expect<TfrmTQShell_Splash>([](TfrmTQShell_Splash* dialog) {
        dialog->edUserID()->setText(TTestServer::adminUser());
        dialog->edPassword()->setText(TTestServer::adminPassword());
        // Registration is triggered from inside the dialog with the admin credentials typed in;
        // the dialog is then cancelled, so start-up itself never logs in.
        dialog->actRegisterPermissions()->trigger();
        dialog->btnCancel()->click();
    });
    TLvxStartup startup({}, m_folder->path());
    QVERIFY(!startup.Start());
    QVERIFY(!startup.LoggedIn());
    QCOMPARE(m_driver->Pending(), 0);
    // Exactly one confirmation with these arguments must have been shown.
    QCOMPARE(CountShown(TfrmTQShell_Splash::PermissionsRegisteredMessage(13, u"LVX"_s)), 1);
    startup.Shutdown();
}

void TestTLvxStartup::clockInEndsCleanly_data()
{
    QTest::addColumn<QString>("card");  // what the card dialog gets; "cancel" presses Cancel
    QTest::addColumn<QString>("logged");
    QTest::addColumn<bool>("told");     // the card holder is told that no terminal follows
    QTest::newRow("card entered") << u"7743219"_s << u" -clockin: card entered, no clock-in terminal"_s << true;
    QTest::newRow("cancelled") << u"cancel"_s << u" -clockin: card dialog cancelled, no clock-in terminal"_s << false;
}

void TestTLvxStartup::clockInEndsCleanly()
{
    QFETCH(QString, card);
    QFETCH(QString, logged);
    QFETCH(bool, told);
    WriteSettings(Address(u"good"_s));
    // For the "cancelled" row the step is "card:cancel", which presses Cancel.
    Script({u"card:"_s + card});
    TLvxStartup startup({u"-clockin"_s}, m_folder->path());
    // Start returns false in both rows; no server session or data module is created.
    QVERIFY(!startup.Start());
    QVERIFY(startup.ClockInUsed());
    QVERIFY(!startup.LoggedIn());
    QVERIFY(!startup.dmTQMB());
    QVERIFY(!startup.DM());
    QVERIFY(!startup.LoginDialog());
    // Globals are still available after a failed Start and until Shutdown, so the debug file can
    // be read.
    QFile log(startup.Globals()->DebugFile());
    QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY2(text.contains(logged), qPrintable(text));
    // The card number itself stays out of the log.
    QVERIFY(!text.contains(u"7743219"_s));
    // The no-terminal message is shown only when a card was entered.
    QCOMPARE(CountShown(TLvxStartup::ClockInUnavailableText()), told ? 1 : 0);
    startup.Shutdown();
    QVERIFY(!TGlobals::Instance());
    QCOMPARE(m_driver->Pending(), 0);
}

QTEST_MAIN(TestTLvxStartup)
#include "tst_TLvxStartup.moc"
