#pragma once

#include <QFlags>
#include <QString>

class QObject;

enum class TDialogKind { Warning, Information, Error, Confirmation, Input, Form };

enum class TDialogButton { None = 0x0, Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8, Help = 0x10 };
Q_DECLARE_FLAGS(TDialogButtons, TDialogButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDialogButtons)

// What lower layers use to ask the user. The GUI installs a Qt implementation, tests a scripted one;
// without an installed implementation every question gets its cautious answer (see Instance).
class TDialogs
{
public:
    virtual ~TDialogs();

    // Shows a message with the given buttons and returns the one pressed. A non-zero help context
    // lets the Help button open that help topic.
    virtual TDialogButton MessageDlg(TDialogKind kind, const QString& text, TDialogButtons buttons,
                                     int helpContext = 0, const QString& caption = QString()) = 0;
    // Asks for one line of text; false when cancelled (value unchanged then).
    virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
    // Opens the GUI form registered under formName on the given logic object and returns its
    // result (QDialog::Accepted / Rejected or a form-specific code).
    virtual int ExecForm(const QString& formName, QObject* logic) = 0;

    // Warning with OK, or with OK and Help when helpContext is not zero.
    void ShowWarning(const QString& text, int helpContext = 0);
    void ShowInformation(const QString& text);
    void ShowError(const QString& text);
    bool ConfirmYesNo(const QString& text, TDialogKind kind = TDialogKind::Confirmation);
    // Returns Yes, No or Cancel.
    TDialogButton ConfirmYesNoCancel(const QString& text, TDialogKind kind = TDialogKind::Confirmation);

    // The installed implementation, or a headless one that answers OK to notices and
    // Cancel / No to questions.
    static TDialogs& Instance();
    // Installs dialogs (not owned; nullptr removes) and returns the previous installation.
    static TDialogs* Install(TDialogs* dialogs);

    // Default caption for a kind of dialog ("Warning", "Information", "Error", "Confirm").
    static QString Caption(TDialogKind kind);
};
