/*
 * Converts day serials to text and text back for date, time and date-time fields. Formatting and
 * the first parse attempt use two process-wide masks in settings notation, held in function-local
 * statics and translated through TDisplayFormat::qtDateTimeFormat. Parsing then falls back to
 * fixed Qt formats. The setters change the masks for every later call.
 */
#include "TDateText.h"

#include "TDaySerial.h"
#include "TDisplayFormat.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

namespace {
QString& shortDateMask()
{
    static QString mask = QStringLiteral("dd/mm/yyyy");
    return mask;
}

QString& longTimeMask()
{
    static QString mask = QStringLiteral("hh:nn:ss");
    return mask;
}

// Two-digit years fall within fifty years either side of today.
QDate centuryWindow(QDate date, bool twoDigitYear)
{
    if (!twoDigitYear || !date.isValid())
        return date;
    const int now = QDate::currentDate().year();
    // The two digits are placed in the current century, then moved back a century if more than 49
    // years ahead, or forward if more than 50 years behind.
    int year = date.year() % 100 + now / 100 * 100;
    if (year > now + 49)
        year -= 100;
    else if (year < now - 50)
        year += 100;
    return QDate(year, date.month(), date.day());
}

bool parseDate(const QString& text, QDate* date)
{
    const QString ownFormat = TDisplayFormat::qtDateTimeFormat(shortDateMask());
    const QStringList formats = {ownFormat, QStringLiteral("yyyy-MM-dd"), QStringLiteral("d/M/yyyy"),
        QStringLiteral("d/M/yy"), QStringLiteral("d.M.yyyy"), QStringLiteral("d-M-yyyy")};
    // The first format that parses wins, and the configured short date mask is tried first, so
    // ambiguous day/month text is read the configured way.
    for (const QString& format : formats) {
        const QDate d = QDate::fromString(text, format);
        if (d.isValid()) {
            // Only formats with a two-digit year are re-windowed; four-digit years are kept as
            // typed.
            const bool twoDigits = format.contains(QLatin1String("yy")) && !format.contains(QLatin1String("yyyy"));
            *date = centuryWindow(d, twoDigits);
            return true;
        }
    }
    return false;
}

bool parseTime(const QString& text, QTime* time)
{
    const QStringList formats = {TDisplayFormat::qtDateTimeFormat(longTimeMask()), QStringLiteral("H:mm:ss"),
        QStringLiteral("H:mm"), QStringLiteral("H:mm:ss.zzz"), QStringLiteral("h:mm:ss AP"), QStringLiteral("h:mm AP")};
    for (const QString& format : formats) {
        const QTime t = QTime::fromString(text, format);
        if (t.isValid()) {
            *time = t;
            return true;
        }
    }
    return false;
}
}

QString TDateText::format(double serial, TFieldType type, const QString& mask)
{
    const QDateTime dt = TDaySerial::toDateTime(serial);
    if (!mask.isEmpty())
        return dt.toString(TDisplayFormat::qtDateTimeFormat(mask));
    const QString date = dt.date().toString(TDisplayFormat::qtDateTimeFormat(shortDateMask()));
    const QString time = dt.time().toString(TDisplayFormat::qtDateTimeFormat(longTimeMask()));
    // Date and time types show only their own part; the type matters only when no mask is given.
    if (type == ftDate)
        return date;
    if (type == ftTime)
        return time;
    // A date-time without a time of day reads as the date alone.
    return serial == std::floor(serial) ? date : date + u' ' + time;
}

bool TDateText::parse(const QString& text, TFieldType type, double* serial)
{
    const QString trimmed = text.trimmed();
    const QDateTime iso = QDateTime::fromString(trimmed, Qt::ISODate);
    // ISO text is taken only with a 'T' separator, so a bare yyyy-MM-dd date falls through to
    // parseDate.
    if (iso.isValid() && trimmed.contains(u'T')) {
        *serial = TDaySerial::fromDateTime(iso);
        return true;
    }
    QTime time;
    // Text is tried as a time of day for time fields, or when it has no date separator; "14:30" in
    // a date-time field thus becomes a time-only serial.
    if (type == ftTime || (!trimmed.contains(u'/') && !trimmed.contains(u'-') && !trimmed.contains(u'.'))) {
        if (parseTime(trimmed, &time)) {
            *serial = TDaySerial::fromTime(time);
            return true;
        }
    }
    // Text before the first blank is the date and the rest the time. A bad time fails the whole
    // parse, and a missing time means midnight.
    const qsizetype blank = trimmed.indexOf(u' ');
    QDate date;
    if (!parseDate(blank < 0 ? trimmed : trimmed.left(blank), &date))
        return false;
    if (blank >= 0 && !parseTime(trimmed.mid(blank + 1).trimmed(), &time))
        return false;
    *serial = TDaySerial::fromDateAndTime(date, blank < 0 ? QTime(0, 0) : time);
    return true;
}

QString TDateText::shortDateFormat()
{
    return shortDateMask();
}

void TDateText::setShortDateFormat(const QString& mask)
{
    // Assigning through the returned reference replaces the stored static mask.
    shortDateMask() = mask;
}

QString TDateText::longTimeFormat()
{
    return longTimeMask();
}

void TDateText::setLongTimeFormat(const QString& mask)
{
    longTimeMask() = mask;
}
