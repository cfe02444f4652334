/*
 * Routes every message and question through one installed TDialogs, falling back to a static
 * headless one that writes to qWarning and answers at once; the show and confirm helpers all
 * reduce to MessageDlg with a fixed button set.
 */
#include "TDialogs.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace {

// Answers without asking: nothing may block a process that has no user interface.
class THeadlessDialogs final : public TDialogs
{
public:
    TDialogButton MessageDlg(TDialogKind kind, const QString& text, TDialogButtons buttons, int,
                             const QString&) override
    {
        qWarning().noquote() << Caption(kind) << text;
        // The first of Ok, Cancel, No that is offered wins: Yes|No gives No, Yes|No|Cancel gives
        // Cancel, Ok|Help gives Ok, Help alone gives None.
        for (TDialogButton button : {TDialogButton::Ok, TDialogButton::Cancel, TDialogButton::No}) {
            if (buttons.testFlag(button))
                return button;
        }
        return TDialogButton::None;
    }
    // Reports a cancel and leaves value untouched.
    bool InputQuery(const QString&, const QString&, QString&) override { return false; }
    int ExecForm(const QString& formName, QObject*) override
    {
        qWarning().noquote() << "No user interface for form" << formName;
        return 0;
    }
};

TDialogs* g_installed = nullptr;

} // namespace

TDialogs::~TDialogs() = default;

void TDialogs::ShowWarning(const QString& text, int helpContext)
{
    // Help is offered only with a context it can open.
    const TDialogButtons buttons = helpContext != 0 ? TDialogButton::Ok | TDialogButton::Help : TDialogButton::Ok;
    MessageDlg(TDialogKind::Warning, text, buttons, helpContext);
}

void TDialogs::ShowInformation(const QString& text)
{
    MessageDlg(TDialogKind::Information, text, TDialogButton::Ok);
}

void TDialogs::ShowError(const QString& text)
{
    MessageDlg(TDialogKind::Error, text, TDialogButton::Ok);
}

bool TDialogs::ConfirmYesNo(const QString& text, TDialogKind kind)
{
    // Any answer but Yes, including the headless No, counts as false.
    return MessageDlg(kind, text, TDialogButton::Yes | TDialogButton::No) == TDialogButton::Yes;
}

TDialogButton TDialogs::ConfirmYesNoCancel(const QString& text, TDialogKind kind)
{
    return MessageDlg(kind, text, TDialogButton::Yes | TDialogButton::No | TDialogButton::Cancel);
}

TDialogs& TDialogs::Instance()
{
    static THeadlessDialogs headless;
    return g_installed ? *g_installed : headless;
}

TDialogs* TDialogs::Install(TDialogs* dialogs)
{
    TDialogs* previous = g_installed;
    // Installing nullptr sends Instance back to the headless fallback.
    g_installed = dialogs;
    return previous;
}

QString TDialogs::Caption(TDialogKind kind)
{
    switch (kind) {
    case TDialogKind::Warning:
        return u"Warning"_s;
    case TDialogKind::Information:
        return u"Information"_s;
    case TDialogKind::Error:
        return u"Error"_s;
    case TDialogKind::Confirmation:
        return u"Confirm"_s;
    case TDialogKind::Input:
    case TDialogKind::Form:
        break;
    }
    // Input and Form have no caption of their own and share this one.
    return u"LVX"_s;
}
