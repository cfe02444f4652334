#pragma once

#include <QCborValue>
#include <QHash>
#include <QStringList>

// INI-style parameter lines ("[RidiDuva]", "Alias=LVX", "[Parameters]", "GeneratorName=X", ...).
// Sections and keys compare case-insensitively; a key before any section belongs to section "".
class TParamLines
{
public:
    TParamLines() = default;
    explicit TParamLines(const QStringList& lines);
    static TParamLines fromCbor(const QCborValue& value);

    // The two lines every list starts with: "[RidiDuva]" and "Alias=<alias>".
    static QStringList aliasLines(const QString& alias);

    bool contains(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    QString alias() const;
    QStringList lines() const { return m_lines; }

private:
    static QString keyOf(const QString& section, const QString& key);

    QStringList m_lines;
    QHash<QString, QString> m_values;
};
