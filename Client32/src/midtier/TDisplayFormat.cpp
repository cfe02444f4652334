/*
 * Turns settings-notation display masks into output. A number mask splits at ';' into positive,
 * negative and zero sections, and each section is parsed into a NumberMask and applied to the
 * absolute value. A date mask is rewritten token by token into a Qt date-time format string.
 * Quoted text and stray letters become Qt literals. An afterHour flag carried across tokens lets
 * an 'm' right after an hour mean minutes.
 */
#include "TDisplayFormat.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {
// Zeros are required digits, hashes are optional decimals, and a comma anywhere in the integer
// part turns on grouping.
struct NumberMask {
    QString prefix;
    QString suffix;
    int minIntDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
};

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#' || c == u'.' || c == u',';
}

// Splits one section into literal prefix, the placeholder run and literal suffix.
NumberMask parseSection(const QString& section)
{
    NumberMask mask;
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < section.size(); ++i) {
        if (isPlaceholder(section[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // A section with no placeholder becomes the prefix as written, quotes included, and applyMask
    // then prints the value with no decimals after it.
    if (first < 0) {
        mask.prefix = section;
        return mask;
    }
    auto literal = [](QString s) { return s.remove(u'"').remove(u'\''); };
    mask.prefix = literal(section.left(first));
    mask.suffix = literal(section.mid(last + 1));
    const QString run = section.mid(first, last - first + 1);
    const qsizetype dot = run.indexOf(u'.');
    const QString intPart = dot < 0 ? run : run.left(dot);
    const QString decPart = dot < 0 ? QString() : run.mid(dot + 1);
    mask.thousands = intPart.contains(u',');
    mask.minIntDigits = int(intPart.count(u'0'));
    mask.minDecimals = int(decPart.count(u'0'));
    // For example, "#,##0.0#" gives grouping, one required integer digit, and one to two decimals.
    mask.maxDecimals = mask.minDecimals + int(decPart.count(u'#'));
    return mask;
}

QString applyMask(double value, const NumberMask& mask)
{
    // The value is rounded to the most decimals, then optional trailing zeros are trimmed: with
    // "0.0#", 2.5 gives "2.50", trimmed to "2.5".
    QString digits = QString::number(value, 'f', mask.maxDecimals);
    if (mask.maxDecimals > mask.minDecimals && digits.contains(u'.')) {
        while (digits.endsWith(u'0') && digits.size() - digits.indexOf(u'.') - 1 > mask.minDecimals)
            digits.chop(1);
        if (digits.endsWith(u'.'))
            digits.chop(1);
    }
    const qsizetype dot = digits.indexOf(u'.');
    QString intPart = dot < 0 ? digits : digits.left(dot);
    const QString decPart = dot < 0 ? QString() : digits.mid(dot);
    // With no required integer digit, a lone leading zero is dropped: 0.5 with "#.00" gives ".50".
    if (intPart == u"0" && mask.minIntDigits == 0 && !decPart.isEmpty())
        intPart.clear();
    while (intPart.size() < mask.minIntDigits)
        intPart.prepend(u'0');
    if (mask.thousands) {
        // Commas go in from the right in threes: "1234567" becomes "1,234,567".
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, u',');
    }
    return mask.prefix + intPart + decPart + mask.suffix;
}

// Reads one date/time token of the mask starting at pos; returns its Qt form and advances pos.
QString dateToken(const QString& mask, qsizetype& pos, bool& afterHour, bool twelveHour)
{
    const QChar c = mask[pos].toLower();
    qsizetype n = 1;
    while (pos + n < mask.size() && mask[pos + n].toLower() == c)
        ++n;
    pos += n;
    switch (c.unicode()) {
    case 'y':
        afterHour = false;
        // One or two y's give a two-digit year, and three or more give four.
        return n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
    case 'm':
        if (afterHour && n <= 2) {
            afterHour = false;
            return n == 1 ? QStringLiteral("m") : QStringLiteral("mm");
        }
        // A month run is capped at four letters; Qt reads MMM and MMMM as names.
        return QString(qMin<qsizetype>(n, 4), u'M');
    case 'd':
        afterHour = false;
        return QString(qMin<qsizetype>(n, 4), u'd');
    case 'h':
        afterHour = true;
        // The 12-hour form is chosen when am/pm or a/p appears anywhere in the mask, not only next
        // to the hour.
        return QString(qMin<qsizetype>(n, 2), twelveHour ? u'h' : u'H');
    case 'n':
        afterHour = false;
        return n == 1 ? QStringLiteral("m") : QStringLiteral("mm");
    case 's':
        return n == 1 ? QStringLiteral("s") : QStringLiteral("ss");
    case 'z':
        return QStringLiteral("zzz");
    default:
        return QString(mask.mid(pos - n, n));
    }
}
}

QString TDisplayFormat::formatNumber(double value, const QString& mask)
{
    if (mask.trimmed().isEmpty())
        return QLocale::c().toString(value, 'g', 15);
    const QStringList sections = mask.split(u';');
    // The negative section gets the absolute value, so any sign must come from that section's own
    // literal text.
    if (value < 0 && sections.size() > 1)
        return applyMask(std::fabs(value), parseSection(sections[1]));
    if (value == 0 && sections.size() > 2)
        return applyMask(0, parseSection(sections[2]));
    const QString formatted = applyMask(std::fabs(value), parseSection(sections[0]));
    // The sign is added only when a nonzero digit shows, so -0.001 with "0.00" gives "0.00", not
    // "-0.00".
    const bool showsSign = value < 0
        && std::any_of(formatted.begin(), formatted.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    return showsSign ? u'-' + formatted : formatted;
}

QString TDisplayFormat::qtDateTimeFormat(const QString& mask)
{
    const bool twelveHour = mask.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
        || mask.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
    QString out;
    bool afterHour = false;
    qsizetype pos = 0;
    while (pos < mask.size()) {
        const QChar c = mask[pos];
        if (c == u'"' || c == u'\'') {
            // An unclosed quote takes the rest of the mask as a literal.
            const qsizetype end = mask.indexOf(c, pos + 1);
            const QString literal = mask.mid(pos + 1, end < 0 ? -1 : end - pos - 1);
            out += u'\'' + literal + u'\'';
            pos = end < 0 ? mask.size() : end + 1;
        } else if (mask.mid(pos, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += QStringLiteral("AP");
            pos += 5;
        } else if (mask.mid(pos, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += QStringLiteral("AP");
            pos += 3;
        } else if (QStringLiteral("ymdhnszYMDHNSZ").contains(c)) {
            out += dateToken(mask, pos, afterHour, twelveHour);
        } else {
            // Other letters are quoted so Qt does not read them as format letters; punctuation is
            // copied as is.
            out += c.isLetter() ? u'\'' + QString(c) + u'\'' : QString(c);
            ++pos;
        }
    }
    return out;
}
