/*
 * Presents a TClientDataSet to Qt views as a flat table model. The dataset's view signals are
 * forwarded as the model's paired begin/end notifications, and the columns are the dataset's
 * visible fields, kept in m_columns. Reads go through the dataset's per-row value and display-text
 * calls. Writes go through setData: it positions the dataset, calls Edit, sets the field and, with
 * AutoPost, posts. Failures of an edit or of a packet fetch are logged, shown as a warning and
 * emitted as editFailed. The dataset is held by a QPointer, and its destroyed signal resets the
 * model to empty.
 */
#include "TDataSource.h"

#include "ELvxError.h"
#include "Logging.h"
#include "TClientDataSet.h"
#include "TDaySerial.h"
#include "TDialogs.h"
#include "TField.h"

TDataSource::TDataSource(QObject* parent)
    : QAbstractTableModel(parent)
{
}

TDataSource::~TDataSource() = default;

void TDataSource::setDataSet(TClientDataSet* dataSet)
{
    // Setting the same dataset again returns here, so it causes no reset and no duplicate
    // connections.
    if (dataSet == m_dataSet)
        return;
    beginResetModel();
    // Every connection from the old dataset to this model is dropped first; otherwise both
    // datasets would keep driving the model.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    connectDataSet();
    rebuildColumns();
    endResetModel();
    // Views learn the new cursor position after the reset; this is -1 when there is no active
    // dataset.
    emit currentRowChanged(currentRow());
}

void TDataSource::connectDataSet()
{
    TClientDataSet* ds = m_dataSet.data();
    if (!ds)
        return;
    connect(ds, &TClientDataSet::viewAboutToBeReset, this, &TDataSource::onAboutToReset);
    connect(ds, &TClientDataSet::viewReset, this, &TDataSource::onReset);
    // A layout change that arrives between viewAboutToBeReset and viewReset is ignored through
    // m_resetting, because onReset rebuilds the columns anyway.
    connect(ds, &TClientDataSet::fieldLayoutChanged, this, &TDataSource::onLayoutChanged);
    // Each about-to signal opens a begin call that the matching done signal closes, so the dataset
    // must always send the two as a pair.
    connect(ds, &TClientDataSet::rowsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(ds, &TClientDataSet::rowsInserted, this, [this] { endInsertRows(); });
    connect(ds, &TClientDataSet::rowsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
    connect(ds, &TClientDataSet::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(ds, &TClientDataSet::rowAboutToBeMoved, this, &TDataSource::onAboutToMove);
    connect(ds, &TClientDataSet::rowMoved, this, [this] { endMoveRows(); });
    connect(ds, &TClientDataSet::rowChanged, this, &TDataSource::onRowChanged);
    connect(ds, &TClientDataSet::currentRowChanged, this, &TDataSource::currentRowChanged);
    connect(ds, &TClientDataSet::stateChanged, this, &TDataSource::stateChanged);
    connect(ds, &QObject::destroyed, this, &TDataSource::onDataSetDestroyed);
}

void TDataSource::rebuildColumns()
{
    m_columns.clear();
    if (!m_dataSet)
        return;
    // Hidden fields get no column, so a column number is not the field's Index; use fieldAt or
    // columnOf to translate.
    for (TField* field : m_dataSet->Fields()) {
        if (field->Visible())
            m_columns.append(field);
    }
}

void TDataSource::onAboutToReset()
{
    // The flag stops onLayoutChanged from nesting its own reset inside this open one.
    m_resetting = true;
    beginResetModel();
}

void TDataSource::onReset()
{
    rebuildColumns();
    m_resetting = false;
    endResetModel();
}

void TDataSource::onLayoutChanged()
{
    if (m_resetting)
        return;
    beginResetModel();
    rebuildColumns();
    endResetModel();
}

void TDataSource::onRowChanged(int row)
{
    // Out-of-range rows are ignored, and with no visible columns there is no cell range to report.
    if (row >= 0 && row < rowCount() && !m_columns.isEmpty())
        emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

// For example, moving row 2 to 5 passes destination 6, while moving row 5 to 2 passes 2.
void TDataSource::onAboutToMove(int from, int to)
{
    // Qt counts the destination before the move: moving down lands before the row after `to`.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
}

void TDataSource::onDataSetDestroyed()
{
    // The column list holds field pointers that die with the dataset, so it is emptied inside a
    // reset.
    beginResetModel();
    m_dataSet = nullptr;
    m_columns.clear();
    endResetModel();
}

TDataSetState TDataSource::State() const
{
    return m_dataSet ? m_dataSet->State() : dsInactive;
}

int TDataSource::columnOf(const QString& fieldName) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        // The first name that matches, ignoring case, wins; a hidden or unknown field gives -1.
        if (m_columns[i]->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TDataSource::currentRow() const
{
    // RecNo is 1-based and model rows are 0-based: RecNo 3 is row 2.
    return m_dataSet && m_dataSet->Active() ? m_dataSet->RecNo() - 1 : -1;
}

int TDataSource::rowCount(const QModelIndex& parent) const
{
    // Only the root has rows, and an inactive dataset shows none.
    if (parent.isValid() || !m_dataSet || !m_dataSet->Active())
        return 0;
    return m_dataSet->RecordCount();
}

int TDataSource::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TDataSource::editValue(int row, const TField* field) const
{
    const QVariant value = m_dataSet->ValueAt(row, field);
    // A null value stays an invalid QVariant so editors start empty; day serials become Qt date
    // and time types only for the date, time and date-time types.
    if (!value.isValid())
        return {};
    switch (field->DataType()) {
    case ftDate:
        return TDaySerial::toDate(value.toDouble());
    case ftTime:
        return TDaySerial::toTime(value.toDouble());
    case ftDateTime:
        return TDaySerial::toDateTime(value.toDouble());
    default:
        return value;
    }
}

QVariant TDataSource::data(const QModelIndex& index, int role) const
{
    // checkIndex keeps row and column within rowCount and columnCount, so the m_columns lookup
    // below stays in range.
    if (!index.isValid() || !checkIndex(index) || !m_dataSet)
        return {};
    const TField* field = m_columns[index.column()];
    try {
        switch (role) {
        case Qt::DisplayRole:
            return m_dataSet->DisplayTextAt(index.row(), field);
        case Qt::EditRole:
            return editValue(index.row(), field);
        case Qt::TextAlignmentRole: {
            const TValueKind kind = valueKindOf(field->DataType());
            // Integer and float values, and every aggregate field whatever its type, are
            // right-aligned; everything else is left-aligned.
            const bool right = kind == TValueKind::Integer || kind == TValueKind::Float || field->FieldKind() == fkAggregate;
            return QVariant::fromValue(Qt::Alignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
        }
        default:
            return {};
        }
    } catch (const std::exception& error) {
        // A calculation or lookup that fails must not break the painting of the grid.
        LogException(this, error);
        return {};
    }
}

QVariant TDataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    // value() gives nullptr for an unknown section, which yields an empty header.
    const TField* field = m_columns.value(section);
    return field ? QVariant(field->DisplayLabel()) : QVariant();
}

Qt::ItemFlags TDataSource::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !checkIndex(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    const TField* field = m_columns[index.column()];
    // A cell is editable only with AutoEdit on, a writable dataset, a plain data field (not
    // calculated, lookup, internal-calc or aggregate) and a field that is not read-only.
    if (m_autoEdit && m_dataSet && !m_dataSet->ReadOnly() && field->FieldKind() == fkData && !field->ReadOnly())
        result |= Qt::ItemIsEditable;
    return result;
}

bool TDataSource::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The flags check also rejects invalid indexes and a missing dataset, so ds is non-null below.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    TClientDataSet* ds = m_dataSet.data();
    TField* field = m_columns[index.column()];
    try {
        // The cursor moves only when it is elsewhere: row 4 needs RecNo 5.
        if (ds->RecNo() != index.row() + 1)
            ds->setRecNo(index.row() + 1);
        ds->Edit();
        field->setValue(value);
        // Without AutoPost, the record stays in edit state until something else posts or cancels
        // it.
        if (m_autoPost)
            ds->Post();
        return true;
    } catch (const std::exception& error) {
        // Only an edit with no changes is cancelled, so values already changed on the record stay
        // pending.
        if (ds->State() == dsEdit && !ds->Modified())
            ds->Cancel();
        reportError(error);
        return false;
    }
}

void TDataSource::reportError(const std::exception& error)
{
    // A refused value must be seen by the user even when it carries no help number, or the
    // cell would silently keep its old value.
    const QString message = ELvxError::MessageOf(error);
    // A message of the form "1234|Bad value" shows "Bad value" with help context 1234. Without a
    // bar, or when the text before the bar is not a number, the whole message is shown with
    // context 0; editFailed always gets the whole message.
    const qsizetype bar = message.indexOf(u'|');
    bool numbered = false;
    const int helpContext = bar < 0 ? 0 : message.left(bar).toInt(&numbered);
    LogException(this, error);
    TDialogs::Instance().ShowWarning(numbered ? message.mid(bar + 1) : message, numbered ? helpContext : 0);
    emit editFailed(message);
}

bool TDataSource::canFetchMore(const QModelIndex& parent) const
{
    // More rows can be fetched only at the root, from an active dataset that fetches on demand and
    // has not fetched everything.
    return !parent.isValid() && m_dataSet && m_dataSet->Active() && m_dataSet->FetchOnDemand()
        && !m_dataSet->AllFetched();
}

void TDataSource::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    try {
        // Errors are reported here rather than thrown, because views call fetchMore from their own
        // scrolling.
        m_dataSet->GetNextPacket();
    } catch (const std::exception& error) {
        reportError(error);
    }
}
