/*
 * Holds a year's balance figures and derives the taken, total-positive and remaining totals from
 * them, for days and for hours alike.
 */
#include "TAbsenceSummary.h"

#include "DateFunctions.h"

TAbsenceSummary::TAbsenceSummary(double asOf, double yearEnd, double yearStart)
    : YearStart(yearStart)
    , YearEnd(yearEnd)
    , AsOf(asOf)
    , CREATED(asOf)
{
}

void TAbsenceSummary::Calculate()
{
    TAKEN = PLANNED + OTHERNEG;
    TAKEN_HRS = PLANNED_HRS + OTHERNEG_HRS;
    TOTPOS = CARRYFWD + ANNUAL + OTHERPOS + SERV_DAYS;
    TOTPOS_HRS = CFHRS + ANNUALHRS + OTHERPOS_HRS + SERV_HOURS;
    // Example: CARRYFWD 2, ANNUAL 20, OTHERPOS 1, SERV_DAYS 1 and a TAKEN of 5.5 give a TOTPOS of
    // 24 and a REMAINING of 18.5.
    REMAINING = SERV_DAYS + ANNUAL + CARRYFWD + OTHERPOS - TAKEN;
    REMAINING_HRS = SERV_HOURS + ANNUALHRS + CFHRS + OTHERPOS_HRS - TAKEN_HRS;
    UNSICK_REMAINING = UNSICK - UNSICK_TAKEN;
    UNSICK_REMAINING_HRS = UNSICKHRS - UNSICKHRS_TAKEN;

    // The totals are computed before rounding. CARRYFWD, ANNUAL, CFHRS and ANNUALHRS are not in
    // this list and keep their full precision.
    for (double* value : {&SERV_DAYS, &SERV_HOURS, &OTHERPOS, &OTHERPOS_HRS, &OTHERNEG, &OTHERNEG_HRS, &PLANNED,
                          &PLANNED_HRS, &UNSICK_REMAINING, &UNSICK_REMAINING_HRS, &UNSICK_TAKEN, &UNSICKHRS_TAKEN,
                          &UNSICK, &UNSICKHRS, &TAKEN, &TAKEN_HRS, &TOTPOS, &TOTPOS_HRS, &REMAINING, &REMAINING_HRS})
        *value = DateFunctions::RoundDecimals(2, *value);
}
