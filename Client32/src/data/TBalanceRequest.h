#pragma once

#include <QtGlobal>

#include <optional>

// The arguments of one full balance calculation.
struct TBalanceRequest
{
    qint64 EMP_HID = 0;
    qint64 GRADE_CODE = 0;
    // The employee's START_DATE and END_DATE (empty while employed).
    std::optional<double> empStart;
    std::optional<double> empEnd;
    // The leave year asked for.
    double yearStart = 0;
    double yearEnd = 0;
    // Absences starting after this day are planned; years starting after it are not walked.
    double asOf = 0;
    // YEARS_SYSTEM 'F': anniversary years from the employee's start instead of LVX_YEARS.
    bool anniversaryYears = false;
    // 1 closes the years that are over (the year-end wizard); 0 only caches.
    int closeMode = 0;
    // The setting Allow_cached_ABS.
    bool allowCachedAbs = true;
    // The server's date-time, read once per calculation.
    double serverNow = 0;
};
