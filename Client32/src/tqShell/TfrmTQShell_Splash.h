#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TGlobals;
class TdmTQMB;

// The login dialog: user name, password and server alias, with the program's version. OK only
// checks that user name and password hold something and takes the chosen alias; start-up
// authenticates. The dialog lives across attempts, so a failed attempt shows it again as typed.
class TfrmTQShell_Splash : public QDialog
{
    Q_OBJECT

public:
    // The first-use hint comes this long after the dialog is shown.
    static constexpr int FirstUseHintDelay = 1000;

    // A connection of its own to the application server of an alias; throws when it cannot connect.
    using TConnectionFactory = std::function<std::unique_ptr<TdmTQMB>(const QString& alias)>;

    static QString InvalidLogonMessage();
    static QString FirstUseHint();
    static QString NoConnectionMessage();
    static QString PermissionsRegisteredMessage(int count, const QString& application);
    static QString RegistrationFailedMessage(const QString& reason);

    explicit TfrmTQShell_Splash(TGlobals& globals, QWidget* parent = nullptr);

    QLineEdit* edUserID() const { return m_edUserID; }
    QLineEdit* edPassword() const { return m_edPassword; }
    QComboBox* cb_Alias() const { return m_cbAlias; }
    QLabel* lbVersion() const { return m_lbVersion; }
    QPushButton* btnOK() const { return m_btnOK; }
    QPushButton* btnCancel() const { return m_btnCancel; }
    QTimer* Timer() const { return m_timer; }
    // Hidden: no button or menu shows it, only its shortcut.
    QAction* actRegisterPermissions() const { return m_actRegisterPermissions; }

    // Where the registration of the program's permissions connects to (start-up's connection
    // settings); without one the registration reports that there is no connection.
    void setConnectionFactory(TConnectionFactory factory) { m_connectionFactory = std::move(factory); }

    // Whether showing the dialog repeats the invalid-logon warning (the previous attempt failed).
    bool ShowInvalidLogon() const { return m_showInvalidLogon; }
    void setShowInvalidLogon(bool show) { m_showInvalidLogon = show; }
    bool AliasListClosed() const { return m_aliasListClosed; }

    // Warns and stays open while user name or password is blank; otherwise takes the alias and
    // closes with OK. Also performed for a login given on the command line, without showing.
    void btnOKClick();
    // Registers the program's permission catalogue on a connection of its own, logged on with the
    // typed user name and password: the server lets only security administrators change the
    // catalogue, and nobody is logged on while this dialog is open.
    void actRegisterPermissionsExecute();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* CreateHeader();
    QWidget* CreateFields();
    QWidget* CreateButtons();
    void CreateRegisterPermissionsAction();
    bool UserAndPasswordTyped();
    void FillFromSettings();
    void FormShow();
    void TimerTimer();
    bool AliasKeyPressed(QEvent* event);

    TGlobals& m_globals;
    QLineEdit* m_edUserID = nullptr;
    QLineEdit* m_edPassword = nullptr;
    QComboBox* m_cbAlias = nullptr;
    QLabel* m_lbVersion = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QTimer* m_timer = nullptr;
    QAction* m_actRegisterPermissions = nullptr;
    TConnectionFactory m_connectionFactory;
    QWidget* m_aliasList = nullptr;
    bool m_showInvalidLogon = false;
    bool m_aliasListClosed = true;
};
