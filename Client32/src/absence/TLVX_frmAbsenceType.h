#pragma once

#include <QDialog>

class QPushButton;
class TClientDataSet;
class TDBLookupComboBox;
class TDM;

// "Input Type of Absence": the absence code and period of an absence row the caller has already
// appended to the data module's absence list (cDS_TRANSACT_List). The choices are written into
// that row; the caller reads them after OK, or cancels the row. OK needs an absence code.
class TLVX_frmAbsenceType : public QDialog
{
    Q_OBJECT

public:
    explicit TLVX_frmAbsenceType(TDM* dm, QWidget* parent = nullptr);
    ~TLVX_frmAbsenceType() override;

    void done(int result) override;

protected:
    // Binds again when the same dialog is shown after a close.
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void OpenLists();
    void BindLookups();
    void UnbindLookups();
    void UpdateOkButton();

    TDM* m_dm;
    TClientDataSet* m_absences;
    TDBLookupComboBox* m_absenceType = nullptr;
    TDBLookupComboBox* m_period = nullptr;
    QPushButton* m_ok = nullptr;
};
