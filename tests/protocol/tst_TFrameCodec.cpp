/*
 * Tests TFrameCodec, which splits a byte stream into CBOR values, each prefixed by a four-byte
 * big-endian length. It also tests TMessage::parseRequest. Bytes go in through append and frames
 * come out through next. next reports NeedMore until a whole frame is buffered, Frame for a
 * decoded value, BadFrame when the payload is bad but its length can be skipped, and FramingLost
 * when the declared length exceeds kMaxFrameSize.
 */
#include "TFrameCodec.h"
#include "TMessage.h"

#include <QCborMap>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {
// Builds only the length prefix, so tests can pair it with payload bytes that encode would never
// produce.
QByteArray header(quint32 length)
{
    QByteArray h(4, Qt::Uninitialized);
    qToBigEndian<quint32>(length, h.data());
    return h;
}
}

class tst_TFrameCodec : public QObject
{
    Q_OBJECT

private slots:
    void framesArriveByteByByte();
    void severalFramesInOneChunk();
    void badPayloads_data();
    void badPayloads();
    void oversizedFrameLosesFraming();
    void requestParsing_data();
    void requestParsing();
};

void tst_TFrameCodec::framesArriveByteByByte()
{
    const QCborValue value = QCborMap{{u"id"_s, 1}, {u"op"_s, u"X"_s}};
    const QByteArray frame = TFrameCodec::encode(value);
    TFrameCodec codec;
    QCborValue out;
    QString error;
    // Every byte except the last, including those while the header is still incomplete, must yield
    // NeedMore.
    for (qsizetype i = 0; i < frame.size() - 1; ++i) {
        codec.append(frame.mid(i, 1));
        QCOMPARE(codec.next(&out, &error), TFrameCodec::Status::NeedMore);
    }
    codec.append(frame.right(1));
    QCOMPARE(codec.next(&out, &error), TFrameCodec::Status::Frame);
    QCOMPARE(out, value);
    // A consumed frame leaves nothing in the buffer.
    QCOMPARE(codec.buffered(), 0);
}

void tst_TFrameCodec::severalFramesInOneChunk()
{
    TFrameCodec codec;
    // Three frames in one append; each call to next returns exactly one of them.
    codec.append(TFrameCodec::encode(1) + TFrameCodec::encode(u"two"_s) + TFrameCodec::encode(3.0));
    QCborValue out;
    QString error;
    QCOMPARE(codec.next(&out, &error), TFrameCodec::Status::Frame);
    QCOMPARE(out.toInteger(), 1);
    QCOMPARE(codec.next(&out, &error), TFrameCodec::Status::Frame);
    QCOMPARE(out.toString(), u"two"_s);
    QCOMPARE(codec.next(&out, &error), TFrameCodec::Status::Frame);
    // Once all three are taken, the empty buffer reports NeedMore.
    QCOMPARE(codec.next(&out, &error), TFrameCodec::Status::NeedMore);
}

void tst_TFrameCodec::badPayloads_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("truncated map") << QByteArray("\xa2\x61\x61", 3);
    QTest::newRow("huge declared array") << QByteArray("\x9b\xff\xff\xff\xff\xff\xff\xff\xff", 9);
    QTest::newRow("trailing bytes") << QByteArray("\x01\x02", 2);
    QTest::newRow("reserved additional info") << QByteArray("\x1c", 1);
}

void tst_TFrameCodec::badPayloads()
{
    QFETCH(QByteArray, payload);
    TFrameCodec codec;
    // The header states the payload's true length and a valid frame for 7 follows, so only the
    // payload content is wrong.
    codec.append(header(quint32(payload.size())) + payload + TFrameCodec::encode(7));
    QCborValue out;
    QString error;
    QCOMPARE(codec.next(&out, &error), TFrameCodec::Status::BadFrame);
    // A BadFrame result always comes with an error message.
    QVERIFY(!error.isEmpty());
    // The next frame is still readable: a bad payload does not lose the framing.
    QCOMPARE(codec.next(&out, &error), TFrameCodec::Status::Frame);
    QCOMPARE(out.toInteger(), 7);
}

void tst_TFrameCodec::oversizedFrameLosesFraming()
{
    TFrameCodec codec;
    // Only a header is supplied, so the codec must give up on the length alone, without waiting
    // for a payload.
    codec.append(header(TFrameCodec::kMaxFrameSize + 1));
    QCborValue out;
    QString error;
    QCOMPARE(codec.next(&out, &error), TFrameCodec::Status::FramingLost);
}

void tst_TFrameCodec::requestParsing_data()
{
    QTest::addColumn<QCborValue>("value");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("id");
    // id must be an integer and op must be present. args may be absent, but when present it must
    // be an array.
    QTest::newRow("well formed") << QCborValue(QCborMap{{u"id"_s, 5}, {u"op"_s, u"X"_s}, {u"args"_s, QCborArray{}}})
                                 << true << qint64(5);
    QTest::newRow("no args") << QCborValue(QCborMap{{u"id"_s, 6}, {u"op"_s, u"X"_s}}) << true << qint64(6);
    // A text id is rejected and reported as -1.
    QTest::newRow("text id") << QCborValue(QCborMap{{u"id"_s, u"1"_s}, {u"op"_s, u"X"_s}}) << false << qint64(-1);
    // A map without op fails, but the integer id is still reported.
    QTest::newRow("no op keeps id") << QCborValue(QCborMap{{u"id"_s, 8}}) << false << qint64(8);
    QTest::newRow("args not array") << QCborValue(QCborMap{{u"id"_s, 9}, {u"op"_s, u"X"_s}, {u"args"_s, 3}})
                                    << false << qint64(9);
    QTest::newRow("not a map") << QCborValue(42) << false << qint64(-1);
}

void tst_TFrameCodec::requestParsing()
{
    QFETCH(QCborValue, value);
    QFETCH(bool, valid);
    QFETCH(qint64, id);
    // Starts at 0, so every row also proves parseRequest writes the id, including -1.
    qint64 parsedId = 0;
    TRequest request;
    QString error;
    QCOMPARE(TMessage::parseRequest(value, &parsedId, &request, &error), valid);
    QCOMPARE(parsedId, id);
}

QTEST_GUILESS_MAIN(tst_TFrameCodec)
#include "tst_TFrameCodec.moc"
