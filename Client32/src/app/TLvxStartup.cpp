#include "TLvxStartup.h"

#include "ELvxError.h"
#include "EVersionConflict.h"
#include "Logging.h"
#include "StartupState.h"
#include "TAbsenceModules.h"
#include "TDM.h"
#include "TDialogs.h"
#include "TGlobals.h"
#include "TLVX_frmEmpBriefDetail.h"
#include "TLVX_frmWizard_Connection.h"
#include "TLvxShellServices.h"
#include "TdmAllImages.h"
#include "TdmTQMB.h"
#include "TfrmTQShell_Splash.h"
#include "TfrmTQShell_Splash_TC.h"
#include "TfrmtqShell_Main.h"
#include "TtqScheduler.h"
#include "Tdmtqmb_security.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {
const QString kApplicationCode = u"LVX"_s;
}

TLvxStartup::TLvxStartup(const QStringList& arguments, const QString& programFolder)
    : m_commandLine(TLvxCommandLine::Parse(arguments))
    , m_programFolder(programFolder)
{
    setObjectName(u"LvxStartup"_s);
    // The flag is process-wide; every start-up begins without a failure.
    StartupFailed = 0;
}

TLvxStartup::~TLvxStartup()
{
    Shutdown();
}

QString TLvxStartup::ConnectionQuestion()
{
    return u"LVX failed to connect to database, Would you like to change connection settings?"_s;
}

int TLvxStartup::Run()
{
    const bool started = Start();
    if (started)
        QApplication::exec();
    const bool failed = StartupFailed != 0 || m_failed;
    Shutdown();
    return failed ? 1 : 0;
}

bool TLvxStartup::Start()
{
    try {
        StartSteps();
    } catch (const std::exception& error) {
        m_failed = true;
        if (!TGlobals::Instance())
            qWarning("lvx: %s", qUtf8Printable(ELvxError::MessageOf(error)));
        HandleException(qApp, error);
    }
    return m_mainWindow != nullptr;
}

void TLvxStartup::StartSteps()
{
    CreateGlobals();
    InitialiseApplication();
    LogDebug(QList<const QObject*>{nullptr}, QString(), QString());
    LogDebug(qApp, u" "_s, u" Start "_s);
    CreateScheduler();
    CreateDM_COM();
    m_loggedIn = false;
    m_dialogConfirmed = false;
    m_loginDialogUsed = false;
    m_clockInUsed = false;
    ReadCommandLine();
    if (m_clockInUsed) {
        EndClockIn();
        return;
    }
    if (m_loginDialogUsed) {
        Connect();
        CreateMainDataModule();
    }
    if (StartupFailed)
        return;
    LoginFromCommandLine();
    LoginLoop();
    if (m_loggedIn && !StartupFailed)
        OpenSession();
}

void TLvxStartup::CreateGlobals()
{
    m_globals = std::make_unique<TGlobals>(m_programFolder);
}

void TLvxStartup::InitialiseApplication()
{
    // The application-wide error handler is the application object's own (TtqApplication).
    QGuiApplication::setApplicationDisplayName(kApplicationCode);
}

void TLvxStartup::CreateScheduler()
{
    TtqStopWatch& watch = m_globals->StopWatch();
    watch.Restart();
    m_scheduler = std::make_unique<TtqScheduler>(m_globals->ProgramFolder());
    watch.Stop();
    LogDebug(m_scheduler.get(), u" "_s, watch.ElapsedText());
    if (StartupFailed)
        ReportStartupError(qApp, u"TtqScheduler failed"_s);
}

// The second data module (timesheets and expenses) comes with its screens; its place in the
// creation order is kept here.
void TLvxStartup::CreateDM_COM()
{
}

void TLvxStartup::ReadCommandLine()
{
    if (StartupFailed)
        return;
    if (m_commandLine.Mode == TLvxCommandLine::TMode::Login) {
        CreateLoginDialog();
        m_loginDialog->edUserID()->setText(m_commandLine.UserName);
        m_loginDialog->edPassword()->setText(m_commandLine.Password);
        m_loginDialog->btnOKClick();
        // Confirmed even when a field was blank: the login attempt below fails and shows the dialog.
        m_dialogConfirmed = true;
        m_loginDialogUsed = true;
        if (m_commandLine.HasAlias)
            m_globals->SetAlias(m_commandLine.AliasName);
    } else if (m_commandLine.Mode == TLvxCommandLine::TMode::ClockIn) {
        m_cardDialog = std::make_unique<TfrmTQShell_Splash_TC>();
        m_dialogConfirmed = ShowModal(*m_cardDialog) == QDialog::Accepted;
        m_clockInUsed = true;
    }
}

QString TLvxStartup::ClockInUnavailableText()
{
    return u"The clock-in terminal is not available in this version of LVX."_s;
}

// The clock-in terminal a card holder's start leads to is not part of the program yet, so a
// -clockin start ends after the card dialog as a cancelled login does. The card holder is told
// why nothing follows the card; the log says how start-up ended either way.
void TLvxStartup::EndClockIn()
{
    if (m_dialogConfirmed)
        TDialogs::Instance().ShowInformation(ClockInUnavailableText());
    const QString card = m_dialogConfirmed ? u"card entered"_s : u"card dialog cancelled"_s;
    LogDebug(this, u" -clockin: "_s + card + u", no clock-in terminal in this version; start-up ends "_s, u" "_s);
}

void TLvxStartup::LoginFromCommandLine()
{
    if (!m_loginDialogUsed || !m_dialogConfirmed)
        return;
    m_loggedIn = Login();
    m_loginDialog->setShowInvalidLogon(!m_loggedIn);
    if (!m_loggedIn)
        AuditInvalidLogin(u"Invalid Login Attempt"_s);
}

void TLvxStartup::LoginLoop()
{
    m_dialogConfirmed = true;
    while (!m_loggedIn && m_dialogConfirmed && !StartupFailed) {
        if (!LoginAttempt())
            return;
    }
}

// One pass of the login loop; false when start-up failed on the way.
bool TLvxStartup::LoginAttempt()
{
    if (!m_loginDialog) {
        CreateLoginDialog();
        m_dialogConfirmed = false;  // a fresh dialog shows no warning
    }
    if (m_dialogConfirmed)
        m_loginDialog->setShowInvalidLogon(true);
    m_dialogConfirmed = ShowModal(*m_loginDialog) == QDialog::Accepted;
    m_loginDialogUsed = true;
    m_dm.reset();
    if (m_dialogConfirmed) {
        // A fresh connection, so that the alias chosen in the dialog applies to this attempt.
        m_tqmb.reset();
        Connect();
        CreateMainDataModule();
    }
    if (StartupFailed)
        return false;
    if (m_dialogConfirmed) {
        m_loggedIn = Login();
        if (!m_loggedIn)
            AuditInvalidLogin(u"("_s + m_loginDialog->edUserID()->text() + u") Invalid Login Attempt"_s);
    }
    return true;
}

bool TLvxStartup::Login()
{
    return m_tqmb->Login(kApplicationCode, m_loginDialog->edUserID()->text(), m_loginDialog->edPassword()->text());
}

void TLvxStartup::AuditInvalidLogin(const QString& description)
{
    m_dm->Audit_Message(u"S"_s, m_tqmb->ComputerName(), description, u"Login Dialog"_s, u"Login"_s);
}

void TLvxStartup::OpenSession()
{
    // Logged in always means through the login dialog here (typed or from the command line).
    const QString user = m_loginDialog->edUserID()->text();
    m_dm->SetGlobalUserSettingByUser(user);
    m_globals->Settings().CurrentUser = user;
    m_loginDialog.reset();
    m_cardDialog.reset();
    m_dm->Set_Global_Setting();
    m_images = std::make_unique<TdmAllImages>();
    CreateEmpBriefDetail();
    CreateMainWindow();
}

void TLvxStartup::CreateEmpBriefDetail()
{
    m_empBriefDetail = std::make_unique<TLVX_frmEmpBriefDetail>(m_dm.get());
}

// Module forms of the nodes, on this session's data module.
void TLvxStartup::RegisterModuleForms()
{
    TAbsenceModules::Register(m_dm.get());
}

void TLvxStartup::CreateMainWindow()
{
    RegisterModuleForms();
    m_shellServices = std::make_unique<TLvxShellServices>(*m_tqmb, *m_dm);
    TShellEnvironment environment;
    environment.Permissions = m_shellServices.get();
    environment.NodeList = m_shellServices.get();
    environment.Images = m_images.get();
    // An account without an employee record (the administrator) still has a name.
    environment.UserFullName = m_dm->SessionFullName().isEmpty() ? m_tqmb->Security()->Session().FullName
                                                                  : m_dm->SessionFullName();
    m_mainWindow = std::make_unique<TfrmtqShell_Main>(environment);
    m_mainWindow->show();
}

// ---- connection and main data module --------------------------------------------------------

std::unique_ptr<TdmTQMB> TLvxStartup::NewConnection(const TGlobals& globals)
{
    return NewConnection(globals, globals.Alias());
}

std::unique_ptr<TdmTQMB> TLvxStartup::NewConnection(const TGlobals& globals, const QString& alias)
{
    if (globals.ConnectionType().toLower() == u"socket")
        return std::make_unique<TdmTQMB>(TdmTQMB::TTransport::Socket, globals.ServerAddress(), alias);
    // Any other type means the application server of this computer, whatever computer is configured.
    return std::make_unique<TdmTQMB>(TdmTQMB::TTransport::DCOM, u"127.0.0.1"_s, alias);
}

void TLvxStartup::Connect()
{
    if (StartupFailed)
        return;
    for (;;) {
        StartupFailed = 0;
        try {
            m_tqmb = NewConnection(*m_globals);
            if (m_loginDialog)
                m_loginDialog->cb_Alias()->setCurrentText(m_globals->Alias());
            return;
        } catch (const EVersionConflict& error) {
            // The user has been told; other connection settings would not help.
            StartupFailed = 1;
            LogException(this, error);
            return;
        } catch (const std::exception& error) {
            StartupFailed = 1;
            LogException(this, error);  // the cause, before start-up's own report
            ReportStartupError(nullptr, u"dmTQMB failed"_s);
            if (!ChangeConnectionSettings())
                return;
        }
    }
}

bool TLvxStartup::ChangeConnectionSettings()
{
    if (TDialogs::Instance().MessageDlg(TDialogKind::Information, ConnectionQuestion(),
                                        TDialogButton::Yes | TDialogButton::No)
        != TDialogButton::Yes)
        return false;
    TLVX_frmWizard_Connection wizard(*m_globals);
    return ShowModal(wizard) == QDialog::Accepted;
}

void TLvxStartup::CreateMainDataModule()
{
    if (StartupFailed)
        return;
    TtqStopWatch& watch = m_globals->StopWatch();
    watch.Restart();
    m_dm = std::make_unique<TDM>(m_tqmb.get());
    watch.Stop();
    LogDebug(m_dm.get(), u" "_s, watch.ElapsedText());
    if (StartupFailed)
        ReportStartupError(m_dm.get(), u"DM failed"_s);
}

// ---- helpers ----------------------------------------------------------------------------------

void TLvxStartup::CreateLoginDialog()
{
    m_loginDialog = std::make_unique<TfrmTQShell_Splash>(*m_globals);
    // The hidden registration of the permission catalogue connects as a login attempt would.
    m_loginDialog->setConnectionFactory(
        [globals = m_globals.get()](const QString& alias) { return NewConnection(*globals, alias); });
}

int TLvxStartup::ShowModal(QDialog& dialog)
{
    return dialog.exec();
}

// Start-up's own messages carry no help context, so they are only logged.
void TLvxStartup::ReportStartupError(const QObject* sender, const QString& text)
{
    HandleException(sender, ELvxError(text));
}

// ---- shutdown ---------------------------------------------------------------------------------

void TLvxStartup::Shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    // The main window goes first: its module forms show the datasets of the data modules, and
    // its last log lines need the globals.
    m_mainWindow.reset();
    m_shellServices.reset();
    m_loginDialog.reset();
    m_cardDialog.reset();
    m_scheduler.reset();
    DestroyDM_COM();
    // The brief holder's cards show datasets of the data module, so it goes just before it.
    DestroyEmpBriefDetail();
    m_dm.reset();
    SaveGridStyles();
    m_images.reset();
    m_tqmb.reset();
    m_globals.reset();
}

void TLvxStartup::DestroyDM_COM()
{
}

void TLvxStartup::DestroyEmpBriefDetail()
{
    TAbsenceModules::Unregister();
    m_empBriefDetail.reset();
}

void TLvxStartup::SaveGridStyles()
{
    if (m_images && !m_images->SaveGridStyles(TdmAllImages::StyleFileName()))
        LogException(m_images.get(), ELvxError(u"The grid styles could not be saved to "_s
                                               + TdmAllImages::StyleFileName()));
}
