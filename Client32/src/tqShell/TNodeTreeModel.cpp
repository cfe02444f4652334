/*
 * Keeps the nodes in a flat list in append order, plus three derived hashes that Rebuild
 * recomputes after every change. The hashes map each id to its list row, id to its shown parent,
 * and parent to children. Each index carries the node's UniqueID as its internal id, and parent id
 * 0 stands for the invisible root. Appends that only add a leaf use row insertion. Anything that
 * can reshape the tree uses a full model reset.
 */
#include "TNodeTreeModel.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include <algorithm>

using namespace Qt::StringLiterals;

const QString TNodeTreeModel::MimeType = u"application/x-lvx-shell-node"_s;

TNodeTreeModel::TNodeTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
{
}

const TNodeRow* TNodeTreeModel::Node(int uniqueId) const
{
    const int row = TableRowOf(uniqueId);
    // Node returns a pointer into m_rows, which stays valid only until the next Append, Remove or
    // Clear.
    return row < 0 ? nullptr : &m_rows.at(row);
}

int TNodeTreeModel::FindKey(const QString& keyfield, int parent) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).NodeParent == parent && m_rows.at(row).Keyfield == keyfield)
            return row;
    }
    return -1;
}

int TNodeTreeModel::Append(TNodeRow row)
{
    // Example: with ids 3 and 7 in the table, -1 becomes 8; in an empty table it becomes 1.
    if (row.UniqueID == -1) {
        const auto highest = std::max_element(m_rows.cbegin(), m_rows.cend(), [](const TNodeRow& a, const TNodeRow& b) {
            return a.UniqueID < b.UniqueID;
        });
        row.UniqueID = highest == m_rows.cend() ? 1 : highest->UniqueID + 1;
    }
    // Because ids must be positive, 0 is never a node id and can stand for the root throughout.
    if (row.UniqueID <= 0 || m_rowOfId.contains(row.UniqueID))
        return 0;
    // A row that earlier rows named as their parent adopts them: the tree changes shape.
    const bool adopts = std::any_of(m_rows.cbegin(), m_rows.cend(), [&](const TNodeRow& r) {
        return r.NodeParent == row.UniqueID;
    });
    // A reset is used here because existing rows move under the new one, which row insertion
    // cannot express.
    if (adopts) {
        beginResetModel();
        m_rows << row;
        Rebuild();
        endResetModel();
        return row.UniqueID;
    }
    // The position is taken before the append. The new row is last in table order, so it also ends
    // up last among its shown parent's children; parent 0 gives an invalid index, meaning the
    // root.
    const int shownParent = ShownParentOf(row);
    const int position = int(m_children.value(shownParent).size());
    beginInsertRows(IndexOf(shownParent), position, position);
    m_rows << row;
    Rebuild();
    endInsertRows();
    return row.UniqueID;
}

void TNodeTreeModel::Remove(int uniqueId)
{
    const int row = TableRowOf(uniqueId);
    if (row < 0)
        return;
    // Children of a removed row move to the top level, so the shape of the tree may change.
    beginResetModel();
    m_rows.removeAt(row);
    Rebuild();
    endResetModel();
}

void TNodeTreeModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    Rebuild();
    endResetModel();
}

int TNodeTreeModel::ShownParentOf(const TNodeRow& row) const
{
    // A row naming itself or an unknown id as its parent is shown at the top level.
    return row.NodeParent != row.UniqueID && m_rowOfId.contains(row.NodeParent) ? row.NodeParent : 0;
}

void TNodeTreeModel::Rebuild()
{
    // m_rowOfId must be complete before ShownParentOf runs, because ShownParentOf checks parents
    // against it.
    m_rowOfId.clear();
    m_parentOf.clear();
    m_children.clear();
    for (int row = 0; row < m_rows.size(); ++row)
        m_rowOfId.insert(m_rows.at(row).UniqueID, row);
    for (const TNodeRow& row : std::as_const(m_rows))
        m_parentOf.insert(row.UniqueID, ShownParentOf(row));
    // Rows on a parent cycle would hang in the air: they are shown at the top level instead.
    for (const TNodeRow& row : std::as_const(m_rows)) {
        // The walk follows the rows' own NodeParent links. Example: A under B and B under A both
        // go to the top level. A row C under A also goes there, because its walk runs into that
        // loop.
        QList<int> seen{row.UniqueID};
        for (int up = ShownParentOf(row); up != 0; up = ShownParentOf(*Node(up))) {
            if (seen.contains(up)) {
                m_parentOf[row.UniqueID] = 0;
                break;
            }
            seen << up;
        }
    }
    // Children are collected in table order, so a row's position under its parent follows the
    // append order.
    for (const TNodeRow& row : std::as_const(m_rows))
        m_children[m_parentOf.value(row.UniqueID)] << row.UniqueID;
}

QModelIndex TNodeTreeModel::IndexOf(int uniqueId) const
{
    if (uniqueId == 0 || !m_rowOfId.contains(uniqueId))
        return {};
    // The index row is the node's position in its shown parent's child list.
    const qsizetype position = m_children.value(m_parentOf.value(uniqueId)).indexOf(uniqueId);
    return createIndex(int(position), 0, quintptr(uniqueId));
}

int TNodeTreeModel::UniqueIdOf(const QModelIndex& index)
{
    // An invalid index yields 0, the root id used as the top-level key in m_children and
    // m_parentOf.
    return index.isValid() ? int(index.internalId()) : 0;
}

QList<int> TNodeTreeModel::UniqueIdsOf(const QMimeData* data)
{
    QList<int> ids;
    if (!data || !data->hasFormat(MimeType))
        return ids;
    QDataStream stream(data->data(MimeType));
    stream >> ids;
    // Truncated or malformed drag data gives an empty list rather than partial ids.
    return stream.status() == QDataStream::Ok ? ids : QList<int>();
}

QModelIndex TNodeTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // An index from another model cannot be looked up here, so it yields an invalid index.
    if (column != 0 || row < 0 || (parent.isValid() && parent.model() != this))
        return {};
    const QList<int> children = m_children.value(UniqueIdOf(parent));
    return row < children.size() ? createIndex(row, 0, quintptr(children.at(row))) : QModelIndex();
}

QModelIndex TNodeTreeModel::parent(const QModelIndex& child) const
{
    // A top-level node's shown parent is 0, and IndexOf(0) is invalid, which the view reads as the
    // root.
    return IndexOf(m_parentOf.value(UniqueIdOf(child)));
}

int TNodeTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(m_children.value(UniqueIdOf(parent)).size());
}

int TNodeTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TNodeTreeModel::data(const QModelIndex& index, int role) const
{
    const TNodeRow* row = Node(UniqueIdOf(index));
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return row->NodeName;
    case Qt::DecorationRole:
        // The icon is looked up by ImageIndex, not NodeImageIndex, and there is no icon without a
        // provider.
        return m_images ? QVariant(m_images(row->ImageIndex)) : QVariant();
    case UniqueIDRole:
        return row->UniqueID;
    default:
        return {};
    }
}

QVariant TNodeTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return u"NodeName"_s;
    return {};
}

Qt::ItemFlags TNodeTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList TNodeTreeModel::mimeTypes() const
{
    return {MimeType};
}

QMimeData* TNodeTreeModel::mimeData(const QModelIndexList& indexes) const
{
    QList<int> ids;
    for (const QModelIndex& index : indexes) {
        // Each node appears once even when the view passes several indexes for it.
        if (index.isValid() && !ids.contains(UniqueIdOf(index)))
            ids << UniqueIdOf(index);
    }
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << ids;
    auto* data = new QMimeData;
    data->setData(MimeType, bytes);
    return data;
}

Qt::DropActions TNodeTreeModel::supportedDragActions() const
{
    return Qt::CopyAction;
}
