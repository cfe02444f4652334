/*
 * Converts typed hours text to and from minute counts. DateFunctions does the conversion itself,
 * and this adds normalisation, space removal and a check that minutes stay under 60.
 */
#include "THoursText.h"

#include "DateFunctions.h"

QString THoursText::Normalise(const QString& text)
{
    QString result = text.trimmed();
    // "8" becomes "8:00", then has four characters and becomes "08:00"; "12" becomes "12:00" and
    // stays so.
    if (!result.contains(u':'))
        result += QLatin1String(":00");
    if (result.size() == 4)
        result.prepend(u'0');
    return result;
}

std::optional<qint64> THoursText::ToMinutes(const QString& text)
{
    // The column's input mask writes " : " between hours and minutes.
    QString compact = text;
    compact.remove(u' ');
    const std::optional<qint64> minutes = DateFunctions::HRSToMinutes(compact);
    const qsizetype colon = compact.indexOf(u':');
    // A minutes part over 59 is refused even when HRSToMinutes gave a value, so "1:75" yields
    // nothing.
    if (minutes && colon >= 0 && compact.mid(colon + 1).toInt() > 59)
        return std::nullopt;
    return minutes;
}

QString THoursText::FromMinutes(qint64 minutes)
{
    return DateFunctions::MinutesToHRS(minutes);
}
