/*
 * A dialog for editing the server address, the connection type and the alias, filled from TGlobals
 * when it is built. The OK button does not close the dialog by itself. btnOKClick first writes the
 * values to the settings file and only then copies them into TGlobals and accepts. If the file
 * cannot be written, an error is shown, the globals stay unchanged and the dialog stays open.
 */
#include "TLVX_frmWizard_Connection.h"

#include "ELvxError.h"
#include "TDialogs.h"
#include "TGlobals.h"
#include "TMemIniFile.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The lowercase values ConnectionType returns; setConnectionType and WriteSettingsFile compare
// lowercased input against them.
const QString kDcom = u"dcom"_s;
const QString kSocket = u"socket"_s;
}

TLVX_frmWizard_Connection::TLVX_frmWizard_Connection(TGlobals& globals, QWidget* parent)
    : QDialog(parent)
    , m_globals(globals)
{
    setObjectName(u"LVX_frmWizard_Connection"_s);
    setWindowTitle(u"Please set up your application settings"_s);

    auto* buttons = new QDialogButtonBox(this);
    // ActionRole keeps the button box from accepting on this click, so btnOKClick alone decides
    // whether the dialog closes.
    m_btnOK = buttons->addButton(u"&OK"_s, QDialogButtonBox::ActionRole);
    m_btnOK->setObjectName(u"btnOK"_s);
    m_btnOK->setDefault(true);
    m_btnCancel = buttons->addButton(u"&Cancel"_s, QDialogButtonBox::RejectRole);
    m_btnCancel->setObjectName(u"btnCancel"_s);
    connect(m_btnOK, &QPushButton::clicked, this, &TLVX_frmWizard_Connection::btnOKClick);
    // Cancel has RejectRole, so the box's rejected signal closes the dialog without writing
    // anything.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CreateSettingsGroup());
    layout->addWidget(buttons);

    // The line edits exist only after CreateSettingsGroup above, so the fields are filled after
    // the layout is built.
    m_eAliasName->setText(globals.Alias());
    m_eServerName->setText(globals.ServerAddress());
    setConnectionType(globals.ConnectionType());
}

QGroupBox* TLVX_frmWizard_Connection::CreateSettingsGroup()
{
    auto* group = new QGroupBox(u" LVX Connection Settings "_s, this);
    group->setObjectName(u"grpConnection"_s);
    m_eServerName = new QLineEdit(group);
    m_eServerName->setObjectName(u"eServerName"_s);
    m_eServerName->setMinimumWidth(240);
    m_eAliasName = new QLineEdit(group);
    m_eAliasName->setObjectName(u"eAliasName"_s);

    m_chConnectionType = new QGroupBox(u"Connection Type"_s, group);
    m_chConnectionType->setObjectName(u"chConnectionType"_s);
    m_rbDCOM = new QRadioButton(u"DCOM"_s, m_chConnectionType);
    m_rbDCOM->setObjectName(u"rbDCOM"_s);
    m_rbSocket = new QRadioButton(u"Socket"_s, m_chConnectionType);
    m_rbSocket->setObjectName(u"rbSocket"_s);
    m_typeGroup = new QButtonGroup(this);
    m_typeGroup->addButton(m_rbDCOM);
    m_typeGroup->addButton(m_rbSocket);
    auto* types = new QHBoxLayout(m_chConnectionType);
    types->addWidget(m_rbDCOM);
    types->addWidget(m_rbSocket);

    auto* form = new QFormLayout(group);
    form->addRow(u"Server Name"_s, m_eServerName);
    form->addRow(m_chConnectionType);
    form->addRow(u"Alias Name"_s, m_eAliasName);
    return group;
}

QString TLVX_frmWizard_Connection::ConnectionType() const
{
    if (m_rbDCOM->isChecked())
        return kDcom;
    if (m_rbSocket->isChecked())
        return kSocket;
    return QString();
}

void TLVX_frmWizard_Connection::setConnectionType(const QString& type)
{
    // The comparison ignores case: "Socket" selects the Socket button and "SOCKET" does too.
    const QString lower = type.toLower();
    // Neither button for an unknown type: OK then keeps the configured type.
    m_typeGroup->setExclusive(false);
    // An exclusive group refuses to uncheck its checked button, so exclusivity stays off while
    // both buttons are set; otherwise an unknown type could not clear an earlier choice.
    m_rbDCOM->setChecked(lower == kDcom);
    m_rbSocket->setChecked(lower == kSocket);
    m_typeGroup->setExclusive(true);
}

void TLVX_frmWizard_Connection::btnOKClick()
{
    // When no button is checked, the type already in the globals is written back unchanged.
    const QString type = ConnectionType().isEmpty() ? m_globals.ConnectionType() : ConnectionType();
    const QString address = m_eServerName->text().trimmed();
    const QString alias = m_eAliasName->text().trimmed();
    // The file is written before the globals are touched, so a failed write leaves both the file
    // state and the globals as they were.
    try {
        WriteSettingsFile(type, address, alias);
    } catch (const std::exception& error) {
        TDialogs::Instance().ShowError(ELvxError::MessageOf(error));
        return;
    }
    m_globals.SetAlias(alias);
    m_globals.Settings().ServerAddress = address;
    m_globals.Settings().ConnectionType = type;
    accept();
}

void TLVX_frmWizard_Connection::WriteSettingsFile(const QString& type, const QString& address,
                                                  const QString& alias) const
{
    TMemIniFile file(m_globals.SettingsFileName());
    file.WriteString(u"AppServer_Settings"_s, u"ConnectionType"_s, type);
    // Any type other than "socket", including an empty one, stores the address as the DCOM
    // computer name; "Socket" goes to the socket section.
    if (type.toLower() != kSocket)
        file.WriteString(u"DCOM_Configuration"_s, u"AppServer_ComputerName"_s, address);
    else
        file.WriteString(u"Socket_Configuration"_s, u"tqRididuvaServerAddress"_s, address);
    file.WriteString(u"Rididuva"_s, u"ALIAS"_s, alias);
    // A false result from UpdateFile becomes an ELvxError, which btnOKClick catches and shows.
    if (!file.UpdateFile())
        throw ELvxError(u"The settings file %1 cannot be written."_s.arg(file.FileName()));
}
