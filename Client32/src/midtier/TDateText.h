#pragma once

#include "TFieldType.h"

#include <QString>

// Text of day serials for date, time and date-time fields, and parsing of typed text back.
// The default masks are those of the product's settings notation (dd/mm/yyyy, hh:nn:ss); the
// application may replace them at start-up.
class TDateText
{
public:
    static QString format(double serial, TFieldType type, const QString& mask = QString());
    static bool parse(const QString& text, TFieldType type, double* serial);

    static QString shortDateFormat();
    static void setShortDateFormat(const QString& mask);
    static QString longTimeFormat();
    static void setLongTimeFormat(const QString& mask);
};
