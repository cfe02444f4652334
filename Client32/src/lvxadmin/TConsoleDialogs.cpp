/*
 * Replaces the desktop dialogs with console output for as long as an instance lives. The
 * constructor installs it and keeps the handler it replaced, and the destructor reinstalls that
 * handler. Messages are written to stderr, and each warning, error and requested form is counted
 * as a problem.
 */
#include "TConsoleDialogs.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

TConsoleDialogs::TConsoleDialogs()
    : m_previous(TDialogs::Install(this))
{
}

TConsoleDialogs::~TConsoleDialogs()
{
    TDialogs::Install(m_previous);
}

TDialogButton TConsoleDialogs::MessageDlg(TDialogKind kind, const QString& text, TDialogButtons buttons,
                                          int helpContext, const QString& caption)
{
    Q_UNUSED(helpContext);
    const QString title = caption.isEmpty() ? TDialogs::Caption(kind) : caption;
    QTextStream(stderr) << title << u": "_s << text << Qt::endl;
    if (kind == TDialogKind::Warning || kind == TDialogKind::Error)
        ++m_problems;
    // With no one to answer, the declining choice is preferred: No, then Cancel, then Ok,
    // otherwise None.
    if (buttons.testFlag(TDialogButton::No))
        return TDialogButton::No;
    if (buttons.testFlag(TDialogButton::Cancel))
        return TDialogButton::Cancel;
    return buttons.testFlag(TDialogButton::Ok) ? TDialogButton::Ok : TDialogButton::None;
}

bool TConsoleDialogs::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    Q_UNUSED(caption);
    Q_UNUSED(prompt);
    Q_UNUSED(value);
    // Reports the query as cancelled and leaves the value unchanged.
    return false;
}

int TConsoleDialogs::ExecForm(const QString& formName, QObject* logic)
{
    Q_UNUSED(logic);
    QTextStream(stderr) << u"The form "_s << formName << u" needs the desktop client."_s << Qt::endl;
    ++m_problems;
    // A form cannot be shown here, so it returns 0 and the request is counted as a problem.
    return 0;
}
