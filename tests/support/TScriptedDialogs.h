#pragma once

#include "TDialogs.h"

#include <QList>
#include <QQueue>
#include <QString>

#include <functional>

// One dialog a test saw.
struct TShownDialog
{
    TDialogKind kind = TDialogKind::Information;
    QString text;        // message, input prompt or form name
    QString caption;
    TDialogButtons buttons;
    int helpContext = 0;
    QObject* logic = nullptr;  // the logic object of ExecForm
};

// One scripted answer: the button pressed, the text typed into an input query, the result of a form
// and, for forms, what the "user" does with the logic object before the form closes.
struct TScriptedAnswer
{
    TDialogButton button = TDialogButton::Ok;
    QString text;
    int formResult = 0;
    std::function<void(QObject* logic)> onForm;
};

// Dialogs for tests: records what was shown and answers from a queue, then from a default answer.
// Installs itself on construction and restores the previous dialogs on destruction.
class TScriptedDialogs : public TDialogs
{
public:
    TScriptedDialogs();
    ~TScriptedDialogs() override;
    TScriptedDialogs(const TScriptedDialogs&) = delete;
    TScriptedDialogs& operator=(const TScriptedDialogs&) = delete;

    void Enqueue(const TScriptedAnswer& answer) { m_script.enqueue(answer); }
    void EnqueueButton(TDialogButton button) { Enqueue(TScriptedAnswer{button, {}, 0, {}}); }
    void EnqueueText(const QString& text) { Enqueue(TScriptedAnswer{TDialogButton::Ok, text, 0, {}}); }
    void EnqueueForm(int result, std::function<void(QObject*)> onForm = {});
    void SetDefaultAnswer(const TScriptedAnswer& answer) { m_default = answer; }
    qsizetype PendingAnswers() const { return m_script.size(); }

    const QList<TShownDialog>& Shown() const { return m_shown; }
    const TShownDialog& Last() const { return m_shown.last(); }
    void ClearShown() { m_shown.clear(); }

    TDialogButton MessageDlg(TDialogKind kind, const QString& text, TDialogButtons buttons, int helpContext = 0,
                             const QString& caption = QString()) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    int ExecForm(const QString& formName, QObject* logic) override;

private:
    TScriptedAnswer NextAnswer();

    QQueue<TScriptedAnswer> m_script;
    TScriptedAnswer m_default;
    QList<TShownDialog> m_shown;
    TDialogs* m_previous = nullptr;
};
