/*
 * Finds the security groups under a set of start groups. AddGroup records parent-child links in
 * order, ChildrenOf scans them all for one parent, and Walk runs breadth first from the start
 * groups, taking each group once. SqlList turns the result into an SQL list.
 */
#include "TGroupTree.h"

#include <QQueue>
#include <QSet>

using namespace Qt::StringLiterals;

void TGroupTree::AddGroup(int groupId, int parentId)
{
    // Duplicate links are kept; Walk skips a child it has already taken.
    m_links.append({parentId, groupId});
}

QList<int> TGroupTree::ChildrenOf(int groupId) const
{
    QList<int> children;
    for (const auto& [parent, child] : m_links) {
        if (parent == groupId)
            children.append(child);
    }
    return children;
}

// ChildrenOf scans every link for each dequeued group, so the time grows with groups times links.
QList<int> TGroupTree::Walk(const QList<int>& startGroups) const
{
    QList<int> collected;
    QSet<int> seen;
    QQueue<int> queue;
    // Marking a group as seen when it is queued keeps repeats and cycles from being queued again.
    const auto visit = [&](int group) {
        if (seen.contains(group))
            return;
        seen.insert(group);
        collected.append(group);
        queue.enqueue(group);
    };
    for (int group : startGroups)
        visit(group);
    while (!queue.isEmpty()) {
        for (int child : ChildrenOf(queue.dequeue()))
            visit(child);
    }
    return collected;
}

QString TGroupTree::SqlList(const QList<int>& groups)
{
    if (groups.isEmpty())
        return u"( -1 )"_s;
    QStringList texts;
    texts.reserve(groups.size());
    for (int group : groups)
        texts.append(QString::number(group));
    // For example 3, 5 and 7 give "( 3 ,5 ,7 )".
    return u"( "_s + texts.join(u" ,"_s) + u" )"_s;
}
