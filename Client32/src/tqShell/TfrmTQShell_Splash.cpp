/*
 * Runs the frameless login dialog, built in code from a header, a form of fields and a button row,
 * and filled from TGlobals. OK checks that user name and password are not blank, stores the alias
 * in TGlobals and accepts. A hidden Ctrl+Alt+Shift+P action logs in through a connection from
 * m_connectionFactory and registers the permission catalogue. On a show the program requests, the
 * dialog centres itself and sets focus. A queued FormShow then starts the single-shot timer for
 * the first-use hint and may warn of an invalid logon. An event filter tracks whether the alias
 * drop-down is open, so that Enter either closes it or acts as OK.
 */
#include "TfrmTQShell_Splash.h"

#include "ELvxError.h"
#include "Logging.h"
#include "TDialogs.h"
#include "TGlobals.h"
#include "TPermissionCatalogue.h"
#include "TdmTQMB.h"
#include "Tdmtqmb_security.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// A product name equal to this text counts as unset and is not used as the display name.
const QString kNotDefined = u"Not defined"_s;

QLabel* NewLabel(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}
}

QString TfrmTQShell_Splash::InvalidLogonMessage()
{
    return u"Invalid Logon. Please try again. Letters in passwords must be typed  using the correct case. Please "
           "ensure that Caps Lock is not accidentally on."_s;
}

QString TfrmTQShell_Splash::FirstUseHint()
{
    // The initial password is never built in: tqmbsrv --init prints the one it generated.
    return u"Welcome to LVX.\n\nLog in with the initial administrator account \"admin\" (or the name given to "
           "tqmbsrv --init with --admin-user). Its password was printed by tqmbsrv --init when the database was "
           "created, or chosen there with --admin-password."_s;
}

QString TfrmTQShell_Splash::NoConnectionMessage()
{
    return u"The permissions cannot be registered: there is no connection to the application server."_s;
}

QString TfrmTQShell_Splash::PermissionsRegisteredMessage(int count, const QString& application)
{
    return u"%1 permissions of %2 have been registered."_s.arg(count).arg(application);
}

QString TfrmTQShell_Splash::RegistrationFailedMessage(const QString& reason)
{
    return u"The permissions could not be registered.\n\n"_s + reason;
}

// Frameless, so the panel's raised frame is the only border shown.
TfrmTQShell_Splash::TfrmTQShell_Splash(TGlobals& globals, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_globals(globals)
    , m_timer(new QTimer(this))
{
    setObjectName(u"frmTQShell_Splash"_s);
    setWindowTitle(u"LVX"_s);
    m_timer->setObjectName(u"Timer"_s);
    m_timer->setSingleShot(true);
    // The timer only starts in FormShow; its timeout shows the first-use hint.
    m_timer->setInterval(FirstUseHintDelay);
    connect(m_timer, &QTimer::timeout, this, &TfrmTQShell_Splash::TimerTimer);

    auto* panel = new QFrame(this);
    panel->setObjectName(u"pnlSplash"_s);
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* content = new QVBoxLayout(panel);
    content->setContentsMargins(24, 20, 24, 16);
    content->setSpacing(14);
    content->addWidget(CreateHeader());
    content->addWidget(CreateFields());
    content->addWidget(CreateButtons());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    // Added to the dialog with a window shortcut context, so the key sequence works from any field
    // although no button or menu shows the action.
    CreateRegisterPermissionsAction();
    FillFromSettings();
    const QString product = globals.VersionInfo().ProductName;
    if (!product.isEmpty() && product != kNotDefined)
        QGuiApplication::setApplicationDisplayName(product);
}

QWidget* TfrmTQShell_Splash::CreateHeader()
{
    auto* header = new QWidget(this);
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* title = NewLabel(u"LVX"_s, u"lbTitle"_s, header);
    QFont font = title->font();
    // The title is 2.2 times the label's default point size.
    font.setPointSizeF(font.pointSizeF() * 2.2);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    layout->addWidget(NewLabel(u"Staff absence management"_s, u"lbProduct"_s, header));
    return header;
}

QWidget* TfrmTQShell_Splash::CreateFields()
{
    auto* fields = new QWidget(this);
    auto* form = new QFormLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    m_edUserID = new QLineEdit(fields);
    m_edUserID->setObjectName(u"edUserID"_s);
    m_edPassword = new QLineEdit(fields);
    m_edPassword->setObjectName(u"edPassword"_s);
    m_edPassword->setEchoMode(QLineEdit::Password);
    m_cbAlias = new QComboBox(fields);
    m_cbAlias->setObjectName(u"cb_Alias"_s);
    m_cbAlias->setEditable(true);
    // NoInsert keeps a typed alias out of the list, but currentText still returns it, so
    // btnOKClick stores what was typed.
    m_cbAlias->setInsertPolicy(QComboBox::NoInsert);
    m_cbAlias->setMinimumWidth(220);
    m_lbVersion = NewLabel(QString(), u"lbVersion"_s, fields);
    form->addRow(NewLabel(u"User Name :"_s, u"lbUserID"_s, fields), m_edUserID);
    form->addRow(NewLabel(u"Password :"_s, u"lbPassword"_s, fields), m_edPassword);
    form->addRow(NewLabel(u"Alias Name"_s, u"lbAlias"_s, fields), m_cbAlias);
    form->addRow(NewLabel(u"Version :"_s, u"lbVersionCaption"_s, fields), m_lbVersion);

    // Enter in the alias box means OK only while its list is closed; the list's own window
    // tells when it opens and closes.
    m_cbAlias->installEventFilter(this);
    // An editable combo's key presses arrive at its line edit, so both objects are filtered.
    m_cbAlias->lineEdit()->installEventFilter(this);
    // The list view's top-level window is the drop-down container; its Show and Hide events tell
    // whether the list is open.
    m_aliasList = m_cbAlias->view()->window();
    m_aliasList->installEventFilter(this);
    return fields;
}

QWidget* TfrmTQShell_Splash::CreateButtons()
{
    auto* buttons = new QWidget(this);
    auto* layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    m_btnOK = new QPushButton(u"&OK"_s, buttons);
    m_btnOK->setObjectName(u"btnOK"_s);
    m_btnOK->setDefault(true);
    m_btnCancel = new QPushButton(u"&Cancel"_s, buttons);
    m_btnCancel->setObjectName(u"btnCancel"_s);
    // Cancel never becomes the default when focused, so Enter keeps pressing OK.
    m_btnCancel->setAutoDefault(false);
    layout->addWidget(m_btnOK);
    layout->addWidget(m_btnCancel);
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmTQShell_Splash::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    return buttons;
}

void TfrmTQShell_Splash::CreateRegisterPermissionsAction()
{
    m_actRegisterPermissions = new QAction(u"Register Permissions"_s, this);
    m_actRegisterPermissions->setObjectName(u"actRegisterPermissions"_s);
    m_actRegisterPermissions->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_P));
    m_actRegisterPermissions->setShortcutContext(Qt::WindowShortcut);
    addAction(m_actRegisterPermissions);
    connect(m_actRegisterPermissions, &QAction::triggered, this, &TfrmTQShell_Splash::actRegisterPermissionsExecute);
}

void TfrmTQShell_Splash::FillFromSettings()
{
    m_edUserID->setText(m_globals.CurrentUser());
    m_cbAlias->addItems(m_globals.AliasList());
    // The combo is editable, so the saved alias is shown even when it is not in the list.
    m_cbAlias->setCurrentText(m_globals.Alias());
    m_lbVersion->setText(m_globals.VersionInfo().FileVersion);
}

bool TfrmTQShell_Splash::UserAndPasswordTyped()
{
    // Blank-only text counts as empty, yet the untrimmed texts are what Login receives.
    if (!m_edUserID->text().trimmed().isEmpty() && !m_edPassword->text().trimmed().isEmpty())
        return true;
    TDialogs::Instance().ShowWarning(InvalidLogonMessage());
    // The warning returns focus to the user field whichever field was empty.
    m_edUserID->setFocus();
    return false;
}

void TfrmTQShell_Splash::btnOKClick()
{
    if (!UserAndPasswordTyped())
        return;
    // The alias is stored before accept so the caller reads the chosen value.
    m_globals.SetAlias(m_cbAlias->currentText());
    accept();
}

void TfrmTQShell_Splash::actRegisterPermissionsExecute()
{
    if (!UserAndPasswordTyped())
        return;
    TDialogs& dialogs = TDialogs::Instance();
    // Without a factory no server can be reached, so only an error is shown.
    if (!m_connectionFactory) {
        dialogs.ShowError(NoConnectionMessage());
        return;
    }
    const QString application = Tdmtqmb_security::ApplicationName();
    try {
        // The connection lives only in this block and is destroyed on return or on an exception.
        const std::unique_ptr<TdmTQMB> connection = m_connectionFactory(m_cbAlias->currentText());
        // A refused login shows the same warning as blank fields, and nothing is registered.
        if (!connection->Login(application, m_edUserID->text(), m_edPassword->text())) {
            dialogs.ShowWarning(InvalidLogonMessage());
            return;
        }
        TPermissionCatalogue::Register(*connection, application);
        LogDebug(this, u" RegisterPermissions "_s, application);
        // The count shown is the size of the catalogue's entries, not a figure returned by
        // Register.
        dialogs.ShowInformation(PermissionsRegisteredMessage(int(TPermissionCatalogue::Entries().size()), application));
    } catch (const std::exception& error) {
        LogException(this, error);
        dialogs.ShowError(RegistrationFailedMessage(ELvxError::MessageOf(error)));
    }
}

void TfrmTQShell_Splash::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shows the window system triggers on its own, such as restoring the window, skip centring and
    // refocusing.
    if (event->spontaneous())
        return;
    // Moves the dialog so its centre lies on the centre of the screen's available area.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    (m_edUserID->text().isEmpty() ? m_edUserID : m_edPassword)->setFocus();
    // Warned once the dialog is on the screen, so the warning has the dialog behind it.
    QTimer::singleShot(0, this, &TfrmTQShell_Splash::FormShow);
}

void TfrmTQShell_Splash::FormShow()
{
    // The queued call can arrive after the dialog has closed, and then it does nothing.
    if (!isVisible())
        return;
    m_timer->start();
    // Checked on each program-requested show, so the warning is given whenever the flag is set.
    if (m_showInvalidLogon)
        TDialogs::Instance().ShowWarning(InvalidLogonMessage());
}

void TfrmTQShell_Splash::TimerTimer()
{
    m_timer->stop();
    TGlobalSettings& settings = m_globals.Settings();
    // The hint is shown only while the first-use flag is set, and clearing the flag keeps it from
    // showing again.
    if (!settings.Wizard_First_Use_LVX)
        return;
    TDialogs::Instance().ShowInformation(FirstUseHint());
    // Saved with the other settings at exit.
    settings.Wizard_First_Use_LVX = false;
}

bool TfrmTQShell_Splash::eventFilter(QObject* watched, QEvent* event)
{
    // Events of the drop-down window are only observed, never consumed.
    if (watched == m_aliasList) {
        if (event->type() == QEvent::Show)
            m_aliasListClosed = false;
        else if (event->type() == QEvent::Hide)
            m_aliasListClosed = true;
        return false;
    }
    // Only key presses in the combo or its line edit are handled here.
    if ((watched == m_cbAlias || watched == m_cbAlias->lineEdit()) && event->type() == QEvent::KeyPress)
        return AliasKeyPressed(event);
    return QDialog::eventFilter(watched, event);
}

bool TfrmTQShell_Splash::AliasKeyPressed(QEvent* event)
{
    // The caller passes only KeyPress events, so the cast matches the event's type.
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Keys other than Return and Enter pass on to the combo unchanged.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // With the list open Enter only picks the entry and closes the list.
    if (m_aliasListClosed)
        btnOKClick();
    else
        m_cbAlias->hidePopup();
    // Enter is consumed in both cases, so it does not also reach the combo box or the dialog's
    // default button.
    return true;
}
