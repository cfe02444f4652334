/*
 * Frames CBOR values with a 4-byte big-endian length and cuts an incoming byte stream back into
 * frames. append adds the bytes that arrived to m_buffer, and next consumes them from m_pos one
 * frame per call until it reports NeedMore. clear drops everything, for example after FramingLost.
 */
#include "TFrameCodec.h"

#include <QCborStreamReader>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {
constexpr qsizetype kHeaderSize = 4;
}

QByteArray TFrameCodec::encode(const QCborValue& value)
{
    const QByteArray payload = value.toCbor();
    QByteArray frame(kHeaderSize, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(payload.size()), frame.data());
    frame.append(payload);
    return frame;
}

bool TFrameCodec::decodePayload(const QByteArray& payload, QCborValue* value, QString* error)
{
    // A zero-length frame passes the framing but holds no value, so it counts as a bad frame.
    if (payload.isEmpty()) {
        *error = u"empty frame"_s;
        return false;
    }
    QCborStreamReader reader(payload);
    *value = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError) {
        *error = u"malformed CBOR: %1"_s.arg(reader.lastError().toString());
        return false;
    }
    if (reader.currentOffset() != payload.size()) {
        *error = u"malformed CBOR: bytes after the value"_s;
        return false;
    }
    return true;
}

void TFrameCodec::append(const QByteArray& bytes)
{
    // When every buffered byte has been consumed, the buffer is emptied before appending, which
    // keeps m_buffer from growing across frames.
    if (m_pos > 0 && m_pos == m_buffer.size()) {
        m_buffer.clear();
        m_pos = 0;
    }
    m_buffer.append(bytes);
}

TFrameCodec::Status TFrameCodec::next(QCborValue* value, QString* error)
{
    if (m_buffer.size() - m_pos < kHeaderSize)
        return Status::NeedMore;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + m_pos);
    // m_pos is not moved on this path, so calling next again returns FramingLost again until
    // clear.
    if (length > kMaxFrameSize) {
        *error = u"frame of %1 bytes is over the limit of %2"_s.arg(length).arg(kMaxFrameSize);
        return Status::FramingLost;
    }
    // A header announcing 10 bytes with only 6 after it gives 6 < 10, and next waits without
    // consuming anything.
    if (m_buffer.size() - m_pos - kHeaderSize < qsizetype(length))
        return Status::NeedMore;
    const QByteArray payload = m_buffer.mid(m_pos + kHeaderSize, length);
    m_pos += kHeaderSize + length;
    // Drop consumed bytes now and then so a long-lived connection does not keep them.
    if (m_pos > (1 << 20)) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    return decodePayload(payload, value, error) ? Status::Frame : Status::BadFrame;
}

void TFrameCodec::clear()
{
    m_buffer.clear();
    m_pos = 0;
}

qsizetype TFrameCodec::buffered() const
{
    return m_buffer.size() - m_pos;
}
