/*
 * Builds a menu tree from the node table each time Rebuild runs. Every action made so far is
 * hidden first. Each row then gets either a submenu (when some row names it as parent) or a
 * command, reused by UniqueID or created under its parent's menu, and is renamed and shown.
 * m_actions maps UniqueID to action and is shared by MenuFor, Submenu and Command. Rows are placed
 * in table order, so a parent must already have an action for its children to land inside it.
 */
#include "TNodesMenu.h"

#include "TNodeTreeModel.h"

#include <QMenu>
#include <QSet>

TNodesMenu::TNodesMenu(QMenu* holder, const TNodeTreeModel* nodes)
    : QObject(holder)
    , m_holder(holder)
    , m_nodes(nodes)
{
}

void TNodesMenu::Rebuild()
{
    // Hiding instead of deleting keeps the actions of nodes no longer in the table, and their
    // ActionOf pointers, alive.
    for (QAction* action : std::as_const(m_actions))
        action->setVisible(false);
    // Collects every referenced parent id. For rows {1, parent 0} and {2, parent 1} this gives {0,
    // 1}: node 1 becomes a submenu and node 2 a command.
    QSet<int> parents;
    for (int row = 0; row < m_nodes->NodeCount(); ++row)
        parents.insert(m_nodes->NodeAt(row).NodeParent);
    for (int row = 0; row < m_nodes->NodeCount(); ++row) {
        const TNodeRow& node = m_nodes->NodeAt(row);
        QAction* action = parents.contains(node.UniqueID) ? Submenu(node.UniqueID, node.NodeName, node.NodeParent)
                                                          : Command(node.UniqueID, node.NodeName, node.NodeParent);
        // A reused action keeps its old caption unless it is set again here, so renamed nodes show
        // their new name.
        action->setText(node.NodeName);
        action->setVisible(true);
    }
}

QMenu* TNodesMenu::MenuFor(int parentId) const
{
    QAction* parent = m_actions.value(parentId);
    // Falls back to the holder when the parent has no action yet, or when it is a command without
    // a menu, as for parent 0.
    return parent && parent->menu() ? parent->menu() : m_holder;
}

QAction* TNodesMenu::Submenu(int uniqueId, const QString& caption, int parentId)
{
    QAction* existing = m_actions.value(uniqueId);
    if (existing && existing->menu())
        return existing;
    // A node that was a command and now has children loses its command action, and a submenu takes
    // its place. A submenu whose children are gone stays a submenu, because Command returns any
    // existing action.
    if (existing) {
        m_actions.remove(uniqueId);
        delete existing;
    }
    // An action that already exists keeps the menu it was first added to, even when the node's
    // parent has changed.
    QMenu* menu = MenuFor(parentId)->addMenu(caption);
    menu->setObjectName(QStringLiteral("mnuNode%1").arg(uniqueId));
    menu->menuAction()->setData(uniqueId);
    m_actions.insert(uniqueId, menu->menuAction());
    return menu->menuAction();
}

QAction* TNodesMenu::Command(int uniqueId, const QString& caption, int parentId)
{
    if (QAction* existing = m_actions.value(uniqueId))
        return existing;
    QAction* action = MenuFor(parentId)->addAction(caption);
    action->setObjectName(QStringLiteral("actNode%1").arg(uniqueId));
    action->setData(uniqueId);
    // The id is captured by value, so each command reports its own node.
    connect(action, &QAction::triggered, this, [this, uniqueId] { emit NodeChosen(uniqueId); });
    m_actions.insert(uniqueId, action);
    return action;
}
