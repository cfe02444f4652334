/*
 * Presents the logic's shown rows and columns to a Qt view and forwards edits of new-value cells
 * back to the logic.
 */
#include "TReconcileFieldModel.h"

TReconcileFieldModel::TReconcileFieldModel(TReconcileErrorLogic* logic)
    : QAbstractTableModel(logic)
    , m_logic(logic)
{
    m_shown = m_logic->shownRows();
}

void TReconcileFieldModel::refill()
{
    // A full reset, because an action or filter change can alter both which rows exist and what
    // every cell says.
    beginResetModel();
    m_shown = m_logic->shownRows();
    endResetModel();
}

int TReconcileFieldModel::rowCount(const QModelIndex& parent) const
{
    // There is never less than one row, so the "<No Records>" placeholder always has a place.
    return parent.isValid() ? 0 : std::max(1, int(m_shown.size()));
}

int TReconcileFieldModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_logic->columns().size());
}

QVariant TReconcileFieldModel::data(const QModelIndex& index, int role) const
{
    // EditRole returns the same text, so an editor opens with what the cell shows.
    if (!index.isValid() || !checkIndex(index) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    if (m_shown.isEmpty())
        return index.column() == 0 ? QVariant(QStringLiteral("<No Records>")) : QVariant(QString());
    // m_shown maps the grid row to the field row in the logic.
    return m_logic->cellText(m_shown[index.row()], m_logic->columns()[index.column()]);
}

QVariant TReconcileFieldModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    // value() gives an empty title for a section out of range.
    return m_logic->columnTitles().value(section);
}

Qt::ItemFlags TReconcileFieldModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !checkIndex(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // A cell is editable only in the new-value column, only under Correct on a non-delete, and
    // never on the placeholder row. columnIndex gives -1 when the column is absent, which no valid
    // column matches.
    if (m_logic->canEdit() && hasRecords() && index.column() == m_logic->columnIndex(TReconcileErrorLogic::NewValueColumn))
        result |= Qt::ItemIsEditable;
    return result;
}

bool TReconcileFieldModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // Refused cells already returned false through flags. Only this cell is reported changed,
    // since an edit does not alter which rows pass the filters.
    m_logic->setEditedValue(m_shown[index.row()], value.toString());
    emit dataChanged(index, index);
    return true;
}
