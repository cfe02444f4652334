#pragma once

#include "IRmsInterface.h"
#include "TMemIniFile.h"

#include <QWidget>

class TtqShellAdvanced;

// The base of every form the shell hosts: the module interface with its default behaviour,
// the node's arguments (as lines and as INI), its node id and key field.
//
// A module form class builds its controls in FormCreate, which runs after the arguments are set
// (see CreateInterface); the constructor stays light.
class TtqShellForm : public QWidget, public IRmsInterface
{
    Q_OBJECT

public:
    explicit TtqShellForm(QWidget* parent = nullptr);
    ~TtqShellForm() override;

    // Sets the arguments from a text of lines, then builds the form.
    void Construct(const QString& argumentsText);
    // The lines of a text: "\r\n", "\n" or "\r" separate them; a final line break adds no line.
    static QStringList SplitLines(const QString& text);

    TtqShellAdvanced* ShellServices() const { return m_shellServices; }
    int NodeID() const { return m_nodeId; }
    bool Embedded() const { return m_embedded; }
    const QString& Keyfield() const { return m_keyfield; }
    const QStringList& Arguments() const { return m_arguments; }
    const TMemIniFile& ArgumentsIni() const { return m_argumentsIni; }

    void ShowModule(QWidget* panel, const QString& keyfield) override;
    TtqBarManager* GetBarManager() override;
    void SetNodeID(int id) override;
    int GetNodeID() const override;
    TtqPopupMenu* GetPopupMenu() override;
    void SetModuleVisible(bool visible) override;
    void RefreshModule() override;
    QStringList& GetArguments() override;
    void SetArguments(const QStringList& lines) override;
    bool ReleaseModule() override;
    bool CanLeave() override;
    TKeyHandler GetKeyHandler() override;

protected:
    virtual void FormCreate();
    // The form's own key handler; true when it used the key.
    virtual bool FormKeyDown(QKeyEvent* event);

private:
    TtqShellAdvanced* m_shellServices = nullptr;
    int m_nodeId = 0;
    bool m_embedded = false;
    QString m_keyfield;
    QStringList m_arguments;
    TMemIniFile m_argumentsIni;
};
