#pragma once

#include "TDialogs.h"

#include <QStringList>

// The dialogs of a program without windows: notices go to standard error, questions get their
// cautious answer (No, Cancel), forms are not shown. Counts the warnings and errors it printed so
// that a command can tell it failed. Installs itself while it lives.
class TConsoleDialogs : public TDialogs
{
public:
    TConsoleDialogs();
    ~TConsoleDialogs() override;
    TConsoleDialogs(const TConsoleDialogs&) = delete;
    TConsoleDialogs& operator=(const TConsoleDialogs&) = delete;

    int ProblemCount() const { return m_problems; }

    TDialogButton MessageDlg(TDialogKind kind, const QString& text, TDialogButtons buttons, int helpContext = 0,
                             const QString& caption = QString()) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    int ExecForm(const QString& formName, QObject* logic) override;

private:
    TDialogs* m_previous;
    int m_problems = 0;
};
