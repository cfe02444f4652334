#pragma once

#include "TBalanceFigures.h"

// One employee's balance for one leave year, in days and minutes: the cached figures plus the
// totals Calculate derives from them.
struct TAbsenceSummary : TBalanceFigures
{
    TAbsenceSummary() = default;
    // Every figure starts at 0; CREATED is the as-of date.
    TAbsenceSummary(double asOf, double yearEnd, double yearStart);

    // Derives TAKEN, TOTPOS, REMAINING and UNSICK_REMAINING from the figures, then rounds the
    // figures and totals to two decimals (CARRYFWD, ANNUAL, MCARRYFWD and the category totals keep
    // their values). Totals come from the values before rounding.
    void Calculate();

    double TOTPOS = 0; // carry forward + annual + other positive + service
    double TOTPOS_HRS = 0;
    double TAKEN = 0; // planned + other negative
    double TAKEN_HRS = 0;
    double REMAINING = 0; // service + annual + carry forward + other positive - taken
    double REMAINING_HRS = 0;
    double UNSICK_REMAINING = 0;
    double UNSICK_REMAINING_HRS = 0;

    double YearStart = 0;
    double YearEnd = 0;
    double AsOf = 0;
    // The as-of date the figures were calculated for; older than AsOf when read from the cache.
    double CREATED = 0;
    // Copied from the cache row or the entitlement; 0 when unknown.
    double EXPIRE_DATE = 0;
    // The figures came from, or were written to, a cache row marked CACHED.
    bool Cached = false;
    // The year's cache row is marked CLOSED: its carry forward is fixed.
    bool Closed = false;
};
