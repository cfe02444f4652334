/*
 * A selection model whose selection always equals the current index. Every select call is
 * redirected to the current node. A move can be vetoed by the TCanChange callback.
 */
#include "TNodeSelectionModel.h"

TNodeSelectionModel::TNodeSelectionModel(QAbstractItemModel* model, QObject* parent)
    : QItemSelectionModel(model, parent)
{
}

void TNodeSelectionModel::setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags)
{
    // The callback is asked only for a real move, and an unset callback allows every move.
    if (index != currentIndex() && m_canChange && !m_canChange(index))
        return;
    // The caller's command is ignored. NoUpdate plus SelectCurrent keeps exactly the current node
    // selected.
    QItemSelectionModel::setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    SelectCurrent();
}

// Whatever the view asks to select, the selection is reset to the current node alone.
void TNodeSelectionModel::select(const QModelIndex&, QItemSelectionModel::SelectionFlags)
{
    SelectCurrent();
}

void TNodeSelectionModel::select(const QItemSelection&, QItemSelectionModel::SelectionFlags)
{
    SelectCurrent();
}

void TNodeSelectionModel::SelectCurrent()
{
    const QModelIndex current = currentIndex();
    if (current.isValid())
        QItemSelectionModel::select(QItemSelection(current, current), QItemSelectionModel::ClearAndSelect);
    else
        QItemSelectionModel::select(QItemSelection(), QItemSelectionModel::Clear);
}
