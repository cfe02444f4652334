/*
 * Implements TDialogs with Qt's standard dialogs and a name-to-factory table of custom forms.
 * MessageDlg turns its own button flags into QMessageBox buttons through kButtons and turns the
 * pressed button back the same way. InputQuery wraps QInputDialog. ExecForm runs a form built by a
 * factory that RegisterForm stored. Every dialog is parented to the application's active window.
 */
#include "TQtDialogs.h"

#include "ELvxError.h"
#include "TGlobals.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The order of this table decides the order in which buttons are added and which is the default:
// the first flag set, other than Help. Yes|No|Cancel gives Yes as the default.
constexpr std::pair<TDialogButton, QMessageBox::StandardButton> kButtons[] = {
    {TDialogButton::Ok, QMessageBox::Ok},   {TDialogButton::Yes, QMessageBox::Yes},
    {TDialogButton::No, QMessageBox::No},   {TDialogButton::Cancel, QMessageBox::Cancel},
    {TDialogButton::Help, QMessageBox::Help},
};

// Information, Input and Form all fall through to the information icon.
QMessageBox::Icon IconOf(TDialogKind kind)
{
    switch (kind) {
    case TDialogKind::Warning:
        return QMessageBox::Warning;
    case TDialogKind::Error:
        return QMessageBox::Critical;
    case TDialogKind::Confirmation:
        return QMessageBox::Question;
    case TDialogKind::Information:
    case TDialogKind::Input:
    case TDialogKind::Form:
        break;
    }
    return QMessageBox::Information;
}

// Reverse lookup of the button exec returned; any value not in the table gives None.
TDialogButton ButtonOf(int standardButton)
{
    for (const auto& [own, standard] : kButtons) {
        if (standard == standardButton)
            return own;
    }
    return TDialogButton::None;
}

} // namespace

void TQtDialogs::RegisterForm(const QString& formName, TFormFactory factory)
{
    // Registering a name again replaces its earlier factory.
    m_forms.insert(formName, std::move(factory));
}

bool TQtDialogs::HasForm(const QString& formName) const
{
    return m_forms.contains(formName);
}

TDialogButton TQtDialogs::MessageDlg(TDialogKind kind, const QString& text, TDialogButtons buttons, int helpContext,
                                     const QString& caption)
{
    // An empty caption takes the default title of the kind from Caption.
    QMessageBox box(IconOf(kind), caption.isEmpty() ? Caption(kind) : caption, text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setObjectName(u"MessageDlg"_s);
    QMessageBox::StandardButton first = QMessageBox::NoButton;
    for (const auto& [own, standard] : kButtons) {
        if (buttons.testFlag(own)) {
            box.addButton(standard);
            // Help is never the default, so Enter cannot open help instead of answering.
            if (first == QMessageBox::NoButton && own != TDialogButton::Help)
                first = standard;
        }
    }
    box.setDefaultButton(first);
    // Help shows the topic and leaves the question open, as a help button should.
    for (;;) {
        const TDialogButton pressed = ButtonOf(box.exec());
        if (pressed != TDialogButton::Help)
            return pressed;
        // Without TGlobals no help is shown, but the box is still shown again.
        if (const TGlobals* globals = TGlobals::Instance())
            globals->ShowHelp(helpContext);
    }
}

bool TQtDialogs::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    bool ok = false;
    // The current value is the initial text; it is overwritten only on OK, so Cancel leaves it as
    // it was.
    const QString typed = QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = typed;
    return ok;
}

int TQtDialogs::ExecForm(const QString& formName, QObject* logic)
{
    const auto factory = m_forms.constFind(formName);
    if (factory == m_forms.constEnd())
        throw ELvxError(u"The form %1 is not available."_s.arg(formName));
    // The unique_ptr deletes the form once exec returns, whether or not it was accepted; the
    // result is the dialog's exec code.
    const std::unique_ptr<QDialog> form((*factory)(logic, QApplication::activeWindow()));
    return form->exec();
}
