#pragma once

#include <QPointer>
#include <QTreeView>

class QStandardItemModel;
class TDataSource;

// The read-only tree of the security groups (GROUP_ID, PARENT_ID, one column DESCRIPT) that
// forms use as the drop-down of a "Security Group" field. It follows the data source it is bound
// to. Groups under the root value 255 are top level; so are groups whose parent is empty or not in
// the list, and one group of a damaged cycle, so that every group appears exactly once.
// Double-click or Enter picks the current group and closes the drop-down window holding the tree.
class TSecGroupTree : public QTreeView
{
    Q_OBJECT

public:
    static constexpr int kRootValue = 255;
    static constexpr int kGroupIdRole = Qt::UserRole + 1;

    explicit TSecGroupTree(TDataSource* source, QWidget* parent = nullptr);

    // The group of an index, or -1.
    static int GroupId(const QModelIndex& index);
    QModelIndex IndexOfGroup(int groupId) const;

signals:
    void groupPicked(int groupId, const QString& description);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct TGroupRow
    {
        int id;
        int parent;
        QString description;
    };
    QList<TGroupRow> ReadRows() const;
    void Rebuild();
    void Pick(const QModelIndex& index);

    QPointer<TDataSource> m_source;
    QStandardItemModel* m_model;
};
