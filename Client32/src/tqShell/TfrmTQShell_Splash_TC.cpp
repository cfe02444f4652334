/*
 * Builds the card-number dialog from one line edit capped at the card length and an OK/Cancel
 * button box. The box's roles map straight to accept and reject, so the dialog's result alone
 * tells the caller which button closed it.
 */
#include "TfrmTQShell_Splash_TC.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmTQShell_Splash_TC::TfrmTQShell_Splash_TC(QWidget* parent)
    : QDialog(parent)
    , m_editCN(new QLineEdit(this))
{
    setObjectName(u"frmTQShell_Splash_TC"_s);
    setWindowTitle(u"LVX"_s);
    m_editCN->setObjectName(u"editCN"_s);
    // Typing stops at CardNumberLength (30) characters, and longer pasted text is cut to that
    // length.
    m_editCN->setMaxLength(CardNumberLength);
    auto* label = new QLabel(u"Card Number :"_s, this);
    label->setObjectName(u"lbCardNumber"_s);
    label->setBuddy(m_editCN);

    auto* buttons = new QDialogButtonBox(this);
    m_btnOK = buttons->addButton(u"&OK"_s, QDialogButtonBox::AcceptRole);
    m_btnOK->setObjectName(u"btnOK"_s);
    // This is the default button, so Enter in the card field accepts the dialog.
    m_btnOK->setDefault(true);
    m_btnCancel = buttons->addButton(u"&Cancel"_s, QDialogButtonBox::RejectRole);
    m_btnCancel->setObjectName(u"btnCancel"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(label, m_editCN);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}
