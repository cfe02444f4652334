/*
 * Builds a read-only QStandardItemModel tree from the bound data source's rows and rebuilds it
 * from scratch whenever the source changes. ReadRows copies each row's id, parent and description.
 * Rebuild picks the top groups, walks down from them with TGroupTree, and places each group once
 * under its parent's item; groups left over are then placed as the heads of their own walks. Each
 * item carries its group id in kGroupIdRole, which GroupId and IndexOfGroup read back. Pick emits
 * groupPicked on a double-click or Enter.
 */
#include "TSecGroupTree.h"

#include "TClientDataSet.h"
#include "TDataSource.h"
#include "TGroupTree.h"

#include <QHash>
#include <QKeyEvent>
#include <QSet>
#include <QStandardItemModel>

using namespace Qt::StringLiterals;

TSecGroupTree::TSecGroupTree(TDataSource* source, QWidget* parent)
    : QTreeView(parent)
    , m_source(source)
    , m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QAbstractItemView::doubleClicked, this, &TSecGroupTree::Pick);
    if (source) {
        // Any reset, layout change, insert, remove or edit in the source rebuilds the whole tree,
        // and clearing the model loses the current index and selection.
        connect(source, &QAbstractItemModel::modelReset, this, &TSecGroupTree::Rebuild);
        connect(source, &QAbstractItemModel::layoutChanged, this, &TSecGroupTree::Rebuild);
        connect(source, &QAbstractItemModel::rowsInserted, this, &TSecGroupTree::Rebuild);
        connect(source, &QAbstractItemModel::rowsRemoved, this, &TSecGroupTree::Rebuild);
        connect(source, &QAbstractItemModel::dataChanged, this, &TSecGroupTree::Rebuild);
    }
    Rebuild();
}

int TSecGroupTree::GroupId(const QModelIndex& index)
{
    const QVariant id = index.data(kGroupIdRole);
    // Any index without the role gives -1, including an invalid index.
    return id.isValid() ? id.toInt() : -1;
}

QModelIndex TSecGroupTree::IndexOfGroup(int groupId) const
{
    const QModelIndexList found =
        m_model->match(m_model->index(0, 0), kGroupIdRole, groupId, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.first();
}

QList<TSecGroupTree::TGroupRow> TSecGroupTree::ReadRows() const
{
    QList<TGroupRow> rows;
    if (!m_source)
        return rows;
    // Columns are found by name. Without GROUP_ID the list is empty; without PARENT_ID every group
    // gets kRootValue as its parent; without DESCRIPT every text is blank.
    const int idColumn = m_source->columnOf(u"GROUP_ID"_s);
    const int parentColumn = m_source->columnOf(u"PARENT_ID"_s);
    const int textColumn = m_source->columnOf(u"DESCRIPT"_s);
    if (idColumn < 0)
        return rows;
    for (int row = 0; row < m_source->rowCount(); ++row) {
        // EditRole gives the stored value, and a null parent becomes kRootValue.
        const QVariant parent = parentColumn < 0 ? QVariant() : m_source->index(row, parentColumn).data(Qt::EditRole);
        rows.append({m_source->index(row, idColumn).data(Qt::EditRole).toInt(),
                     parent.isNull() ? kRootValue : parent.toInt(),
                     textColumn < 0 ? QString() : m_source->index(row, textColumn).data().toString()});
    }
    return rows;
}

void TSecGroupTree::Rebuild()
{
    m_model->clear();
    m_model->setHorizontalHeaderLabels({u"DESCRIPT"_s});
    const QList<TGroupRow> rows = ReadRows();
    QHash<int, qsizetype> rowOf;
    TGroupTree links;
    // rowOf maps each id to its position in rows; with duplicate ids the later row wins.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        rowOf.insert(rows[i].id, i);
        links.AddGroup(rows[i].id, rows[i].parent);
    }
    QList<int> tops;
    for (const TGroupRow& row : rows) {
        // Example: rows 1 (parent 255), 2 (parent 1) and 3 (parent 3), with no row 255. Groups 1
        // and 3 are tops and group 2 is not.
        if (!rowOf.contains(row.parent) || row.parent == row.id)
            tops.append(row.id);
    }
    QHash<int, QStandardItem*> placed;
    const auto place = [&](const QList<int>& starts) {
        for (int id : links.Walk(starts)) {
            // A walk can reach a group already placed by an earlier walk, so each id is placed
            // only once.
            if (placed.contains(id))
                continue;
            const TGroupRow& row = rows[rowOf.value(id)];
            auto* item = new QStandardItem(row.description);
            item->setData(id, kGroupIdRole);
            item->setEditable(false);
            // A start always goes to the root. Any other group hangs under its parent's placed
            // item, or under the root if that parent has not been placed yet.
            QStandardItem* parentItem = starts.contains(id) ? nullptr : placed.value(row.parent);
            (parentItem ? parentItem : m_model->invisibleRootItem())->appendRow(item);
            placed.insert(id, item);
        }
    };
    place(tops);
    // Groups of a cycle reach no top group: the first of them in list order heads its cycle.
    for (const TGroupRow& row : rows) {
        if (!placed.contains(row.id))
            place({row.id});
    }
    // The tree is fully expanded again after every rebuild.
    expandAll();
}

void TSecGroupTree::Pick(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    emit groupPicked(GroupId(index), index.data().toString());
    // The window is hidden only when it is a popup distinct from the tree itself. A tree that is
    // its own top-level window stays open.
    if (window() != this && window()->windowType() == Qt::Popup)
        window()->hide();
}

void TSecGroupTree::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter pick the current group and are not passed on to QTreeView; every other key
    // is.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Pick(currentIndex());
        return;
    }
    QTreeView::keyPressEvent(event);
}
