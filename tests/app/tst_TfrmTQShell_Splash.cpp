/*
 * Checks the login dialog by itself, built on a TGlobals that reads a settings file with two
 * aliases, a last known user and the first-use flag. NewDialog keeps one dialog per test in
 * m_dialog, and cleanup destroys it before the globals it refers to. Tests look at the filled
 * controls and the checks made when OK is pressed. They also wait on the dialog's single-shot
 * Timer to know when its handling of being shown is finished. That covers the invalid-logon
 * warning, the first-use hint and the Enter behaviour of the alias combo box.
 */
#include "TGlobals.h"
#include "TMemIniFile.h"
#include "TScriptedDialogs.h"
#include "TfrmTQShell_Splash.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

// The login dialog on its own: what it shows, when it warns, the first-use hint and the Enter
// rule of the alias box. Authentication is start-up's (tst_TLvxStartup).
class TestTfrmTQShell_Splash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void controls_data();
    void controls();
    void filledFromSettings();
    void okChecksBothFields_data();
    void okChecksBothFields();
    void okTakesTheAlias();
    void warnsWhenShownAfterAFailure_data();
    void warnsWhenShownAfterAFailure();
    void firstUseHint_data();
    void firstUseHint();
    void enterInAliasBox_data();
    void enterInAliasBox();

private:
    void WriteSettings(bool firstUse);
    TfrmTQShell_Splash& NewDialog();

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<TGlobals> m_globals;
    std::unique_ptr<TScriptedDialogs> m_dialogs;
    std::unique_ptr<TfrmTQShell_Splash> m_dialog;
};

void TestTfrmTQShell_Splash::initTestCase()
{
    // Test mode makes QStandardPaths use test locations, not the user's real ones.
    QStandardPaths::setTestModeEnabled(true);
}

void TestTfrmTQShell_Splash::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // The settings must exist before TGlobals is built, because TGlobals reads them on
    // construction.
    WriteSettings(false);
    m_globals = std::make_unique<TGlobals>(m_folder->path());
    m_dialogs = std::make_unique<TScriptedDialogs>();
}

void TestTfrmTQShell_Splash::cleanup()
{
    // The dialog is destroyed first because it was built on *m_globals.
    m_dialog.reset();
    m_dialogs.reset();
    m_globals.reset();
    m_folder.reset();
}

void TestTfrmTQShell_Splash::WriteSettings(bool firstUse)
{
    TMemIniFile ini(m_folder->filePath(u"tqLVX.ini"_s));
    ini.WriteString(u"Rididuva"_s, u"ALIAS"_s, u"LVX"_s);
    ini.WriteString(u"Rididuva"_s, u"ALIAS2"_s, u"TEST"_s);
    ini.WriteString(u"Employee Settings"_s, u"LastKnownUser"_s, u"anne"_s);
    ini.WriteBool(u"Wizards"_s, u"Wizard_First_Use_LVX"_s, firstUse);
    QVERIFY(ini.UpdateFile());
}

TfrmTQShell_Splash& TestTfrmTQShell_Splash::NewDialog()
{
    // Replacing m_dialog destroys any dialog made earlier in the same test.
    m_dialog = std::make_unique<TfrmTQShell_Splash>(*m_globals);
    return *m_dialog;
}

void TestTfrmTQShell_Splash::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    // The user field is filled from LastKnownUser, and the alias box shows ALIAS.
    QTest::newRow("user") << u"edUserID"_s << u"QLineEdit"_s << u"anne"_s;
    QTest::newRow("password") << u"edPassword"_s << u"QLineEdit"_s << u""_s;
    QTest::newRow("alias") << u"cb_Alias"_s << u"QComboBox"_s << u"LVX"_s;
    QTest::newRow("alias caption") << u"lbAlias"_s << u"QLabel"_s << u"Alias Name"_s;
    QTest::newRow("version caption") << u"lbVersionCaption"_s << u"QLabel"_s << u"Version :"_s;
    QTest::newRow("OK") << u"btnOK"_s << u"QPushButton"_s << u"&OK"_s;
    QTest::newRow("Cancel") << u"btnCancel"_s << u"QPushButton"_s << u"&Cancel"_s;
}

void TestTfrmTQShell_Splash::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    const QWidget* widget = NewDialog().findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    // The class name must match exactly, so a subclass would not pass.
    QTEST(QString::fromLatin1(widget->metaObject()->className()), "className");
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        QCOMPARE(edit->text(), text);
    else if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        QCOMPARE(combo->currentText(), text);
    else if (const auto* label = qobject_cast<const QLabel*>(widget))
        QCOMPARE(label->text(), text);
    else
        QCOMPARE(qobject_cast<const QPushButton*>(widget)->text(), text);
}

void TestTfrmTQShell_Splash::filledFromSettings()
{
    const TfrmTQShell_Splash& dialog = NewDialog();
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(dialog.edPassword()->echoMode(), QLineEdit::Password);
    // ALIAS and ALIAS2 give two entries, with ALIAS2 second.
    QCOMPARE(dialog.cb_Alias()->count(), 2);
    QCOMPARE(dialog.cb_Alias()->itemText(1), u"TEST"_s);
    QCOMPARE(dialog.lbVersion()->text(), m_globals->VersionInfo().FileVersion);
    // A fresh dialog has no pending warning, a closed alias list and its Timer not yet started.
    QVERIFY(!dialog.ShowInvalidLogon());
    QVERIFY(dialog.AliasListClosed());
    QCOMPARE(dialog.Timer()->objectName(), u"Timer"_s);
    QVERIFY(dialog.Timer()->isSingleShot());
    QVERIFY(!dialog.Timer()->isActive());
}

void TestTfrmTQShell_Splash::okChecksBothFields_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("both") << u"anne"_s << u"secret"_s << true;
    QTest::newRow("no user") << u""_s << u"secret"_s << false;
    // A field holding only whitespace is treated as empty.
    QTest::newRow("blank user") << u"   "_s << u"secret"_s << false;
    QTest::newRow("no password") << u"anne"_s << u""_s << false;
    QTest::newRow("blank password") << u"anne"_s << u" "_s << false;
}

void TestTfrmTQShell_Splash::okChecksBothFields()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    TfrmTQShell_Splash& dialog = NewDialog();
    dialog.show();
    dialog.edUserID()->setText(user);
    dialog.edPassword()->setText(password);
    // Focus is put on the password so the test can see it move to the user field after the
    // warning.
    dialog.edPassword()->setFocus();
    dialog.btnOK()->click();
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    QCOMPARE(dialog.isVisible(), !accepted);
    if (accepted) {
        QVERIFY(m_dialogs->Shown().isEmpty());
        return;
    }
    QCOMPARE(m_dialogs->Shown().size(), 1);
    QCOMPARE(m_dialogs->Last().kind, TDialogKind::Warning);
    // The text is compared exactly, spacing included.
    QCOMPARE(m_dialogs->Last().text, u"Invalid Logon. Please try again. Letters in passwords must be typed  using "
                                     "the correct case. Please ensure that Caps Lock is not accidentally on."_s);
    QCOMPARE(dialog.focusWidget(), static_cast<QWidget*>(dialog.edUserID()));
}

void TestTfrmTQShell_Splash::okTakesTheAlias()
{
    TfrmTQShell_Splash& dialog = NewDialog();
    // The user is already "anne" from the settings, so only a password is needed.
    dialog.edPassword()->setText(u"secret"_s);
    dialog.cb_Alias()->setCurrentText(u"TEST"_s);
    // Choosing an alias does not change the globals before OK.
    QCOMPARE(m_globals->Alias(), u"LVX"_s);
    // The slot is called directly, without showing the dialog.
    dialog.btnOKClick();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(m_globals->Alias(), u"TEST"_s);
}

void TestTfrmTQShell_Splash::warnsWhenShownAfterAFailure_data()
{
    QTest::addColumn<bool>("showInvalidLogon");
    QTest::newRow("after a failure") << true;
    QTest::newRow("fresh") << false;
}

void TestTfrmTQShell_Splash::warnsWhenShownAfterAFailure()
{
    QFETCH(bool, showInvalidLogon);
    TfrmTQShell_Splash& dialog = NewDialog();
    dialog.setShowInvalidLogon(showInvalidLogon);
    dialog.show();
    // The Timer becoming active shows that the dialog has handled being shown, so by then any
    // warning has been recorded.
    QTRY_VERIFY(dialog.Timer()->isActive());  // the showing has been handled
    QCOMPARE(m_dialogs->Shown().size(), showInvalidLogon ? 1 : 0);
    if (showInvalidLogon)
        QCOMPARE(m_dialogs->Last().text, TfrmTQShell_Splash::InvalidLogonMessage());
}

void TestTfrmTQShell_Splash::firstUseHint_data()
{
    QTest::addColumn<bool>("firstUse");
    QTest::newRow("first use") << true;
    QTest::newRow("used before") << false;
}

void TestTfrmTQShell_Splash::firstUseHint()
{
    QFETCH(bool, firstUse);
    // Only the in-memory setting is changed; the file still holds false.
    m_globals->Settings().Wizard_First_Use_LVX = firstUse;
    TfrmTQShell_Splash& dialog = NewDialog();
    dialog.show();
    QTRY_VERIFY(dialog.Timer()->isActive());
    // Waiting up to 5000 ms for the single-shot Timer to stop ensures any hint has been shown
    // before counting.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.Timer()->isActive(), 5000);
    // Rejecting and showing again plays the dialog being reopened after a failed attempt.
    dialog.reject();
    // Shown again (after a failed attempt) it hints no more.
    dialog.show();
    QTRY_VERIFY(dialog.Timer()->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.Timer()->isActive(), 5000);

    QCOMPARE(m_dialogs->Shown().size(), firstUse ? 1 : 0);
    // The flag is cleared in both cases after the first display.
    QVERIFY(!m_globals->Settings().Wizard_First_Use_LVX);
    if (!firstUse)
        return;
    const TShownDialog& hint = m_dialogs->Last();
    QCOMPARE(hint.kind, TDialogKind::Information);
    QCOMPARE(hint.text, TfrmTQShell_Splash::FirstUseHint());
    QVERIFY(hint.text.contains(u"\"admin\""_s));
    QVERIFY(hint.text.contains(u"tqmbsrv --init"_s));
    // Kept at exit: the next start gives no hint.
    m_dialog.reset();
    m_globals.reset();
    QVERIFY(!TMemIniFile(m_folder->filePath(u"tqLVX.ini"_s)).ReadBool(u"Wizards"_s, u"Wizard_First_Use_LVX"_s, true));
}

void TestTfrmTQShell_Splash::enterInAliasBox_data()
{
    QTest::addColumn<bool>("listOpen");
    QTest::addColumn<bool>("toTheList");
    QTest::addColumn<bool>("accepted");
    // Enter accepts the dialog only when the alias list is closed; with the list open it only
    // closes the list.
    QTest::newRow("list closed") << false << false << true;
    QTest::newRow("list open, Enter in the list") << true << true << false;
    QTest::newRow("list open, Enter in the box") << true << false << false;
}

void TestTfrmTQShell_Splash::enterInAliasBox()
{
    QFETCH(bool, listOpen);
    QFETCH(bool, toTheList);
    QFETCH(bool, accepted);
    TfrmTQShell_Splash& dialog = NewDialog();
    dialog.edPassword()->setText(u"secret"_s);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QComboBox* alias = dialog.cb_Alias();
    if (listOpen) {
        alias->showPopup();
        QTRY_VERIFY(!dialog.AliasListClosed());
        // Row 1 is "TEST", so Enter in the list must select it.
        alias->view()->setCurrentIndex(alias->model()->index(1, 0));
    }
    QWidget* target = toTheList ? static_cast<QWidget*>(alias->view()) : alias->lineEdit();
    QTest::keyClick(target, Qt::Key_Return);

    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    QCOMPARE(dialog.isVisible(), !accepted);
    // The list ends closed in every row.
    QTRY_VERIFY(dialog.AliasListClosed());
    if (toTheList)
        QCOMPARE(alias->currentText(), u"TEST"_s);
    // User and password are both filled, so no warning is expected.
    QVERIFY(m_dialogs->Shown().isEmpty());
}

QTEST_MAIN(TestTfrmTQShell_Splash)
#include "tst_TfrmTQShell_Splash.moc"
