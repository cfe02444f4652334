/*
 * Builds the Layout dialog from two check boxes, seeded from the caller's current visibility, and
 * an OK/Cancel/Apply box. Apply and OK both hand the two check states to the caller's callback,
 * and OK then closes with accept. Cancel closes without calling it, so anything an earlier Apply
 * already did stays in effect.
 */
#include "TfrmtqShell_Layout.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Adds a button with the given role and gives it an object name so it can be found by name.
QPushButton* AddButton(QDialogButtonBox* box, const QString& text, const QString& name, QDialogButtonBox::ButtonRole role)
{
    QPushButton* button = box->addButton(text, role);
    button->setObjectName(name);
    return button;
}

} // namespace

TfrmtqShell_Layout::TfrmtqShell_Layout(bool outlookBar, bool folderList, TApply apply, QWidget* parent)
    : QDialog(parent)
    , m_outlookBar(new QCheckBox(u"&Outlook Bar"_s, this))
    , m_folderList(new QCheckBox(u"Fol&der List"_s, this))
    , m_apply(std::move(apply))
{
    setObjectName(u"frmtqShell_Layout"_s);
    setWindowTitle(u"Layout"_s);
    m_outlookBar->setObjectName(u"cbOutlookBar"_s);
    m_folderList->setObjectName(u"cbFolderList"_s);
    m_outlookBar->setChecked(outlookBar);
    m_folderList->setChecked(folderList);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = AddButton(buttons, u"&OK"_s, u"btnOK"_s, QDialogButtonBox::AcceptRole);
    AddButton(buttons, u"&Cancel"_s, u"btnCancel"_s, QDialogButtonBox::RejectRole);
    QPushButton* applyButton = AddButton(buttons, u"&Apply"_s, u"btnApply"_s, QDialogButtonBox::ApplyRole);
    ok->setDefault(true);
    connect(applyButton, &QPushButton::clicked, this, &TfrmtqShell_Layout::Apply);
    // OK applies first and then accepts, so closing with OK leaves the shown check states in
    // effect.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"Check the components that you wish to have visible."_s, this));
    layout->addWidget(m_outlookBar);
    layout->addWidget(m_folderList);
    layout->addWidget(buttons);
}

void TfrmtqShell_Layout::Apply()
{
    // A dialog built without a callback still works; Apply and OK then change nothing.
    if (m_apply)
        m_apply(m_outlookBar->isChecked(), m_folderList->isChecked());
}
