#pragma once

#include <QByteArray>
#include <QString>

// Reads one entry of a zip file (stored or deflated), enough to look inside a spreadsheet.
class TZipEntryReader
{
public:
    // The entry's bytes; empty when the file or the entry cannot be read.
    static QByteArray Read(const QString& zipFile, const QString& entryName);
};
