/*
 * Dialog whose two lookup boxes write TRANS_CODE and PRD_CODE into the current row of
 * cDS_TRANSACT_List. The constructor builds the widgets, loads the code and period lists through
 * the data module, and then binds the boxes. The bindings are dropped in done and in the
 * destructor and restored in showEvent, so a closed dialog neither follows nor writes the absence
 * list. OK stays enabled only while the row holds an absence code.
 */
#include "TLVX_frmAbsenceType.h"

#include "Logging.h"
#include "TClientDataSet.h"
#include "TDBLookupComboBox.h"
#include "TDM.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

TLVX_frmAbsenceType::TLVX_frmAbsenceType(TDM* dm, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_absences(dm->cDS_TRANSACT_List)
{
    setObjectName(QStringLiteral("LVX_frmAbsenceType"));
    setWindowTitle(QStringLiteral("Input Type of Absence"));
    FormCreate();
    OpenLists();
    BindLookups();
}

TLVX_frmAbsenceType::~TLVX_frmAbsenceType()
{
    UnbindLookups();
}

void TLVX_frmAbsenceType::FormCreate()
{
    auto* form = new QFormLayout(this);
    m_absenceType = new TDBLookupComboBox(this);
    m_absenceType->setObjectName(QStringLiteral("cbAbsenceType"));
    m_absenceType->setToolTip(QStringLiteral("Absence Code"));
    m_absenceType->setMinimumWidth(220);
    m_period = new TDBLookupComboBox(this);
    m_period->setObjectName(QStringLiteral("cbPeriod"));
    m_period->setToolTip(QStringLiteral("Period"));
    // Only the period can be emptied with Delete, because OK requires an absence code.
    m_period->setClearOnDelete(true);
    form->addRow(QStringLiteral("Absence Type"), m_absenceType);
    form->addRow(QStringLiteral("Period"), m_period);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // KeyChanged comes only from writes made by this box, so the OK state is set initially in
    // BindLookups.
    connect(m_absenceType, &TDBLookupComboBox::KeyChanged, this, &TLVX_frmAbsenceType::UpdateOkButton);
    form->addRow(buttons);
}

// Lists already open are reloaded in place so that other screens keep their position.
void TLVX_frmAbsenceType::OpenLists()
{
    try {
        if (m_dm->cDS_TRANSCOD->Active())
            m_dm->Refresh_List(m_dm->cDS_TRANSCOD, QStringLiteral("TRANS_CODE"), false);
        else
            m_dm->Get_Transaction_Codes();
        if (m_dm->cDS_PERIOD->Active())
            m_dm->Refresh_List(m_dm->cDS_PERIOD, QStringLiteral("PRD_CODE"), false);
        else
            m_dm->Get_PERIOD_LIST();
    } catch (const std::exception& error) {
        // A failed load is reported, and the dialog still opens with whatever the lists hold.
        HandleException(this, error);
    }
}

void TLVX_frmAbsenceType::BindLookups()
{
    // Each list is bound before its data field, so ShowFieldValue already has items to select
    // from.
    m_absenceType->SetListSource(m_dm->cDS_TRANSCOD, QStringLiteral("TRANS_CODE"), QStringLiteral("DESCRIPT"));
    m_absenceType->SetDataField(m_absences, QStringLiteral("TRANS_CODE"));
    m_period->SetListSource(m_dm->cDS_PERIOD, QStringLiteral("PRD_CODE"), QStringLiteral("PRD_DESC"));
    m_period->SetDataField(m_absences, QStringLiteral("PRD_CODE"));
    UpdateOkButton();
}

void TLVX_frmAbsenceType::UnbindLookups()
{
    for (TDBLookupComboBox* lookup : {m_absenceType, m_period}) {
        // Both sides are unbound, so the boxes stop reacting to any dataset and are left empty.
        lookup->SetDataField(nullptr, QString());
        lookup->SetListSource(nullptr, QString(), QString());
    }
}

void TLVX_frmAbsenceType::done(int result)
{
    // The boxes are unbound before closing, so the caller can read or cancel the row without the
    // boxes reacting to it.
    UnbindLookups();
    QDialog::done(result);
}

void TLVX_frmAbsenceType::showEvent(QShowEvent* event)
{
    // On the first show this repeats the constructor's binding; that is harmless because each
    // setter drops its old connections first.
    BindLookups();
    QDialog::showEvent(event);
}

void TLVX_frmAbsenceType::UpdateOkButton()
{
    // Valid only while the row's TRANS_CODE is non-null.
    m_ok->setEnabled(m_absenceType->Key().isValid());
}
