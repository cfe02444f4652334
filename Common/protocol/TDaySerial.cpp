/*
 * Converts between QDate, QTime or QDateTime and day serials counted from 30 December 1899.
 * Invalid dates or times count as zero, and non-finite or huge serials give invalid results.
 */
#include "TDaySerial.h"

#include <cmath>

namespace {
constexpr qint64 kMsPerDay = 86'400'000;
constexpr double kMaxSerial = 1e8; // far beyond any date a QDate of this product needs

struct TSplit {
    qint64 days = 0;
    int ms = 0;
};

// Whole days and milliseconds of the time of day; a fraction that rounds up to a whole day
// belongs to the next day.
TSplit split(double serial)
{
    const double whole = std::trunc(serial);
    qint64 days = qint64(whole);
    // The fraction is taken by absolute value, so -1.25 gives day -1 and 21 600 000 ms (06:00),
    // which toDate maps to 29 December 1899.
    qint64 ms = std::llround(std::fabs(serial - whole) * double(kMsPerDay));
    // A fraction within half a millisecond of a whole day, such as 2.9999999999, rounds to 86 400
    // 000 ms and becomes day 3 at midnight.
    if (ms >= kMsPerDay) {
        ms = 0;
        days += serial < 0 ? -1 : 1;
    }
    return {days, int(ms)};
}

bool usable(double serial)
{
    return std::isfinite(serial) && std::fabs(serial) < kMaxSerial;
}
}

QDate TDaySerial::epoch()
{
    return QDate(1899, 12, 30);
}

double TDaySerial::fromDate(QDate date)
{
    return date.isValid() ? double(epoch().daysTo(date)) : 0.0;
}

double TDaySerial::fromTime(QTime time)
{
    return time.isValid() ? double(time.msecsSinceStartOfDay()) / double(kMsPerDay) : 0.0;
}

double TDaySerial::fromDateAndTime(QDate date, QTime time)
{
    const double day = fromDate(date);
    const double fraction = fromTime(time);
    // Before the epoch the fraction is subtracted so the time of day keeps its magnitude: 29
    // December 1899 at 06:00 gives -1 - 0.25 = -1.25.
    return day < 0 ? day - fraction : day + fraction;
}

double TDaySerial::fromDateTime(const QDateTime& dateTime)
{
    return fromDateAndTime(dateTime.date(), dateTime.time());
}

QDate TDaySerial::toDate(double serial)
{
    return usable(serial) ? epoch().addDays(split(serial).days) : QDate();
}

QTime TDaySerial::toTime(double serial)
{
    return usable(serial) ? QTime::fromMSecsSinceStartOfDay(split(serial).ms) : QTime();
}

QDateTime TDaySerial::toDateTime(double serial)
{
    if (!usable(serial))
        return {};
    const TSplit parts = split(serial);
    return QDateTime(epoch().addDays(parts.days), QTime::fromMSecsSinceStartOfDay(parts.ms));
}
