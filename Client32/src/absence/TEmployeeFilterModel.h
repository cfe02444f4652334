#pragma once

#include <QFont>
#include <QSortFilterProxyModel>

class TDataSource;

// The employee list of the record-absence module over a data source of employees: the columns
// "Employee Number", "Surname ", "First Name" and "End Date" in that order, sorted by number.
// Without ex-employees only those whose END_DATE is empty or not before today are kept; with
// them, everybody is kept and those who left are drawn in the ex-employee font.
class TEmployeeFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit TEmployeeFilterModel(TDataSource* source, QObject* parent = nullptr);

    // today: a day serial; exFont: the font of employees who have left.
    void setToday(double today, bool includeExEmployees, const QFont& exFont);
    // The dataset row (0-based) of a row of this model, -1 when none.
    int SourceRow(int row) const;
    // The row of this model that shows a dataset row, -1 when it is filtered out.
    int RowOfSource(int sourceRow) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex& sourceParent) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    double EndDate(int sourceRow) const;
    bool HasLeft(int sourceRow) const;

    TDataSource* m_source;
    double m_today = 0;
    bool m_includeEx = false;
    QFont m_exFont;
};
