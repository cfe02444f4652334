/*
 * Reads one entry from a zip file that is loaded whole into memory. It finds the
 * end-of-central-directory record and walks the central directory headers until a name matches. It
 * then skips that entry's local header and returns the bytes, either stored or inflated. Any read,
 * lookup or inflate failure gives an empty array.
 */
#include "TZipEntryReader.h"

#include <QFile>
#include <QtEndian>

#include <zlib.h>

namespace {

// An offset past the end of the data reads as 0 instead of reading outside the array.
quint16 U16(const QByteArray& bytes, qsizetype at)
{
    return at + 2 <= bytes.size() ? qFromLittleEndian<quint16>(bytes.constData() + at) : 0;
}

quint32 U32(const QByteArray& bytes, qsizetype at)
{
    return at + 4 <= bytes.size() ? qFromLittleEndian<quint32>(bytes.constData() + at) : 0;
}

// Negative window bits select raw deflate with no zlib header. The output is sized to the recorded
// uncompressed size, and anything short of a complete stream gives an empty result.
QByteArray Inflate(const QByteArray& packed, qsizetype size)
{
    QByteArray out(size, Qt::Uninitialized);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}

} // namespace

QByteArray TZipEntryReader::Read(const QString& zipFile, const QString& entryName)
{
    QFile file(zipFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray zip = file.readAll();
    // The record is searched from the back because it sits at the end of the archive. Its
    // directory offset is at +16 and its entry count at +10.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return {};
    qsizetype entry = U32(zip, end + 16);
    // The walk stops after the recorded count, or earlier when a header's signature does not
    // match.
    for (int i = 0; i < U16(zip, end + 10) && U32(zip, entry) == 0x02014b50; ++i) {
        const quint16 nameLength = U16(zip, entry + 28);
        const QByteArray name = zip.mid(entry + 46, nameLength);
        if (QString::fromUtf8(name) == entryName) {
            const qsizetype local = U32(zip, entry + 42);
            // The local header is 30 bytes plus its own name and extra lengths. These can differ
            // from the central header's, so they are read from the local header itself.
            const qsizetype data = local + 30 + U16(zip, local + 26) + U16(zip, local + 28);
            const QByteArray packed = zip.mid(data, U32(zip, entry + 20));
            return U16(zip, entry + 10) == 0 ? packed : Inflate(packed, U32(zip, entry + 24));
        }
        // A central header is 46 bytes followed by its name, extra and comment. For example, a
        // 19-byte name with neither extra nor comment moves to entry + 65.
        entry += 46 + nameLength + U16(zip, entry + 30) + U16(zip, entry + 32);
    }
    return {};
}
