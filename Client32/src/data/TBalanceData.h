#pragma once

#include "TBalanceRows.h"

#include <QList>

// Every row one employee's balance calculation reads; the engine picks what each year needs, so
// the rows are read once for all years.
struct TBalanceData
{
    // The grade and its history versions:
    // "select * from LVX_GRADES where GRADE_CODE=:GRADE_CODE or PARENT_GRADE_CODE=:GRADE_CODE".
    QList<TGradeRow> grades;
    // The service steps of the grade and of its versions: LVX_GRDSERV rows whose GRADE_CODE is one
    // of the grades above.
    QList<TServiceStep> serviceSteps;
    // "select * from LVX_EMPYEAR where EMP_HID=:EMP_HID".
    QList<TEntitlementRow> entitlements;
    // "select * from LVX_YEARS" (not needed for anniversary years).
    QList<TLeaveYear> years;
    // The employee's absences of codes with a balance category: LVX_TRANSACT joined with
    // LVX_TRANSCOD (DEDUCTABLE) on TRANS_CODE and LVX_LINKTO_TR (LINKTO) on LINKTO_PRINT_CODE.
    QList<TBalanceAbsence> absences;
    // "select * from LVX_CLOSED_YEAR where EMP_HID=:EMP_HID".
    QList<TClosedYearRow> closedYears;
};
