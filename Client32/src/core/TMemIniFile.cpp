/*
 * Holds an INI document as an ordered list of sections, each an ordered list of parsed key=value
 * entries and verbatim other lines. SetStrings parses text into this form when the file is opened
 * or SetText is called, and GetStrings rebuilds it for Text and UpdateFile. Lookups scan sections
 * and lines linearly, comparing names without regard to case, and reads fall back to the caller's
 * default. Writes change only memory until UpdateFile replaces the file through QSaveFile.
 */
#include "TMemIniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Accepts decimal and the hexadecimal forms "$FF" and "0xFF" that hand-edited files use for colours.
bool ParseInteger(QString text, int& value)
{
    text = text.trimmed();
    bool ok = false;
    if (text.startsWith(u'$'))
        value = static_cast<int>(text.mid(1).toUInt(&ok, 16));
    else if (text.startsWith(u"0x"_s, Qt::CaseInsensitive))
        value = static_cast<int>(text.mid(2).toUInt(&ok, 16));
    else
        value = text.toInt(&ok);
    return ok;
}

} // namespace

TMemIniFile::TMemIniFile(const QString& fileName)
    : m_fileName(fileName)
{
    // A missing or unreadable file gives an empty document that keeps its name, so UpdateFile can
    // create the file later.
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly))
        SetText(QString::fromUtf8(file.readAll()));
}

bool TMemIniFile::UpdateFile() const
{
    if (m_fileName.isEmpty())
        return false;
    // Creates the missing folders first. QSaveFile writes to a temporary file and replaces the
    // target only on commit, so a failed write leaves the old file intact.
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write(Text().toUtf8());
    return file.commit();
}

QString TMemIniFile::Text() const
{
    const QStringList lines = GetStrings();
    // An empty document gives an empty string; otherwise every line ends in "\n".
    return lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n';
}

void TMemIniFile::SetText(const QString& text)
{
    QString body = text;
    // A leading byte order mark is dropped. Splitting on "\n" alone is enough, because SetStrings
    // trims the "\r" of CRLF lines.
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);
    SetStrings(body.split(u'\n'));
}

QStringList TMemIniFile::GetStrings() const
{
    QStringList result;
    bool afterSection = false;
    for (const Section& section : m_sections) {
        if (!section.name.isEmpty()) {
            // One blank line goes between named sections. Blank lines of the source are not kept,
            // since SetStrings skips them.
            if (afterSection)
                result << QString();
            afterSection = true;
            result << u'[' + section.name + u']';
        }
        for (const Line& line : section.lines)
            result << (line.isEntry ? line.key + u'=' + line.value : line.value);
    }
    return result;
}

void TMemIniFile::SetStrings(const QStringList& lines)
{
    m_sections.clear();
    Section* current = nullptr;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            // A repeated header merges into the first section of that name, so later lookups see
            // all its lines in one place.
            current = FindSection(name);
            if (!current) {
                m_sections.append(Section{name, {}});
                current = &m_sections.last();
            }
            continue;
        }
        // Lines before any header go to an unnamed section, which FindSection never matches and
        // GetStrings writes without a header.
        if (!current) {
            m_sections.append(Section{});
            current = &m_sections.last();
        }
        const qsizetype eq = line.indexOf(u'=');
        const bool isComment = line.startsWith(u';') || line.startsWith(u'#');
        // Comments, lines without "=" and lines starting with "=" are kept verbatim. Example:
        // "Port = 25" becomes key "Port", value "25"; "a=b=c" splits at the first "=".
        if (isComment || eq <= 0)
            current->lines.append(Line{QString(), line, false});
        else
            current->lines.append(Line{line.left(eq).trimmed(), line.mid(eq + 1).trimmed(), true});
    }
}

void TMemIniFile::Clear()
{
    m_sections.clear();
}

QString TMemIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Line* entry = FindEntry(section, key);
    return entry ? entry->value : defaultValue;
}

int TMemIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    const Line* entry = FindEntry(section, key);
    int value = 0;
    return entry && ParseInteger(entry->value, value) ? value : defaultValue;
}

bool TMemIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    // Any nonzero integer is true. A non-numeric value such as "true" yields the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TMemIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    Section* target = FindSection(section);
    if (!target) {
        m_sections.append(Section{section, {}});
        target = &m_sections.last();
    }
    // Only the first matching entry changes, which is also the one FindEntry reads. A new key goes
    // to the end of its section, and a new section to the end of the document.
    for (Line& line : target->lines) {
        if (line.isEntry && SameName(line.key, key)) {
            line.value = value;
            return;
        }
    }
    target->lines.append(Line{key, value, true});
}

void TMemIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TMemIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? u"1"_s : u"0"_s);
}

QStringList TMemIniFile::ReadSections() const
{
    QStringList names;
    for (const Section& section : m_sections) {
        if (!section.name.isEmpty())
            names << section.name;
    }
    return names;
}

QStringList TMemIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    for (const auto& [key, value] : ReadSectionEntries(section))
        keys << key;
    return keys;
}

QList<std::pair<QString, QString>> TMemIniFile::ReadSectionEntries(const QString& section) const
{
    QList<std::pair<QString, QString>> entries;
    if (const Section* found = FindSection(section)) {
        for (const Line& line : found->lines) {
            if (line.isEntry)
                entries.append({line.key, line.value});
        }
    }
    return entries;
}

bool TMemIniFile::SectionExists(const QString& section) const
{
    return FindSection(section) != nullptr;
}

bool TMemIniFile::ValueExists(const QString& section, const QString& key) const
{
    return FindEntry(section, key) != nullptr;
}

void TMemIniFile::EraseSection(const QString& section)
{
    // Removes every named section that matches; the unnamed leading section can never be erased.
    m_sections.removeIf([&](const Section& s) { return !s.name.isEmpty() && SameName(s.name, section); });
}

void TMemIniFile::DeleteKey(const QString& section, const QString& key)
{
    if (Section* found = FindSection(section))
        found->lines.removeIf([&](const Line& line) { return line.isEntry && SameName(line.key, key); });
}

const TMemIniFile::Section* TMemIniFile::FindSection(const QString& name) const
{
    for (const Section& section : m_sections) {
        if (!section.name.isEmpty() && SameName(section.name, name))
            return &section;
    }
    return nullptr;
}

TMemIniFile::Section* TMemIniFile::FindSection(const QString& name)
{
    // Delegates to the const search so both overloads share one implementation.
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

const TMemIniFile::Line* TMemIniFile::FindEntry(const QString& section, const QString& key) const
{
    if (const Section* found = FindSection(section)) {
        for (const Line& line : found->lines) {
            if (line.isEntry && SameName(line.key, key))
                return &line;
        }
    }
    return nullptr;
}
