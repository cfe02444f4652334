#pragma once

#include <QItemSelectionModel>

#include <functional>

// The selection of the navigation tree: one node, always the current one, and a change of the
// current node can be refused before it happens (the active module may not want to be left).
class TNodeSelectionModel : public QItemSelectionModel
{
    Q_OBJECT

public:
    // Asked before the current node moves to another one; false keeps it where it is.
    using TCanChange = std::function<bool(const QModelIndex& target)>;

    explicit TNodeSelectionModel(QAbstractItemModel* model, QObject* parent = nullptr);

    void SetCanChange(TCanChange canChange) { m_canChange = std::move(canChange); }

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;

private:
    void SelectCurrent();

    TCanChange m_canChange;
};
