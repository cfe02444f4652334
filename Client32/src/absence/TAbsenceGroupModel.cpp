/*
 * Presents the flat rows of a TDataSource as a two-level tree. Each distinct TRANS_CODE becomes a
 * top-level row, sorted by the code's description, and that code's dataset rows sit below it.
 * Rebuild recomputes m_groups and the reverse map m_place under a model reset, and runs on every
 * structural change of the source. SourceDataChanged rebuilds only when a row's code no longer
 * matches its group; otherwise it forwards dataChanged. Group rows carry internal id 0 and child
 * rows carry group number plus one, so parent and SourceRow decode an index without a search.
 */
#include "TAbsenceGroupModel.h"

#include "TClientDataSet.h"
#include "TDataSource.h"
#include "TField.h"

#include <QColor>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Child ids start at 1: row 2 of group 0 has id 1, so id 0 can only mean a group row.
constexpr quintptr kGroupId = 0;
}

TAbsenceGroupModel::TAbsenceGroupModel(TDataSource* source, QObject* parent)
    : QAbstractItemModel(parent)
    , m_source(source)
{
    // Any move, insertion or removal can change group membership and positions, so each structural
    // signal triggers a full reset.
    connect(source, &QAbstractItemModel::modelReset, this, &TAbsenceGroupModel::Rebuild);
    connect(source, &QAbstractItemModel::rowsInserted, this, &TAbsenceGroupModel::Rebuild);
    connect(source, &QAbstractItemModel::rowsRemoved, this, &TAbsenceGroupModel::Rebuild);
    connect(source, &QAbstractItemModel::rowsMoved, this, &TAbsenceGroupModel::Rebuild);
    connect(source, &QAbstractItemModel::layoutChanged, this, &TAbsenceGroupModel::Rebuild);
    connect(source, &QAbstractItemModel::dataChanged, this, &TAbsenceGroupModel::SourceDataChanged);
    Rebuild();
}

// The list order follows TColumn. A column outside the list yields an empty string through
// QStringList::value.
QString TAbsenceGroupModel::FieldOf(int column)
{
    static const QStringList fields{u"TRANS_CODE"_s, u"START_DATE"_s, u"END_DATE"_s, u"DURATION"_s,
                                    u"PRD_CODE"_s,   u"HOURS"_s,      u"HRS_VIEW"_s, u"TAKEN"_s};
    return fields.value(column);
}

QString TAbsenceGroupModel::CaptionOf(int column)
{
    static const QStringList captions{u"Absence"_s, u"Start Date"_s, u"End Date"_s, u"Duration"_s,
                                      u"Period"_s,  u"Minutes"_s,    u"Hours"_s,    u"Taken"_s};
    return captions.value(column);
}

// Null when the source has no dataset or it is inactive, in which case Value returns an invalid
// QVariant for every field.
TClientDataSet* TAbsenceGroupModel::DataSet() const
{
    TClientDataSet* dataSet = m_source->DataSet();
    return dataSet && dataSet->Active() ? dataSet : nullptr;
}

QVariant TAbsenceGroupModel::Value(int sourceRow, const QString& field) const
{
    TClientDataSet* dataSet = DataSet();
    const TField* f = dataSet ? dataSet->FindField(field) : nullptr;
    return f ? dataSet->ValueAt(sourceRow, f) : QVariant();
}

// A null or invalid code gives an empty string. Without an active list, or when the lookup finds
// nothing, the code's own text is shown: code 12 with no DESCRIPT shows "12".
QString TAbsenceGroupModel::Describe(TClientDataSet* list, const char* key, const char* result,
                                     const QVariant& code) const
{
    if (code.isNull() || !code.isValid())
        return QString();
    if (!list || !list->Active())
        return code.toString();
    const QVariant text = list->Lookup(QLatin1StringView(key), code, QLatin1StringView(result));
    return text.isValid() && !text.isNull() ? text.toString() : code.toString();
}

// Each row is matched to a group by a linear search over the existing groups. Rows keep their
// dataset order within a group, and the stable sort keeps first-seen order for equal captions.
// Example: rows with codes 5, 3, 5 described "Sick" and "Holiday" give Holiday [1] and Sick [0,
// 2].
QList<TAbsenceGroupModel::TGroup> TAbsenceGroupModel::BuildGroups() const
{
    QList<TGroup> groups;
    const int count = m_source->rowCount();
    for (int row = 0; row < count; ++row) {
        const QVariant code = Value(row, u"TRANS_CODE"_s);
        auto group = std::find_if(groups.begin(), groups.end(), [&](const TGroup& g) {
            return TClientDataSet::compareValues(g.code, code, false) == 0;
        });
        if (group == groups.end()) {
            groups.append({code, Describe(m_codes, "TRANS_CODE", "DESCRIPT", code), {}});
            // append may reallocate the list, so the iterator is taken again from the new end.
            group = groups.end() - 1;
        }
        group->rows.append(row);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const TGroup& a, const TGroup& b) {
        return a.caption.compare(b.caption, Qt::CaseInsensitive) < 0;
    });
    return groups;
}

void TAbsenceGroupModel::Rebuild()
{
    beginResetModel();
    m_groups = BuildGroups();
    // One entry per source row. The loop writes each row's group and position, the inverse of
    // m_groups.
    m_place.fill({-1, -1}, m_source->rowCount());
    for (int g = 0; g < m_groups.size(); ++g) {
        for (int i = 0; i < m_groups[g].rows.size(); ++i)
            m_place[m_groups[g].rows[i]] = {g, i};
    }
    endResetModel();
}

void TAbsenceGroupModel::Regroup()
{
    Rebuild();
}

void TAbsenceGroupModel::SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    // A changed code moves the row to another group; anything else repaints in place.
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        // A row outside m_place or without a group also forces a rebuild. For example, changing
        // row 4's code from 5 to 3 resets the whole tree.
        const int group = m_place.value(row, {-1, -1}).first;
        if (group < 0 || TClientDataSet::compareValues(m_groups[group].code, Value(row, u"TRANS_CODE"_s), false) != 0) {
            Rebuild();
            return;
        }
    }
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
        emit dataChanged(IndexOfSourceRow(row, 0), IndexOfSourceRow(row, colCount - 1));
}

// The internal id minus one is the group number. value() turns a stale group or position into -1.
int TAbsenceGroupModel::SourceRow(const QModelIndex& index) const
{
    if (!index.isValid() || index.internalId() == kGroupId)
        return -1;
    return m_groups.value(int(index.internalId() - 1)).rows.value(index.row(), -1);
}

// The inverse of SourceRow: it looks up the row's group and position in m_place, and gives an
// invalid index for an unplaced row.
QModelIndex TAbsenceGroupModel::IndexOfSourceRow(int row, int column) const
{
    const auto [group, position] = m_place.value(row, {-1, -1});
    if (group < 0)
        return {};
    return createIndex(position, column, quintptr(group + 1));
}

bool TAbsenceGroupModel::IsGroup(const QModelIndex& index) const
{
    return index.isValid() && index.internalId() == kGroupId;
}

// Sums the HOURS field, which holds the minutes column, over every source row placed at the last
// rebuild. Null values add 0 through toLongLong.
qint64 TAbsenceGroupModel::MinutesTotal() const
{
    qint64 total = 0;
    for (int row = 0; row < m_place.size(); ++row)
        total += Value(row, u"HOURS"_s).toLongLong();
    return total;
}

// Top-level indexes exist only for existing groups. Children exist only below a group index, so a
// child's parent id is never 0 and grandchildren are refused.
QModelIndex TAbsenceGroupModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= colCount || row < 0)
        return {};
    if (!parent.isValid())
        return row < m_groups.size() ? createIndex(row, column, kGroupId) : QModelIndex();
    if (parent.internalId() != kGroupId || row >= m_groups.value(parent.row()).rows.size())
        return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
}

// The group's row is recovered from the id. It is always in column 0, which matches rowCount
// accepting only column-0 parents.
QModelIndex TAbsenceGroupModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == kGroupId)
        return {};
    return createIndex(int(child.internalId() - 1), 0, kGroupId);
}

int TAbsenceGroupModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_groups.size());
    if (parent.internalId() != kGroupId || parent.column() != 0)
        return 0;
    return int(m_groups.value(parent.row()).rows.size());
}

int TAbsenceGroupModel::columnCount(const QModelIndex&) const
{
    return colCount;
}

// Codes and periods show their descriptions, and a duration is shown with two decimals (1.5 gives
// "1.50"). Other columns use the source's own display text, or the raw value when the source has
// no such column.
QVariant TAbsenceGroupModel::DisplayValue(int sourceRow, int column) const
{
    const QVariant value = Value(sourceRow, FieldOf(column));
    if (value.isNull() || !value.isValid())
        return QString();
    switch (column) {
    case colAbsence:
        return Describe(m_codes, "TRANS_CODE", "DESCRIPT", value);
    case colPeriod:
        return Describe(m_periods, "PRD_CODE", "PRD_DESC", value);
    case colDuration:
        return QString::number(value.toDouble(), 'f', 2);
    default: {
        const int sourceColumn = m_source->columnOf(FieldOf(column));
        return sourceColumn < 0 ? value : m_source->index(sourceRow, sourceColumn).data(Qt::DisplayRole);
    }
    }
}

// Gives an invalid QVariant when no colour function is set, so the view keeps its own colour.
QVariant TAbsenceGroupModel::RowColour(int sourceRow) const
{
    if (!m_colour)
        return {};
    return m_colour(Value(sourceRow, u"TAKEN"_s).toString(), Value(sourceRow, u"START_DATE"_s).toDouble());
}

QVariant TAbsenceGroupModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (IsGroup(index)) {
        if (role == Qt::DisplayRole && index.column() == 0)
            return QString(u"Absence : "_s + m_groups.value(index.row()).caption);
        return {};
    }
    const int row = SourceRow(index);
    if (row < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return DisplayValue(row, index.column());
    // The edit value comes from the source's EditRole, not from Value, so the delegate sees what
    // the source would accept back.
    case Qt::EditRole: {
        const int sourceColumn = m_source->columnOf(FieldOf(index.column()));
        return sourceColumn < 0 ? QVariant() : m_source->index(row, sourceColumn).data(Qt::EditRole);
    }
    case Qt::ForegroundRole:
        return RowColour(row);
    case Qt::TextAlignmentRole:
        return index.column() == colDuration || index.column() == colMinutes
            ? QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter))
            : QVariant();
    default:
        return {};
    }
}

QVariant TAbsenceGroupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return CaptionOf(section);
}

// Group rows are enabled but not selectable or editable. Duration and Taken are never editable,
// and other cells are editable only where the source's cell is.
Qt::ItemFlags TAbsenceGroupModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (IsGroup(index))
        return Qt::ItemIsEnabled;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    const int sourceColumn = m_source->columnOf(FieldOf(index.column()));
    const bool editable = index.column() != colDuration && index.column() != colTaken && sourceColumn >= 0
        && (m_source->flags(m_source->index(SourceRow(index), sourceColumn)) & Qt::ItemIsEditable);
    return editable ? result | Qt::ItemIsEditable : result;
}

// The validator gets a copy it may rewrite, such as normalised hours text. A rejection or a failed
// source write returns false with no signal, and valueEdited is emitted only after the source
// accepted the value.
bool TAbsenceGroupModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = SourceRow(index);
    if (role != Qt::EditRole || row < 0 || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString field = FieldOf(index.column());
    QVariant accepted = value;
    if (m_validator && !m_validator(field, row, accepted))
        return false;
    if (!m_source->setData(m_source->index(row, m_source->columnOf(field)), accepted, Qt::EditRole))
        return false;
    emit valueEdited(field, row);
    return true;
}
