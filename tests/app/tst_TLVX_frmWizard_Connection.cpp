/*
 * Checks the connection settings dialog against a settings file written into a fresh temporary
 * folder for each test. WriteSettings fills both connection sections with different addresses, so
 * a test can tell which section the dialog read or wrote. Each test builds a TGlobals on that
 * folder and then builds the dialog on it. Tests either read the filled controls, press OK and
 * check both TGlobals and the file on disk, or press Cancel and compare the file byte for byte.
 */
#include "TGlobals.h"
#include "TLVX_frmWizard_Connection.h"
#include "TMemIniFile.h"
#include "TScriptedDialogs.h"

#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The connection settings dialog: filled from the settings, OK applies and writes them where
// the connection type keeps its address, Cancel leaves everything as it was.
class TestTLVX_frmWizard_Connection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void filledFromSettings_data();
    void filledFromSettings();
    void okWritesTheSettings_data();
    void okWritesTheSettings();
    void cancelWritesNothing();

private:
    void WriteSettings(const QString& type);
    QString SettingsFile() const { return m_folder->filePath(u"tqLVX.ini"_s); }

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<TScriptedDialogs> m_dialogs;
};

void TestTLVX_frmWizard_Connection::initTestCase()
{
    // Test mode makes QStandardPaths use test locations, so the runs do not touch the user's real
    // standard folders.
    QStandardPaths::setTestModeEnabled(true);
}

void TestTLVX_frmWizard_Connection::init()
{
    // A new temporary directory for every test function keeps settings written by one data row
    // from reaching the next; resetting it in cleanup removes the folder.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_dialogs = std::make_unique<TScriptedDialogs>();
}

void TestTLVX_frmWizard_Connection::cleanup()
{
    // The dialog record is dropped before the folder it may refer to is removed.
    m_dialogs.reset();
    m_folder.reset();
}

void TestTLVX_frmWizard_Connection::WriteSettings(const QString& type)
{
    TMemIniFile ini(SettingsFile());
    ini.WriteString(u"AppServer_Settings"_s, u"ConnectionType"_s, type);
    ini.WriteString(u"Socket_Configuration"_s, u"tqRididuvaServerAddress"_s, u"10.0.0.5"_s);
    ini.WriteString(u"DCOM_Configuration"_s, u"AppServer_ComputerName"_s, u"srv01"_s);
    ini.WriteString(u"Rididuva"_s, u"ALIAS"_s, u"LVX"_s);
    QVERIFY(ini.UpdateFile());
}

void TestTLVX_frmWizard_Connection::filledFromSettings_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("chosen");
    // The type is matched regardless of case: "Socket" selects the button that ConnectionType()
    // reports as lower-case "socket".
    QTest::newRow("socket") << u"Socket"_s << u"10.0.0.5"_s << u"socket"_s;
    QTest::newRow("dcom") << u"DCOM"_s << u"srv01"_s << u"dcom"_s;
    // An unknown type checks neither button, leaves the server field empty and makes
    // ConnectionType() return an empty string.
    QTest::newRow("unknown type") << u"pipe"_s << u""_s << u""_s;
}

void TestTLVX_frmWizard_Connection::filledFromSettings()
{
    QFETCH(QString, type);
    WriteSettings(type);
    // TGlobals reads tqLVX.ini from the folder it is given, so the file must be written first.
    TGlobals globals(m_folder->path());
    TLVX_frmWizard_Connection dialog(globals);
    QCOMPARE(dialog.windowTitle(), u"Please set up your application settings"_s);
    QCOMPARE(dialog.findChild<QGroupBox*>(u"grpConnection"_s)->title(), u" LVX Connection Settings "_s);
    QCOMPARE(dialog.chConnectionType()->title(), u"Connection Type"_s);
    QCOMPARE(dialog.rbDCOM()->text(), u"DCOM"_s);
    QCOMPARE(dialog.rbSocket()->text(), u"Socket"_s);
    // The accessor must return the same widget that is found by its object name.
    QCOMPARE(dialog.findChild<QLineEdit*>(u"eServerName"_s), dialog.eServerName());
    QTEST(dialog.eServerName()->text(), "server");
    QTEST(dialog.ConnectionType(), "chosen");
    // The alias comes from the Rididuva section no matter which connection type is chosen.
    QCOMPARE(dialog.eAliasName()->text(), u"LVX"_s);
}

void TestTLVX_frmWizard_Connection::okWritesTheSettings_data()
{
    QTest::addColumn<QString>("choose");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::newRow("socket") << u"socket"_s << u"Socket_Configuration"_s << u"tqRididuvaServerAddress"_s;
    QTest::newRow("dcom") << u"dcom"_s << u"DCOM_Configuration"_s << u"AppServer_ComputerName"_s;
}

void TestTLVX_frmWizard_Connection::okWritesTheSettings()
{
    QFETCH(QString, choose);
    QFETCH(QString, section);
    QFETCH(QString, key);
    // "pipe" leaves both buttons unchecked, so the button chosen below is the only one that is
    // checked.
    WriteSettings(u"pipe"_s);
    TGlobals globals(m_folder->path());
    TLVX_frmWizard_Connection dialog(globals);
    dialog.show();
    dialog.eServerName()->setText(u"appserver:2111"_s);
    dialog.eAliasName()->setText(u"TEST"_s);
    (choose == u"socket" ? dialog.rbSocket() : dialog.rbDCOM())->setChecked(true);
    dialog.btnOK()->click();

    // OK must accept the dialog and also apply the values.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The in-memory globals are updated as well as the file.
    QCOMPARE(globals.ConnectionType(), choose);
    QCOMPARE(globals.ServerAddress(), u"appserver:2111"_s);
    QCOMPARE(globals.Alias(), u"TEST"_s);
    // The file is opened again from disk, so this checks what was actually written, not cached
    // values.
    const TMemIniFile ini(SettingsFile());
    QCOMPARE(ini.ReadString(u"AppServer_Settings"_s, u"ConnectionType"_s, QString()), choose);
    QCOMPARE(ini.ReadString(section, key, QString()), u"appserver:2111"_s);
    QCOMPARE(ini.ReadString(u"Rididuva"_s, u"ALIAS"_s, QString()), u"TEST"_s);
    // The other connection section keeps its address.
    const bool socket = choose == u"socket";
    // For "socket" this expects DCOM_Configuration/AppServer_ComputerName to still hold srv01; for
    // "dcom" it expects Socket_Configuration/tqRididuvaServerAddress to still hold 10.0.0.5.
    QCOMPARE(ini.ReadString(socket ? u"DCOM_Configuration"_s : u"Socket_Configuration"_s,
                            socket ? u"AppServer_ComputerName"_s : u"tqRididuvaServerAddress"_s, QString()),
             socket ? u"srv01"_s : u"10.0.0.5"_s);
}

void TestTLVX_frmWizard_Connection::cancelWritesNothing()
{
    WriteSettings(u"socket"_s);
    QFile file(SettingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file's bytes are saved before the dialog exists, so any write at all, even of identical
    // values, would show up.
    const QByteArray before = file.readAll();
    file.close();
    TGlobals globals(m_folder->path());
    {
        // The dialog lives in its own scope, so anything it does on destruction happens before the
        // checks below.
        TLVX_frmWizard_Connection dialog(globals);
        dialog.show();
        dialog.eServerName()->setText(u"elsewhere"_s);
        dialog.rbDCOM()->setChecked(true);
        dialog.btnCancel()->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    // After Cancel, the edited server name and the DCOM choice must not reach the globals.
    QCOMPARE(globals.ServerAddress(), u"10.0.0.5"_s);
    QCOMPARE(globals.ConnectionType(), u"socket"_s);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

QTEST_MAIN(TestTLVX_frmWizard_Connection)
#include "tst_TLVX_frmWizard_Connection.moc"
