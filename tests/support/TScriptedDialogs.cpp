/*
 * Replaces the application's dialogs during a test. Construction installs this object through
 * TDialogs::Install and keeps whatever was installed before; destruction reinstalls that. Each
 * dialog call records a TShownDialog and takes the next scripted answer, falling back to the
 * default answer once the queue is empty.
 */
#include "TScriptedDialogs.h"

#include <utility>

TScriptedDialogs::TScriptedDialogs()
    : m_previous(TDialogs::Install(this))
{
}

TScriptedDialogs::~TScriptedDialogs()
{
    TDialogs::Install(m_previous);
}

void TScriptedDialogs::EnqueueForm(int result, std::function<void(QObject*)> onForm)
{
    Enqueue(TScriptedAnswer{TDialogButton::Ok, {}, result, std::move(onForm)});
}

TDialogButton TScriptedDialogs::MessageDlg(TDialogKind kind, const QString& text, TDialogButtons buttons,
                                           int helpContext, const QString& caption)
{
    // An empty caption is recorded as Caption(kind).
    m_shown.append(TShownDialog{kind, text, caption.isEmpty() ? Caption(kind) : caption, buttons, helpContext, nullptr});
    return NextAnswer().button;
}

bool TScriptedDialogs::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    m_shown.append(TShownDialog{TDialogKind::Input, prompt, caption, TDialogButton::Ok | TDialogButton::Cancel, 0, nullptr});
    const TScriptedAnswer answer = NextAnswer();
    // Any button other than Ok counts as a refusal and leaves value unchanged.
    if (answer.button != TDialogButton::Ok)
        return false;
    value = answer.text;
    return true;
}

int TScriptedDialogs::ExecForm(const QString& formName, QObject* logic)
{
    m_shown.append(TShownDialog{TDialogKind::Form, formName, QString(), TDialogButtons(), 0, logic});
    const TScriptedAnswer answer = NextAnswer();
    // onForm runs before the result is returned, so a test can act on the logic object as a user
    // would.
    if (answer.onForm)
        answer.onForm(logic);
    return answer.formResult;
}

TScriptedAnswer TScriptedDialogs::NextAnswer()
{
    // The default answer is returned as a copy and is never used up.
    return m_script.isEmpty() ? m_default : m_script.dequeue();
}
