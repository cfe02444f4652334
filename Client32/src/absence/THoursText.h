#pragma once

#include <QString>

#include <optional>

// The "H:MM" text of an absence length in hours and minutes, as typed in the hours column.
class THoursText
{
public:
    // Text without ":" gets ":00"; a result of four characters ("8:30") gets a leading "0".
    static QString Normalise(const QString& text);
    // Minutes of "H:MM" (whole hours without ":"); nothing when the text is not such a time.
    static std::optional<qint64> ToMinutes(const QString& text);
    // "HH:MM", two digits each at least.
    static QString FromMinutes(qint64 minutes);
};
