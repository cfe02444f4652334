#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The clock-in card dialog: asks for a card number. It checks nothing itself; OK closes with OK
// and Cancel with Cancel.
class TfrmTQShell_Splash_TC : public QDialog
{
    Q_OBJECT

public:
    static constexpr int CardNumberLength = 30;

    explicit TfrmTQShell_Splash_TC(QWidget* parent = nullptr);

    QLineEdit* editCN() const { return m_editCN; }
    QPushButton* btnOK() const { return m_btnOK; }
    QPushButton* btnCancel() const { return m_btnCancel; }

private:
    QLineEdit* m_editCN;
    QPushButton* m_btnOK;
    QPushButton* m_btnCancel;
};
