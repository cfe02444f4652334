#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QList>

#include <functional>

// One row of the node table.
struct TNodeRow
{
    int UniqueID = 0;
    QString NodeName;
    int NodeParent = 0;
    int NodeImageIndex = 0;
    int Toolbar = 0;
    int IRmsInterface = 0;
    QString FormClass;
    bool Initialized = false;
    QString Keyfield;
    int ImageIndex = 0;
    QString FormArguments;
};

// The shell's node table ("RidiDuva") shown as a tree: rows keep the order they were appended
// in; a row hangs under the row whose UniqueID is its NodeParent, at top level when NodeParent
// is 0 or names no row. Rows can be dragged (as their UniqueID) onto the side bar.
class TNodeTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    static constexpr int UniqueIDRole = Qt::UserRole + 1;
    static const QString MimeType;

    using TImageProvider = std::function<QIcon(int imageIndex)>;

    explicit TNodeTreeModel(QObject* parent = nullptr);

    void SetImageProvider(TImageProvider provider) { m_images = std::move(provider); }

    // The table, in append order.
    int NodeCount() const { return int(m_rows.size()); }
    const TNodeRow& NodeAt(int tableRow) const { return m_rows.at(tableRow); }
    // The table row of a UniqueID, or -1.
    int TableRowOf(int uniqueId) const { return m_rowOfId.value(uniqueId, -1); }
    const TNodeRow* Node(int uniqueId) const;
    // The first table row with that parent and exactly that key (case-sensitive), or -1.
    int FindKey(const QString& keyfield, int parent) const;
    // Appends a row; a UniqueID of -1 takes the next free number. Returns the UniqueID, or 0 when
    // the UniqueID is not positive or already used.
    int Append(TNodeRow row);
    void Remove(int uniqueId);
    void Clear();

    QModelIndex IndexOf(int uniqueId) const;
    static int UniqueIdOf(const QModelIndex& index);
    // The UniqueIDs carried by dragged node data.
    static QList<int> UniqueIdsOf(const QMimeData* data);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    // The parent UniqueID a row is shown under (0 for top level).
    int ShownParentOf(const TNodeRow& row) const;
    void Rebuild();

    QList<TNodeRow> m_rows;
    QHash<int, int> m_rowOfId;          // UniqueID -> table row
    QHash<int, int> m_parentOf;         // UniqueID -> UniqueID of the row it is shown under, 0 at top
    QHash<int, QList<int>> m_children;  // shown parent UniqueID -> child UniqueIDs in table order
    TImageProvider m_images;
};
