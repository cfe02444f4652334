#pragma once

#include "TReconcileErrorLogic.h"

#include <QAbstractTableModel>

// The field grid of the update-error dialog as a table model over its logic: the columns the
// update kind calls for, one row per shown field row or the single row "<No Records>"; the
// new-value cells are editable while Correct is selected.
class TReconcileFieldModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TReconcileFieldModel(TReconcileErrorLogic* logic);

    void refill();
    bool hasRecords() const { return !m_shown.isEmpty(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    TReconcileErrorLogic* m_logic;
    QList<int> m_shown;
};
