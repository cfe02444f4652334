#pragma once

#include "TWorkScheme.h"

#include <QString>

#include <array>
#include <optional>

// One LVX_HOLIDAY row; LOC_CODE empty for a holiday of all locations.
struct THolidayRow
{
    double HOL_DATE = 0;
    std::optional<qint64> LOC_CODE;
};

// One LVX_PERIOD row (part of a day).
struct TPeriodRow
{
    qint64 PRD_CODE = 0;
    double RATIO = 0;
};

// Everything the length of one absence depends on.
struct TDurationRequest
{
    double startDate = 0;
    double endDate = 0;
    // The absence code's WORKDAYS is 'T': count the scheme's working days, else calendar days.
    bool workingDays = false;
    // Part of the day for days; 0 or less means none applies.
    double ratio = 0;
    // The employee's location; holidays of other locations do not count.
    std::optional<qint64> locCode;
    // The grade's work scheme; an empty one when the grade has none.
    TWorkScheme scheme;
    // Holidays around the absence (rows outside it or of other locations are ignored).
    QList<THolidayRow> holidays;
};

// Days (two decimals) or minutes, or the reason they could not be computed.
struct TDurationResult
{
    double days = 0;
    qint64 minutes = 0;
    // Empty on success. For days the text starts with the "1000569|" warning; for hours it is the
    // bare cause, which the caller raises.
    QString error;

    bool Ok() const { return error.isEmpty(); }
};

// The length of an absence from the work scheme, the working-days flag, the part-of-day ratio and
// the public holidays. Pure: the caller reads the rows.
class TDurationCalc
{
public:
    static const QString& DurationWarning();
    static const QString& NoSchemeError();

    static TDurationResult Get_Duration_Days(const TDurationRequest& request);
    static TDurationResult Get_Duration_Hours(const TDurationRequest& request);

    // RATIO when exactly one row has the code, else 0.
    static double Get_Period_Ratio(const QList<TPeriodRow>& periods, qint64 prdCode);
    // Slots 0-6 the week table, slot 7 EFECTIVE.
    static std::array<double, 8> Get_Scheme_Day_Hours(const TWorkScheme& scheme);

    // Holiday days inside start ... end that apply to the location, each date counted once.
    static int CountHolidays(const QList<THolidayRow>& holidays, double startDate, double endDate,
                             const std::optional<qint64>& locCode);
};
