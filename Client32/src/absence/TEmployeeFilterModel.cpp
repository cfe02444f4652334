/*
 * Presents the employee data source through a proxy that keeps only the four named columns. Unless
 * ex-employees are included, it also drops rows whose END_DATE is positive and before m_today.
 * setToday stores the day, the flag and the leaver font, then invalidates so the filters and fonts
 * are evaluated again. Sorting on proxy column 0 is set once at construction. SourceRow and
 * RowOfSource translate rows between the proxy and the dataset.
 */
#include "TEmployeeFilterModel.h"

#include "TClientDataSet.h"
#include "TDataSource.h"
#include "TField.h"

using namespace Qt::StringLiterals;

namespace {
const QStringList& Fields()
{
    // Fields and Captions share indices; headerData upper-cases a field name before indexOf, so
    // the names here must stay upper case.
    static const QStringList fields{u"EMP_NUM"_s, u"SURNAME"_s, u"FIRSTNAME"_s, u"END_DATE"_s};
    return fields;
}

const QStringList& Captions()
{
    static const QStringList captions{u"Employee Number"_s, u"Surname "_s, u"First Name"_s, u"End Date"_s};
    return captions;
}
}

TEmployeeFilterModel::TEmployeeFilterModel(TDataSource* source, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_source(source)
{
    setSourceModel(source);
    setSortCaseSensitivity(Qt::CaseInsensitive);
    // Proxy column 0 is the first source column accepted by filterAcceptsColumn, in the source's
    // column order.
    sort(0, Qt::AscendingOrder);
}

void TEmployeeFilterModel::setToday(double today, bool includeExEmployees, const QFont& exFont)
{
    m_today = today;
    m_includeEx = includeExEmployees;
    m_exFont = exFont;
    // invalidate reruns both filters and the sort, so rows may appear, vanish or move.
    invalidate();
}

int TEmployeeFilterModel::SourceRow(int row) const
{
    // A row out of range gives an invalid index, which maps to source row -1.
    return mapToSource(index(row, 0)).row();
}

int TEmployeeFilterModel::RowOfSource(int sourceRow) const
{
    // The EMP_NUM column is used because it is kept by the proxy, while mapping a filtered-out
    // column would give no row; if the source has no EMP_NUM, the result is -1.
    const int column = m_source->columnOf(Fields().first());
    if (sourceRow < 0 || column < 0)
        return -1;
    return mapFromSource(m_source->index(sourceRow, column)).row();
}

double TEmployeeFilterModel::EndDate(int sourceRow) const
{
    const TClientDataSet* dataSet = m_source->DataSet();
    const TField* field = dataSet ? dataSet->FindField(u"END_DATE"_s) : nullptr;
    // Without an END_DATE field the result is 0; an empty value also converts to 0, and HasLeft
    // counts 0 as still employed.
    return field ? dataSet->ValueAt(sourceRow, field).toDouble() : 0;
}

bool TEmployeeFilterModel::HasLeft(int sourceRow) const
{
    const double end = EndDate(sourceRow);
    // With today 45000: end 0 has not left, 44999 has left, and 45000 has not left, so someone
    // leaving today is still listed.
    return end > 0 && end < m_today;
}

bool TEmployeeFilterModel::filterAcceptsColumn(int sourceColumn, const QModelIndex&) const
{
    const TField* field = m_source->fieldAt(sourceColumn);
    return field && Fields().contains(field->FieldName(), Qt::CaseInsensitive);
}

bool TEmployeeFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    return m_includeEx || !HasLeft(sourceRow);
}

QVariant TEmployeeFilterModel::data(const QModelIndex& index, int role) const
{
    // Only applies when leavers are included, since otherwise their rows are filtered out.
    if (role == Qt::FontRole && m_includeEx && index.isValid() && HasLeft(mapToSource(index).row()))
        return m_exFont;
    return QSortFilterProxyModel::data(index, role);
}

QVariant TEmployeeFilterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        // The shown columns keep the order of the source's.
        int shown = -1;
        // Counts accepted columns until the section-th one is reached; fieldAt is non-null there
        // because filterAcceptsColumn already checked it.
        for (int column = 0; column < m_source->columnCount(); ++column) {
            if (filterAcceptsColumn(column, {}) && ++shown == section)
                return Captions().value(Fields().indexOf(m_source->fieldAt(column)->FieldName().toUpper()));
        }
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags TEmployeeFilterModel::flags(const QModelIndex& index) const
{
    // The list is read-only here.
    return QSortFilterProxyModel::flags(index) & ~Qt::ItemIsEditable;
}
