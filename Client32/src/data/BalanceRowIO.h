#pragma once

#include "TBalanceRows.h"

#include <QList>

class TClientDataSet;

// The balance rows read from, and written to, the current row of a dataset by column name. NULL
// numbers and dates read as 0, NULL flags as false.
namespace BalanceRowIO {

TGradeRow ReadGrade(const TClientDataSet& dataSet);
TEntitlementRow ReadEntitlement(const TClientDataSet& dataSet);
TClosedYearRow ReadClosedYear(const TClientDataSet& dataSet);

// Every row of the dataset, from the first.
QList<TGradeRow> ReadGrades(TClientDataSet& dataSet);
QList<TServiceStep> ReadServiceSteps(TClientDataSet& dataSet);
QList<TEntitlementRow> ReadEntitlements(TClientDataSet& dataSet);
QList<TLeaveYear> ReadYears(TClientDataSet& dataSet);
QList<TBalanceAbsence> ReadAbsences(TClientDataSet& dataSet);
QList<TClosedYearRow> ReadClosedYears(TClientDataSet& dataSet);

// Sets the cache columns of the row being edited or inserted; a column already holding the value
// is left alone, so that the change log (and the audit trail) holds only real changes.
void WriteClosedYear(TClientDataSet& dataSet, const TClosedYearRow& row);
// The columns of LVX_EMPYEAR plus EXPIRE_DATE.
void WriteEntitlement(TClientDataSet& dataSet, const TEntitlementRow& row);

// The figure columns of a cache row with their fields, in table order.
struct TFigureColumn {
    const char* name;
    double TBalanceFigures::* member;
};
const QList<TFigureColumn>& FigureColumns();

} // namespace BalanceRowIO
