#pragma once

#include <QString>

class QProgressBar;
struct TNodeRecord;

// The shell services modules call on the main window. One instance serves the process; the
// main window registers itself while it builds its nodes.
class TtqShellAdvanced
{
public:
    virtual ~TtqShellAdvanced();

    // Selects the node with that Keyfield under that parent and activates it; true if found.
    virtual bool LocateNode(const QString& keyfield, int parentId) = 0;
    // Releases the node's module and deletes the node; nothing when it is not found.
    virtual void RemoveNode(const QString& keyfield, int parentId) = 0;
    virtual void GoToParent() = 0;
    // Appends a node and returns its UniqueID, or 0 when checking and an equal node exists.
    virtual int AddNode(const TNodeRecord& record, bool checkDuplicates) = 0;
    virtual bool NodeExists(const TNodeRecord& record) const = 0;
    virtual void BeginUpdateKeep() = 0;
    virtual void EndUpdateRestore() = 0;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void SetStatusText(const QString& text) = 0;
    virtual void ShowFileAndViewMenus(bool visible) = 0;
    virtual void ShowFileMenu(bool visible) = 0;
    virtual void ShowViewMenu(bool visible) = 0;
    virtual void ShowSideBar(bool visible) = 0;
    virtual void ShowTreeView(bool visible) = 0;
    virtual void ShowNodesMenu(bool visible) = 0;
    virtual QProgressBar* GetProgressBar() = 0;
    // Closes the main window; with force the modules are not asked first.
    virtual void CloseShell(bool force) = 0;

    // The registered instance, or nullptr.
    static TtqShellAdvanced* Instance();
    // nullptr unregisters; an instance unregisters itself when destroyed.
    static void Register(TtqShellAdvanced* services);
};
