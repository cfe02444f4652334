#pragma once

#include <QDateTime>

// Day serials: days since 30 December 1899, time of day as the fraction. Before that day the
// whole part counts backwards and the fraction still adds time of day, as the desktop convention has it.
class TDaySerial
{
public:
    static double fromDate(QDate date);
    static double fromTime(QTime time);
    static double fromDateTime(const QDateTime& dateTime);
    static double fromDateAndTime(QDate date, QTime time);

    static QDate toDate(double serial);
    static QTime toTime(double serial);
    static QDateTime toDateTime(double serial);

    static QDate epoch();
};
