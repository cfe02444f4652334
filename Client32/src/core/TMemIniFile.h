#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// An INI document held in memory: sections and keys keep their file order, names compare
// case-insensitively, comments survive a rewrite. Changes reach the disk only through UpdateFile.
class TMemIniFile
{
public:
    TMemIniFile() = default;
    // Loads the file when it exists; UpdateFile writes back to the same name.
    explicit TMemIniFile(const QString& fileName);

    const QString& FileName() const { return m_fileName; }
    // Writes the document to FileName (creating the folder); false when that fails.
    bool UpdateFile() const;

    QString Text() const;
    void SetText(const QString& text);
    QStringList GetStrings() const;
    void SetStrings(const QStringList& lines);
    void Clear();

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    QStringList ReadSections() const;
    // Key names of a section in file order.
    QStringList ReadSection(const QString& section) const;
    // Key and value pairs of a section in file order.
    QList<std::pair<QString, QString>> ReadSectionEntries(const QString& section) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

private:
    struct Line
    {
        QString key;   // empty for a comment or unparsed line, kept verbatim in value
        QString value;
        bool isEntry = false;
    };
    struct Section
    {
        QString name;  // empty for the lines before the first section
        QList<Line> lines;
    };

    const Section* FindSection(const QString& name) const;
    Section* FindSection(const QString& name);
    const Line* FindEntry(const QString& section, const QString& key) const;

    QString m_fileName;
    QList<Section> m_sections;
};
