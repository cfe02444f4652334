#pragma once

#include <QString>

#include <optional>

// The stateless date, time and rounding helpers the whole client shares. Dates are day serials
// (days since 30 December 1899, time of day as the fraction); results that are dates hold whole days.
// Weekdays are numbered 1 Sunday ... 7 Saturday unless a function says otherwise.
namespace DateFunctions {

// The whole-day part of a serial (the time of day dropped).
double WholeDay(double serial);
int DayOf(double serial);
int MonthOf(double serial);
int YearOf(double serial);
// 1 Sunday ... 7 Saturday.
int DayOfWeek(double serial);
// Monday 0 ... Sunday 6.
int WeekdayIndex(double serial);
double EncodeDate(int year, int month, int day);

double MondayOfWeek(double serial);
double SundayOfWeek(double serial);
// The Monday that starts week 1 of the year the date's week belongs to.
double FirstMondayOfWeek1(double serial);
// ISO 8601 week number.
int WeekNumber(double serial);

double LastDayOfYear(double serial);
double FirstDayOfMonth(double serial);
double LastDayOfMonth(double serial);
int DaysInMonth(int year, int month);
// (weekday index of the month's first day + day of the month) / 7, rounded up.
int WeekOfMonth(double serial);

// Adds calendar months keeping the day of the month, cut to the last day of a shorter month.
double AddMonths(double serial, int months);
// Last day of the anniversary year that starts on the given day: the day before the same date a
// year later. A year starting on 29 February ends on 28 February, so it still holds 366 days.
double AnniversaryYearEnd(double yearStart);

// "HH:MM" of a number of minutes; negative values keep their sign ("-01:30", "-00:30").
QString MinutesToHRS(qint64 minutes);
// The same for a text holding minutes. Empty text gives "00:00"; text that is not a number gives
// "00:00" and, when error is given, the conversion error text.
QString MinutesToHRS(const QString& minutes, QString* error = nullptr);
// Minutes of an "H:MM" text; text without ":" is whole hours. Nothing when the text is not a time.
std::optional<qint64> HRSToMinutes(const QString& text);

// "3 years 2 months" style length of service from the start date up to today; empty when the
// start is not set (0) or lies after today.
QString Get_Length_Of_Service(double startDate, double today);

// Value rounded to the given number of decimals, exact midpoints to the even neighbour.
double RoundDecimals(int digits, double value);

} // namespace DateFunctions
