#pragma once

#include <QList>
#include <utility>
#include <QString>

// The security groups below a set of start groups. Children are kept in the order they were
// added; the walk is breadth first and takes every group once, so a tree damaged into a cycle
// still ends.
class TGroupTree
{
public:
    void AddGroup(int groupId, int parentId);

    // The start groups (each once, in the given order), then their descendants level by level.
    QList<int> Walk(const QList<int>& startGroups) const;

    // A group list for an SQL "IN": "( 3 ,5 ,7 )"; "( -1 )" when there is no group, which keeps
    // every filtered list empty and the statement valid.
    static QString SqlList(const QList<int>& groups);

private:
    QList<int> ChildrenOf(int groupId) const;

    QList<std::pair<int, int>> m_links; // (parent, child) in the order added
};
