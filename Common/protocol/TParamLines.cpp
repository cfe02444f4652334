/*
 * Parses INI-style text into a case-insensitive section/key lookup and keeps the original lines
 * for lines(). fromCbor turns one string or an array of strings into lines for the constructor;
 * value, contains and alias all look up through keyOf.
 */
#include "TParamLines.h"

#include <QCborArray>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

TParamLines::TParamLines(const QStringList& lines)
    : m_lines(lines)
{
    QString section;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        // A bracketed line opens a section; the keys after it belong to it until the next header.
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines with no '=' and lines starting with '=', which would give an empty key. Only
        // the key is trimmed, so "Alias = LVX" stores " LVX"; a repeated key keeps its last value.
        if (eq <= 0)
            continue;
        m_values.insert(keyOf(section, line.left(eq).trimmed()), line.mid(eq + 1));
    }
}

TParamLines TParamLines::fromCbor(const QCborValue& value)
{
    QStringList lines;
    if (value.isString()) {
        // Splits on CRLF, LF or CR. Non-string array items are dropped, and any other value gives
        // an empty list.
        lines = value.toString().split(QRegularExpression(u"\r\n|\n|\r"_s));
    } else {
        for (const QCborValue& item : value.toArray()) {
            if (item.isString())
                lines.append(item.toString());
        }
    }
    return TParamLines(lines);
}

QStringList TParamLines::aliasLines(const QString& alias)
{
    return {u"[RidiDuva]"_s, u"Alias="_s + alias};
}

bool TParamLines::contains(const QString& section, const QString& key) const
{
    return m_values.contains(keyOf(section, key));
}

QString TParamLines::value(const QString& section, const QString& key, const QString& defaultValue) const
{
    return m_values.value(keyOf(section, key), defaultValue);
}

QString TParamLines::alias() const
{
    return value(u"RidiDuva"_s, u"Alias"_s);
}

QString TParamLines::keyOf(const QString& section, const QString& key)
{
    // Upper-casing both parts makes lookups case-insensitive.
    return section.toUpper() + u'\n' + key.toUpper();
}
