#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TGlobals;

// The connection settings dialog start-up offers when the application server cannot be
// reached: server address, connection type and alias, filled from the current settings. OK
// applies them and writes them to the settings file; Cancel changes nothing.
class TLVX_frmWizard_Connection : public QDialog
{
    Q_OBJECT

public:
    explicit TLVX_frmWizard_Connection(TGlobals& globals, QWidget* parent = nullptr);

    QLineEdit* eServerName() const { return m_eServerName; }
    QGroupBox* chConnectionType() const { return m_chConnectionType; }
    QRadioButton* rbDCOM() const { return m_rbDCOM; }
    QRadioButton* rbSocket() const { return m_rbSocket; }
    QLineEdit* eAliasName() const { return m_eAliasName; }
    QPushButton* btnOK() const { return m_btnOK; }
    QPushButton* btnCancel() const { return m_btnCancel; }

    // "dcom" or "socket"; empty while neither is chosen.
    QString ConnectionType() const;
    void setConnectionType(const QString& type);

    // Applies the settings and writes them; an unwritable settings file is reported and the
    // dialog stays open.
    void btnOKClick();

private:
    QGroupBox* CreateSettingsGroup();
    void WriteSettingsFile(const QString& type, const QString& address, const QString& alias) const;

    TGlobals& m_globals;
    QLineEdit* m_eServerName = nullptr;
    QGroupBox* m_chConnectionType = nullptr;
    QButtonGroup* m_typeGroup = nullptr;
    QRadioButton* m_rbDCOM = nullptr;
    QRadioButton* m_rbSocket = nullptr;
    QLineEdit* m_eAliasName = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
