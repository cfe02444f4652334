#pragma once

#include "TLvxCommandLine.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QDialog;
class TDM;
class TGlobals;
class TLVX_frmEmpBriefDetail;
class TLvxShellServices;
class TdmAllImages;
class TdmTQMB;
class TfrmTQShell_Splash;
class TfrmTQShell_Splash_TC;
class TfrmtqShell_Main;
class TtqScheduler;

// The start-up, login and shutdown of the desktop client. Start builds the long-lived objects in
// their fixed order (globals, scheduler settings, connection, main data module), logs the user in
// (from the command line or through the login dialog, auditing every failed attempt), opens the
// session and creates the main window; Shutdown destroys them in their fixed order, the globals
// last so that the settings are saved. Run does both around the event loop.
//
// Any module whose creation fails sets StartupFailed; every later step is then skipped and
// start-up ends without a main window.
class TLvxStartup : public QObject
{
    Q_OBJECT

public:
    // arguments: the command line without the program name. programFolder: where tqLVX.ini,
    // the logs and the style files are ("" for the executable's folder).
    explicit TLvxStartup(const QStringList& arguments, const QString& programFolder = QString());
    ~TLvxStartup() override;

    // Start, the event loop while the main window is open, Shutdown. 0 unless start-up failed.
    int Run();
    // Everything up to the main window; true when it was created.
    bool Start();
    // Destroys what exists, in order; safe to call twice.
    void Shutdown();

    // The connection module for the connection settings: a socket to the configured address, or
    // the application server on this computer ("dcom"). Throws when the server cannot be reached.
    static std::unique_ptr<TdmTQMB> NewConnection(const TGlobals& globals);
    // The same for another alias of the configured server.
    static std::unique_ptr<TdmTQMB> NewConnection(const TGlobals& globals, const QString& alias);
    static QString ClockInUnavailableText();
    static QString ConnectionQuestion();

    const TLvxCommandLine& CommandLine() const { return m_commandLine; }
    bool LoggedIn() const { return m_loggedIn; }
    bool DialogConfirmed() const { return m_dialogConfirmed; }
    bool LoginDialogUsed() const { return m_loginDialogUsed; }
    bool ClockInUsed() const { return m_clockInUsed; }

    TGlobals* Globals() const { return m_globals.get(); }
    TtqScheduler* Scheduler() const { return m_scheduler.get(); }
    TdmTQMB* dmTQMB() const { return m_tqmb.get(); }
    TDM* DM() const { return m_dm.get(); }
    TdmAllImages* dmAllImages() const { return m_images.get(); }
    TfrmtqShell_Main* MainWindow() const { return m_mainWindow.get(); }
    TfrmTQShell_Splash* LoginDialog() const { return m_loginDialog.get(); }
    TfrmTQShell_Splash_TC* CardDialog() const { return m_cardDialog.get(); }

private:
    void StartSteps();
    void CreateGlobals();
    void InitialiseApplication();
    void CreateScheduler();
    void CreateDM_COM();
    void ReadCommandLine();
    void EndClockIn();
    void LoginFromCommandLine();
    void LoginLoop();
    bool LoginAttempt();
    void OpenSession();
    void CreateEmpBriefDetail();
    void CreateMainWindow();
    void RegisterModuleForms();

    void Connect();
    bool ChangeConnectionSettings();
    void CreateMainDataModule();
    bool Login();
    void AuditInvalidLogin(const QString& description);
    void CreateLoginDialog();
    static int ShowModal(QDialog& dialog);
    static void ReportStartupError(const QObject* sender, const QString& text);

    void DestroyDM_COM();
    void DestroyEmpBriefDetail();
    void SaveGridStyles();

    TLvxCommandLine m_commandLine;
    QString m_programFolder;
    bool m_loggedIn = false;
    bool m_dialogConfirmed = false;
    bool m_loginDialogUsed = false;
    bool m_clockInUsed = false;
    bool m_shutDown = false;
    bool m_failed = false;  // an error ended start-up

    std::unique_ptr<TGlobals> m_globals;
    std::unique_ptr<TtqScheduler> m_scheduler;
    std::unique_ptr<TdmTQMB> m_tqmb;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TdmAllImages> m_images;
    std::unique_ptr<TLVX_frmEmpBriefDetail> m_empBriefDetail;
    std::unique_ptr<TLvxShellServices> m_shellServices;
    std::unique_ptr<TfrmtqShell_Main> m_mainWindow;
    std::unique_ptr<TfrmTQShell_Splash> m_loginDialog;
    std::unique_ptr<TfrmTQShell_Splash_TC> m_cardDialog;
};
