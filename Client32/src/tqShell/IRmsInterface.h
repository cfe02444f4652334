#pragma once

#include <QStringList>

#include <functional>

class QKeyEvent;
class QWidget;
class TtqBarManager;
class TtqPopupMenu;

// What the shell calls on a module. The key handler returns true when it used the key,
// which then goes no further.
using TKeyHandler = std::function<bool(QKeyEvent* event)>;

class IRmsInterface
{
public:
    virtual ~IRmsInterface() = default;

    virtual void ShowModule(QWidget* panel, const QString& keyfield) = 0;
    virtual TtqBarManager* GetBarManager() = 0;
    virtual void SetNodeID(int id) = 0;
    virtual int GetNodeID() const = 0;
    virtual TtqPopupMenu* GetPopupMenu() = 0;
    virtual void SetModuleVisible(bool visible) = 0;
    virtual void RefreshModule() = 0;
    virtual QStringList& GetArguments() = 0;
    virtual void SetArguments(const QStringList& lines) = 0;
    // True when the module agrees to go (its node is removed or the main window closes).
    virtual bool ReleaseModule() = 0;
    // Asked before the user leaves the module; a module with unsaved changes asks the user here.
    virtual bool CanLeave() = 0;
    virtual TKeyHandler GetKeyHandler() = 0;
};
