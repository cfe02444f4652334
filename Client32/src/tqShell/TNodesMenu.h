#pragma once

#include <QHash>
#include <QObject>

class QAction;
class QMenu;
class TNodeTreeModel;

// Fills the "&Nodes" menu from the node table: a submenu for every node that is some node's
// parent, a command for every other node, each under its parent's submenu. Items made for
// earlier tables stay and are only shown again, so menus opened elsewhere keep working.
class TNodesMenu : public QObject
{
    Q_OBJECT

public:
    TNodesMenu(QMenu* holder, const TNodeTreeModel* nodes);

    void Rebuild();
    // The command or submenu of a node, or nullptr.
    QAction* ActionOf(int uniqueId) const { return m_actions.value(uniqueId); }

signals:
    // A command was chosen.
    void NodeChosen(int uniqueId);

private:
    QMenu* MenuFor(int parentId) const;
    QAction* Submenu(int uniqueId, const QString& caption, int parentId);
    QAction* Command(int uniqueId, const QString& caption, int parentId);

    QMenu* m_holder;
    const TNodeTreeModel* m_nodes;
    QHash<int, QAction*> m_actions;  // UniqueID -> command or submenu action
};
