/*
 * Tests the login dialog's hidden registration of the permission catalogue against one tqmbsrv
 * shared by all tests. initTestCase adds a plain user, CLERK, and a security administrator,
 * KEEPER, in a group holding SysSec_EditUser. Before each test, init damages the catalogue and
 * makes fresh settings and a fresh dialog recorder. Each test builds a dialog through NewDialog
 * and triggers the registration action. It then compares the catalogue rows read back from the
 * database, the dialogs shown and the number of connections the factory was asked for.
 */
#include "ELvxError.h"
#include "TGlobals.h"
#include "TScriptedDialogs.h"
#include "TSecurityTestData.h"
#include "TTestServer.h"
#include "TdmTQMB.h"
#include "TfrmTQShell_Splash.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// These are the passwords given to CLERK and KEEPER in initTestCase; the dialog is fed the same
// ones.
const QString kClerkPassword = u"Clerk-Pw1"_s;
const QString kKeeperPassword = u"Keeper-Pw1"_s;
const QString kApplication = u"LVX"_s;

// The catalogue as the administrators' forms must show it: code, name, description.
const QList<QStringList> kCatalogue{
    {u"LVX_Home"_s, u"Home"_s, u"Root Access."_s},
    {u"LVX_MODIFY_PARAMETERS"_s, u"Modify Parameters"_s, u"Modify Parameters"_s},
    {u"LVX_MODIFY_USERS"_s, u"Modify Users"_s, u"Modify Users"_s},
    {u"LVX_ENTER_TIMESHEETS"_s, u"Enter Timesheets"_s, u"Enter Timesheets"_s},
    {u"LVX_ENTER_EXPENSES"_s, u"Enter Expenses"_s, u"Enter Expenses"_s},
    {u"LVX_APPROVE_EXPENSES"_s, u"Approve Expenses"_s, u"Approve Expenses"_s},
    {u"LVX_APPROVE_TIMESHEETS"_s, u"Approve Timesheets"_s, u"Approve Timesheets"_s},
    {u"LVX_ENTER_TIMECLOCK"_s, u"Enter TimeClock"_s, u"Enter TimeClock"_s},
    {u"LVX_REPORTS"_s, u"Reports"_s, u"Reports"_s},
    {u"LVX_AUDIT"_s, u"Audit"_s, u"Audit"_s},
    {u"LVX_REQUEST_ABSENCE"_s, u"Request Absence"_s, u"Request Absence"_s},
    {u"LVX_RECORD_ABSENCE"_s, u"Record Absence"_s, u"Record Absence"_s},
    {u"LVX_VIEW_REQUEST"_s, u"View Request Absence"_s, u"View Request Absence"_s},
};
}

// The login dialog's hidden registration of the program's permission catalogue, against a real
// tqmbsrv: it logs on with what is typed, and only security administrators get the catalogue
// written; everybody else sees why nothing was registered.
class TestRegisterPermissions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void registersTheCatalogue_data();
    void registersTheCatalogue();
    void refused_data();
    void refused();
    void withoutAConnection();
    void hiddenShortcut();

private:
    // The catalogue rows of LVX as "code|name|description|group|system", in catalogue order.
    QStringList CatalogueRows() const;
    static QStringList ExpectedRows();
    TfrmTQShell_Splash& NewDialog(const QString& user, const QString& password);

    // One server and one set of security rows serve every test, while the members below are
    // rebuilt for each test.
    TTestServer m_server;
    std::unique_ptr<TSecurityTestData> m_data;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<TGlobals> m_globals;
    std::unique_ptr<TScriptedDialogs> m_dialogs;
    std::unique_ptr<TfrmTQShell_Splash> m_dialog;
    // Collects each alias the dialog asked the connection factory for; its size counts connection
    // attempts.
    QStringList m_connectedAliases;
};

void TestRegisterPermissions::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_data = std::make_unique<TSecurityTestData>(m_server);
    // CLERK gets no group, so it holds no permission that allows registration.
    m_data->addUser(u"CLERK"_s, kClerkPassword);
    // A security administrator without being one of the server's administrators.
    m_data->addUser(u"KEEPER"_s, kKeeperPassword);
    // addGroup registers SysSec_EditUser before the group gets it.
    m_data->addToGroup(u"KEEPER"_s, m_data->addGroup(u"Keepers"_s, {u"SysSec_EditUser"_s}));
}

void TestRegisterPermissions::init()
{
    // One entry changed and one missing, as in a database of an older version.
    QVERIFY2(m_server.execSql({u"update SysSecPermissions set PermissionUserName = 'Old name', "
                               "PermissionDisplayGroup = 'Old' where PermissionCode = 'LVX_REPORTS'"_s,
                               u"delete from SysSecPermissions where PermissionCode = 'LVX_VIEW_REQUEST'"_s}),
             qPrintable(m_server.errorString()));
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_globals = std::make_unique<TGlobals>(m_folder->path());
    // A new recorder for each test keeps the Shown() counts limited to the dialogs of that test.
    m_dialogs = std::make_unique<TScriptedDialogs>();
    m_connectedAliases.clear();
}

void TestRegisterPermissions::cleanup()
{
    // The dialog, built on *m_globals, is destroyed before the settings and the recorder, then the
    // folder that holds the settings.
    m_dialog.reset();
    m_dialogs.reset();
    m_globals.reset();
    m_folder.reset();
}

QStringList TestRegisterPermissions::CatalogueRows() const
{
    QStringList rows;
    for (const QStringList& entry : kCatalogue) {
        // Querying one code at a time keeps the result in catalogue order whatever order the
        // database returns. A missing code adds no row, so after init this yields 12 rows.
        const QList<QVariantList> found = m_data->rows(
            u"select PermissionCode, PermissionUserName, PermissionDescription, PermissionDisplayGroup, "
            "SystemPermission from SysSecPermissions where Application = :Application and PermissionCode = :Code"_s,
            {{u"Application"_s, kApplication}, {u"Code"_s, entry[0]}});
        for (const QVariantList& row : found) {
            QStringList values;
            for (const QVariant& value : row)
                values << value.toString();
            rows << values.join(u'|');
        }
    }
    return rows;
}

QStringList TestRegisterPermissions::ExpectedRows()
{
    QStringList rows;
    // Each entry is expected with display group LVX and SystemPermission "F". For example,
    // "LVX_Home|Home|Root Access.|LVX|F".
    for (const QStringList& entry : kCatalogue)
        rows << entry.join(u'|') + u"|LVX|F"_s;
    return rows;
}

TfrmTQShell_Splash& TestRegisterPermissions::NewDialog(const QString& user, const QString& password)
{
    m_dialog = std::make_unique<TfrmTQShell_Splash>(*m_globals);
    m_dialog->edUserID()->setText(user);
    m_dialog->edPassword()->setText(password);
    const QString address = u"%1:%2"_s.arg(m_server.host()).arg(m_server.port());
    // Every call opens a new socket module to the test server whatever alias was asked for, and it
    // records the alias.
    m_dialog->setConnectionFactory([this, address](const QString& alias) {
        m_connectedAliases << alias;
        return std::make_unique<TdmTQMB>(TdmTQMB::TTransport::Socket, address, QString());
    });
    return *m_dialog;
}

void TestRegisterPermissions::registersTheCatalogue_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("server administrator") << TTestServer::adminUser() << TTestServer::adminPassword();
    QTest::newRow("holder of a SysSec_ permission") << u"KEEPER"_s << kKeeperPassword;
}

void TestRegisterPermissions::registersTheCatalogue()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    TfrmTQShell_Splash& dialog = NewDialog(user, password);
    // A non-default alias shows which alias the registration connects with.
    dialog.cb_Alias()->setCurrentText(u"OTHER"_s);
    dialog.actRegisterPermissions()->trigger();

    QCOMPARE(CatalogueRows(), ExpectedRows());
    QCOMPARE(m_dialogs->Shown().size(), 1);
    QCOMPARE(m_dialogs->Last().kind, TDialogKind::Information);
    // 13 is the number of entries in kCatalogue, including the one init deleted.
    QCOMPARE(m_dialogs->Last().text, TfrmTQShell_Splash::PermissionsRegisteredMessage(13, kApplication));
    // The alias chosen in the dialog, as a login attempt would use; the settings keep theirs.
    QCOMPARE(m_connectedAliases, QStringList{u"OTHER"_s});
    QVERIFY(m_globals->Alias() != u"OTHER"_s);
    // The dialog is not closed: the user still logs in.
    QCOMPARE(dialog.result(), 0);
}

void TestRegisterPermissions::refused_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");  // the start of the message
    QTest::addColumn<int>("connections");
    const QString invalid = TfrmTQShell_Splash::InvalidLogonMessage();
    // An empty detail gives only the start of the failure message; refused() compares by prefix,
    // since the server's reason follows.
    const QString failed = TfrmTQShell_Splash::RegistrationFailedMessage(QString());
    QTest::newRow("user without rights") << u"CLERK"_s << kClerkPassword << int(TDialogKind::Error) << failed << 1;
    QTest::newRow("wrong password") << TTestServer::adminUser() << u"wrong"_s << int(TDialogKind::Warning) << invalid
                                    << 1;
    QTest::newRow("unknown user") << u"nobody"_s << u"secret"_s << int(TDialogKind::Warning) << invalid << 1;
    // A password of spaces counts as blank. Like a blank user, it is refused before any connection
    // is made, hence 0 connections.
    QTest::newRow("blank password") << TTestServer::adminUser() << u"  "_s << int(TDialogKind::Warning) << invalid << 0;
    QTest::newRow("blank user") << u""_s << u"secret"_s << int(TDialogKind::Warning) << invalid << 0;
}

void TestRegisterPermissions::refused()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, text);
    // The damaged rows left by init are the baseline, so a refused registration must leave them as
    // they are.
    const QStringList before = CatalogueRows();
    NewDialog(user, password).actRegisterPermissions()->trigger();

    QCOMPARE(CatalogueRows(), before);
    QCOMPARE(m_dialogs->Shown().size(), 1);
    QTEST(int(m_dialogs->Last().kind), "kind");
    QVERIFY2(m_dialogs->Last().text.startsWith(text), qPrintable(m_dialogs->Last().text));
    QTEST(int(m_connectedAliases.size()), "connections");
}

void TestRegisterPermissions::withoutAConnection()
{
    const QStringList before = CatalogueRows();
    // No connection settings given to the dialog.
    m_dialog = std::make_unique<TfrmTQShell_Splash>(*m_globals);
    m_dialog->edUserID()->setText(TTestServer::adminUser());
    m_dialog->edPassword()->setText(TTestServer::adminPassword());
    // Without a connection factory, the dialog reports that there is no connection instead of
    // trying to log on.
    m_dialog->actRegisterPermissions()->trigger();
    QCOMPARE(m_dialogs->Last().kind, TDialogKind::Error);
    QCOMPARE(m_dialogs->Last().text, TfrmTQShell_Splash::NoConnectionMessage());

    // A server that cannot be reached.
    m_dialog->setConnectionFactory([](const QString&) -> std::unique_ptr<TdmTQMB> {
        throw ELvxError(u"Connection refused"_s);
    });
    m_dialog->actRegisterPermissions()->trigger();
    // The count of 2 covers the message about no connection and the failure caused by the thrown
    // error.
    QCOMPARE(m_dialogs->Shown().size(), 2);
    QCOMPARE(m_dialogs->Last().kind, TDialogKind::Error);
    QCOMPARE(m_dialogs->Last().text, TfrmTQShell_Splash::RegistrationFailedMessage(u"Connection refused"_s));
    QCOMPARE(CatalogueRows(), before);
}

void TestRegisterPermissions::hiddenShortcut()
{
    TfrmTQShell_Splash& dialog = NewDialog(TTestServer::adminUser(), TTestServer::adminPassword());
    QAction* action = dialog.actRegisterPermissions();
    QCOMPARE(action->objectName(), u"actRegisterPermissions"_s);
    // The action must belong to the dialog for its shortcut to work on the dialog's window.
    QVERIFY(dialog.actions().contains(action));
    QVERIFY(!action->shortcut().isEmpty());
    dialog.show();
    // The shortcut reaches the dialog only while its window is active.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keySequence(&dialog, action->shortcut());
    // One connection and a repaired catalogue show that the shortcut ran the same registration as
    // trigger().
    QCOMPARE(m_connectedAliases.size(), 1);
    QCOMPARE(CatalogueRows(), ExpectedRows());
}

QTEST_MAIN(TestRegisterPermissions)
#include "tst_RegisterPermissions.moc"
