#pragma once

#include "TDialogs.h"

#include <QHash>

#include <functional>

class QDialog;
class QWidget;

// The dialogs of the desktop client: QMessageBox and QInputDialog, and the custom forms lower
// layers open by name through ExecForm (registered here by the GUI code that owns them).
class TQtDialogs : public TDialogs
{
public:
    // Builds the form for a logic object; the dialog is deleted after it closes.
    using TFormFactory = std::function<QDialog*(QObject* logic, QWidget* parent)>;

    void RegisterForm(const QString& formName, TFormFactory factory);
    bool HasForm(const QString& formName) const;

    TDialogButton MessageDlg(TDialogKind kind, const QString& text, TDialogButtons buttons, int helpContext = 0,
                             const QString& caption = QString()) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    // Throws ELvxError for a form name nobody registered.
    int ExecForm(const QString& formName, QObject* logic) override;

private:
    QHash<QString, TFormFactory> m_forms;
};
