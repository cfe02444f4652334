#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TGlobals;

// The login dialog: user name, password and server alias, with the program's version. OK only
// checks that user name and password hold something and takes the chosen alias; start-up
// authenticates. The dialog lives across attempts, so a failed attempt shows it again as typed.
class TfrmTQShell_Splash : public QDialog
{
    Q_OBJECT

public:
    // The first-use hint comes this long after the dialog is shown.
    static constexpr int FirstUseHintDelay = 1000;

    static QString InvalidLogonMessage();
    static QString FirstUseHint();

    explicit TfrmTQShell_Splash(TGlobals& globals, QWidget* parent = nullptr);

    QLineEdit* edUserID() const { return m_edUserID; }
    QLineEdit* edPassword() const { return m_edPassword; }
    QComboBox* cb_Alias() const { return m_cbAlias; }
    QLabel* lbVersion() const { return m_lbVersion; }
    QPushButton* btnOK() const { return m_btnOK; }
    QPushButton* btnCancel() const { return m_btnCancel; }
    QTimer* Timer() const { return m_timer; }

    // Whether showing the dialog repeats the invalid-logon warning (the previous attempt failed).
    bool ShowInvalidLogon() const { return m_showInvalidLogon; }
    void setShowInvalidLogon(bool show) { m_showInvalidLogon = show; }
    bool AliasListClosed() const { return m_aliasListClosed; }

    // Warns and stays open while user name or password is blank; otherwise takes the alias and
    // closes with OK. Also performed for a login given on the command line, without showing.
    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* CreateHeader();
    QWidget* CreateFields();
    QWidget* CreateButtons();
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
    QWidget* m_aliasList = nullptr;
    bool m_showInvalidLogon = false;
    bool m_aliasListClosed = true;
};
