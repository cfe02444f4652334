#pragma once

#include <QByteArray>
#include <QCborValue>
#include <QString>

// Frames on the wire: a 4-byte big-endian length, then that many bytes holding one CBOR value.
// The decoder is fed whatever arrived and hands out whole frames; it never trusts the length.
class TFrameCodec
{
public:
    static constexpr quint32 kMaxFrameSize = 64u * 1024u * 1024u;

    enum class Status {
        NeedMore,    // no whole frame buffered yet
        Frame,       // *value holds the next frame's value
        BadFrame,    // a whole frame arrived but is not one well-formed CBOR value; framing is intact
        FramingLost  // the length is over the limit: nothing after it can be trusted, close the connection
    };

    static QByteArray encode(const QCborValue& value);
    // Decodes one frame's payload; false (with a reason) unless it is exactly one CBOR value.
    static bool decodePayload(const QByteArray& payload, QCborValue* value, QString* error);

    void append(const QByteArray& bytes);
    Status next(QCborValue* value, QString* error);
    void clear();
    qsizetype buffered() const;

private:
    QByteArray m_buffer;
    qsizetype m_pos = 0;
};
