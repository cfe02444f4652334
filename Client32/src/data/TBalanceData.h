#pragma once

#include "TBalanceRows.h"

#include <QList>

// Every row one employee's balance calculation reads; the engine picks what each year needs.
struct TBalanceData
{
    // The employee's grade row and its history versions.
    QList<TGradeRow> grades;
    // The service steps of the grade and of its versions.
    QList<TServiceStep> serviceSteps;
    // The employee's individual entitlements.
    QList<TEntitlementRow> entitlements;
    // The company leave years (not used for anniversary years).
    QList<TLeaveYear> years;
    // The employee's absences of codes that have a balance category.
    QList<TBalanceAbsence> absences;
    // The employee's balance cache rows.
    QList<TClosedYearRow> closedYears;
};
