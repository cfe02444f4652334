/*
 * Converts day serials to calendar parts through QDate and back, and builds the week arithmetic on
 * DayOfWeek. Weeks run Monday to Sunday, and week 1 is the week that holds the year's first
 * Thursday. Alongside are the "HH:MM" conversions of minute counts, a length-of-service text and
 * round-half-to-even decimal rounding.
 */
#include "DateFunctions.h"

#include "TDaySerial.h"

#include <QDate>

#include <cmath>

namespace DateFunctions {

using namespace Qt::StringLiterals;

namespace {
QDate dateOf(double serial)
{
    return TDaySerial::toDate(serial);
}

// Minutes beyond this cannot come from a real duration and would overflow the conversion.
constexpr double kMaxMinutes = 9.0e15;
}

double WholeDay(double serial)
{
    return std::trunc(serial);
}

int DayOf(double serial)
{
    return dateOf(serial).day();
}

int MonthOf(double serial)
{
    return dateOf(serial).month();
}

int YearOf(double serial)
{
    return dateOf(serial).year();
}

int DayOfWeek(double serial)
{
    // Day 0 (30 December 1899) was a Saturday.
    const auto day = qint64(WholeDay(serial));
    // Example: day 0 gives ((-1 % 7) + 7) % 7 + 1 = 7, Saturday, and day 1 gives 1, Sunday. The
    // added 7 keeps serials before day 1 in range, because % of a negative number is negative in
    // C++.
    return int(((day - 1) % 7 + 7) % 7) + 1;
}

int WeekdayIndex(double serial)
{
    return (DayOfWeek(serial) + 5) % 7;
}

double EncodeDate(int year, int month, int day)
{
    return TDaySerial::fromDate(QDate(year, month, day));
}

double MondayOfWeek(double serial)
{
    const double day = WholeDay(serial);
    const int weekday = DayOfWeek(day);
    // A Sunday belongs to the week that began six days earlier.
    return weekday == 1 ? day - 6 : day - (weekday - 2);
}

double SundayOfWeek(double serial)
{
    const double day = WholeDay(serial);
    const int weekday = DayOfWeek(day);
    return weekday == 1 ? day : day + (8 - weekday);
}

double FirstMondayOfWeek1(double serial)
{
    const double day = WholeDay(serial);
    const double firstJanuary = EncodeDate(YearOf(day), 1, 1);
    const int weekday = DayOfWeek(firstJanuary);
    // Week 1 holds the year's first Thursday: from Friday, Saturday or Sunday go forward.
    const bool forward = weekday == 6 || weekday == 7 || weekday == 1;
    // Example: if 1 January is a Friday (6), the code moves forward (9 - 6) % 7 = 3 days to Monday
    // 4 January; if it is a Sunday, it moves forward 1 day; if it is a Wednesday (4), it moves
    // back 2 days to Monday 30 December.
    const double monday = forward ? firstJanuary + (9 - weekday) % 7 : firstJanuary - (weekday - 2);
    // Days before that Monday, such as 1 to 3 January in the Friday case, belong to the previous
    // year's last week, so the search repeats from a week earlier.
    return day < monday ? FirstMondayOfWeek1(day - 7) : monday;
}

int WeekNumber(double serial)
{
    const double day = WholeDay(serial);
    // Trying the year ahead first catches late-December days that already sit in next year's week
    // 1.
    double monday = FirstMondayOfWeek1(day + 31);
    if (day < monday)
        monday = FirstMondayOfWeek1(day);
    // The Monday itself gives (0 + 7) / 7 = 1, its Sunday gives (6 + 7) / 7 = 1, and the next
    // Monday gives 2.
    return int((day - monday + 7) / 7);
}

double LastDayOfYear(double serial)
{
    return EncodeDate(YearOf(serial), 12, 31);
}

double FirstDayOfMonth(double serial)
{
    const QDate date = dateOf(serial);
    return EncodeDate(date.year(), date.month(), 1);
}

double LastDayOfMonth(double serial)
{
    const QDate date = dateOf(serial);
    if (date.month() == 12)
        return EncodeDate(date.year(), 12, 31);
    return EncodeDate(date.year(), date.month() + 1, 1) - 1;
}

int DaysInMonth(int year, int month)
{
    switch (month) {
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        return QDate::isLeapYear(year) ? 29 : 28;
    default:
        return 31;
    }
}

int WeekOfMonth(double serial)
{
    const int sum = WeekdayIndex(FirstDayOfMonth(serial)) + DayOf(serial);
    // Example: for a month starting on a Wednesday (index 2), day 5 gives (7 + 6) / 7 = 1, and day
    // 6, the first Monday, gives 2.
    return (sum + 6) / 7;
}

double AddMonths(double serial, int months)
{
    // QDate::addMonths cuts the day to the month's end, so 31 January plus one month is February's
    // last day; the time of day is lost on the way through QDate.
    return TDaySerial::fromDate(dateOf(serial).addMonths(months));
}

double AnniversaryYearEnd(double yearStart)
{
    const QDate start = dateOf(yearStart);
    // For 29 February 2024, addYears(1) gives 28 February 2025, and subtracting a day would end
    // the year on 27 February.
    if (start.month() == 2 && start.day() == 29)
        return EncodeDate(start.year() + 1, 2, 28);
    return TDaySerial::fromDate(start.addYears(1)) - 1;
}

QString MinutesToHRS(qint64 minutes)
{
    const qint64 hours = minutes / 60;
    const qint64 rest = std::abs(minutes % 60);
    // Under an hour the hours part is 0 and would lose the sign.
    const QLatin1StringView sign(minutes < 0 && hours == 0 ? "-" : "");
    // %.2lld pads to two digits and keeps the sign: -90 gives "-01:30", -30 gives "-" + "00:30",
    // and 125 gives "02:05".
    return sign + QString::asprintf("%.2lld:%.2lld", hours, rest);
}

QString MinutesToHRS(const QString& minutes, QString* error)
{
    const QString text = minutes.trimmed();
    if (text.isEmpty())
        return QStringLiteral("00:00");
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > kMaxMinutes) {
        if (error)
            *error = u"Error in MinutesToHRS(StrToFloat) : value("_s + minutes + u")"_s;
        return QStringLiteral("00:00");
    }
    // Fractions are cut toward zero: "90.9" gives "01:30".
    return MinutesToHRS(qint64(std::trunc(value)));
}

std::optional<qint64> HRSToMinutes(const QString& text)
{
    QString time = text.trimmed();
    if (!time.contains(u':'))
        time += u":00"_s;
    const qsizetype colon = time.indexOf(u':');
    const QString hoursText = time.left(colon);
    const QString minutesText = time.mid(colon + 1);
    bool hoursOk = false;
    bool minutesOk = false;
    const qint64 hours = hoursText.toLongLong(&hoursOk);
    const qint64 rest = minutesText.toLongLong(&minutesOk);
    // Minutes above 59 are accepted, so "1:75" gives 135. A part that is not a whole number is
    // refused, as in "1:30:00" or an empty hours part.
    if (!hoursOk || !minutesOk || rest < 0 || minutesText.startsWith(u'+'))
        return std::nullopt;
    // "-1:30" is minus ninety minutes, as MinutesToHRS writes it.
    const bool negative = hoursText.startsWith(u'-');
    // The sign comes from the text because "-0:30" parses as 0 hours; that text gives -30.
    return negative ? hours * 60 - rest : hours * 60 + rest;
}

QString Get_Length_Of_Service(double startDate, double today)
{
    if (startDate == 0 || WholeDay(startDate) > WholeDay(today))
        return {};
    const QDate start = dateOf(startDate);
    const QDate now = dateOf(today);
    // Month and day compared as a pair, which is the comparison within one leap year.
    const bool beforeAnniversary = std::pair(now.month(), now.day()) < std::pair(start.month(), start.day());
    // Example: a start of 15 March 2020 and a today of 10 January 2024 fall before the
    // anniversary, so years is 3; months is 1 - 3 - 1 = -3, plus 12 gives 9, so the text is "3
    // years 9 months". Under a month of service gives an empty text.
    const int years = now.year() - start.year() - (beforeAnniversary ? 1 : 0);
    int months = now.month() - start.month() - (now.day() < start.day() ? 1 : 0);
    if (months < 0)
        months += 12;
    QString text;
    if (years == 1)
        text = QString::asprintf("%d year ", years);
    else if (years >= 2)
        text = QString::asprintf("%d years ", years);
    if (months == 1)
        text += QString::asprintf("%d month", months);
    else if (months >= 2)
        text += QString::asprintf("%d months", months);
    return text;
}

double RoundDecimals(int digits, double value)
{
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, digits);
    const double scaled = value * scale;
    const double below = std::floor(scaled);
    // A value written as a decimal midpoint (0.125) may sit a hair off it in binary; it is still a tie.
    const double tolerance = 1e-9 * std::max(1.0, std::fabs(scaled));
    double rounded = 0;
    if (std::fabs(scaled - below - 0.5) <= tolerance)
        rounded = std::fmod(below, 2.0) == 0 ? below : below + 1;
    else
        rounded = std::round(scaled);
    // No negative zero: it would print as "-0.00".
    return rounded == 0 ? 0.0 : rounded / scale;
}

} // namespace DateFunctions
