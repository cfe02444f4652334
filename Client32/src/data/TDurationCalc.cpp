#include "TDurationCalc.h"

#include "DateFunctions.h"

#include <QSet>

#include <cmath>

using namespace Qt::StringLiterals;
using DateFunctions::WholeDay;

namespace {
constexpr double kHoursPerCalendarDay = 8.0;
constexpr double kHoursPerHoliday = 8.0;

// Working days of the walk from start to end inclusive and their hours.
struct TWalk
{
    qint64 days = 0;
    double hours = 0;
};

TWalk walkScheme(const TWorkScheme& scheme, double start, double end)
{
    TWalk walk;
    int slot = scheme.StartSlot(start);
    for (double day = start; day <= end; day += 1) {
        const double hours = scheme.HoursAt(slot);
        if (hours > 0) {
            ++walk.days;
            walk.hours += hours;
        }
        slot = TWorkScheme::NextSlot(slot);
    }
    return walk;
}

// Sums of slot hours are binary fractions: 7.6 h x 60 lands a hair below 456. Truncating that
// would lose a whole minute, so the minutes are truncated after a sub-second allowance.
qint64 truncateMinutes(double hours)
{
    const double minutes = hours * 60.0;
    constexpr double kAllowance = 1e-6;
    return qint64(minutes < 0 ? std::trunc(minutes - kAllowance) : std::trunc(minutes + kAllowance));
}
}

const QString& TDurationCalc::DurationWarning()
{
    static const QString text = u"1000569|System can not calculate the duration. Please check that this "
                                u"employee's Grade has a work scheme associated with it."_s;
    return text;
}

const QString& TDurationCalc::NoSchemeError()
{
    static const QString text = u"The grade has no work scheme with detail rows."_s;
    return text;
}

int TDurationCalc::CountHolidays(const QList<THolidayRow>& holidays, double startDate, double endDate,
                                 const std::optional<qint64>& locCode)
{
    const double start = WholeDay(startDate);
    const double end = WholeDay(endDate);
    // A holiday kept for all locations and again for this one is still one day off.
    QSet<qint64> days;
    for (const THolidayRow& holiday : holidays) {
        const double day = WholeDay(holiday.HOL_DATE);
        const bool applies = !holiday.LOC_CODE || (locCode && *holiday.LOC_CODE == *locCode);
        if (applies && day >= start && day <= end)
            days.insert(qint64(day));
    }
    return int(days.size());
}

TDurationResult TDurationCalc::Get_Duration_Days(const TDurationRequest& request)
{
    const double start = WholeDay(request.startDate);
    const double end = WholeDay(request.endDate);
    TDurationResult result;
    qint64 count = 0;
    if (request.workingDays) {
        if (!request.scheme.IsValid()) {
            result.error = DurationWarning() + u'\n' + NoSchemeError();
            return result;
        }
        count = walkScheme(request.scheme, start, end).days;
    } else {
        count = qint64(end - start) + 1;
    }
    // A holiday counts even on a day off of the scheme; the count never goes below 0.
    if (count > 0)
        count = std::max<qint64>(0, count - CountHolidays(request.holidays, start, end, request.locCode));
    const double days = request.ratio > 0 ? double(count) * request.ratio : double(count);
    result.days = DateFunctions::RoundDecimals(2, days);
    return result;
}

TDurationResult TDurationCalc::Get_Duration_Hours(const TDurationRequest& request)
{
    const double start = WholeDay(request.startDate);
    const double end = WholeDay(request.endDate);
    TDurationResult result;
    double hours = 0;
    if (request.workingDays) {
        if (!request.scheme.IsValid()) {
            result.error = NoSchemeError();
            return result;
        }
        hours = walkScheme(request.scheme, start, end).hours;
    } else {
        hours = (end - start + 1) * kHoursPerCalendarDay;
    }
    // 8 hours a holiday whatever the scheme says for that day, stopping at 0.
    if (hours > 0)
        hours = std::max(0.0, hours - kHoursPerHoliday * CountHolidays(request.holidays, start, end, request.locCode));
    result.minutes = truncateMinutes(hours);
    return result;
}

double TDurationCalc::Get_Period_Ratio(const QList<TPeriodRow>& periods, qint64 prdCode)
{
    const TPeriodRow* found = nullptr;
    for (const TPeriodRow& period : periods) {
        if (period.PRD_CODE != prdCode)
            continue;
        if (found)
            return 0;
        found = &period;
    }
    return found ? found->RATIO : 0.0;
}

std::array<double, 8> TDurationCalc::Get_Scheme_Day_Hours(const TWorkScheme& scheme)
{
    return scheme.DayHours();
}
