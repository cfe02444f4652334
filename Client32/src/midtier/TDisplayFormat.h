#pragma once

#include <QString>

// Display formats as the screens and settings write them: number masks such as "0.00" or
// "#,##0.00;-#,##0.00" and date masks such as "dd/mm/yy" or "hh:nn" (m is the month, n the minute,
// m right after an hour means minutes). Converted here to what Qt formats.
class TDisplayFormat
{
public:
    static QString formatNumber(double value, const QString& mask);
    static QString qtDateTimeFormat(const QString& mask);
};
