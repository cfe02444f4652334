/*
 * Drives a running TTestServer with raw bytes over TCP and checks that it survives bad input. The
 * helpers in the anonymous namespace build frames: a bare 4-byte big-endian length header, a
 * payload framed with its own size, or a request map encoded by TFrameCodec. Each data row of the
 * first test is written on a fresh socket. readReply then feeds the arriving bytes through a
 * TFrameCodec until one whole frame decodes, and that reply must carry an error map. A well-formed
 * request on the same socket must still succeed afterwards. Further tests cover an over-limit
 * length header, a peer that hangs up mid-frame, and the local-socket path.
 */
#include "TFrameCodec.h"
#include "TMessage.h"
#include "TServerLink.h"
#include "TTestServer.h"

#include <QCborMap>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {
// Builds only the 4-byte length prefix, most significant byte first; for example 5000 becomes 00
// 00 13 88. Tests use it alone to announce a length that the bytes written after it never reach.
QByteArray header(quint32 length)
{
    QByteArray h(4, Qt::Uninitialized);
    qToBigEndian<quint32>(length, h.data());
    return h;
}

// Prefixes the payload with its own size, so the frame is sound at the framing level even when the
// payload is not valid CBOR. An empty payload yields a header of zero and nothing more.
QByteArray frameOf(const QByteArray& payload)
{
    return header(quint32(payload.size())) + payload;
}

// The id is fixed at 7 for every row; only op and args change.
QByteArray request(const QString& op, const QCborValue& args)
{
    return TFrameCodec::encode(QCborMap{{u"id"_s, 7}, {u"op"_s, op}, {u"args"_s, args}});
}

// Returns depth copies of one prefix byte followed by a single closing byte, so nested(100000) is
// a payload of 100001 bytes inside one frame.
QByteArray nested(int depth)
{
    return QByteArray(depth, '\x81') + QByteArray(1, '\x01');
}
}

class tst_MalformedFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answeredWithAnErrorAndTheConnectionLives_data();
    void answeredWithAnErrorAndTheConnectionLives();
    void oversizedFrameClosesOnlyThatConnection();
    void truncatedFrameAndHangUp();
    void localSocketServesToo();

private:
    bool connectRaw(QTcpSocket& socket);
    QCborValue readReply(QTcpSocket& socket);

    // One server is shared by every test function in this class; it is started once in
    // initTestCase.
    TTestServer m_server;
};

void tst_MalformedFrames::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
}

bool tst_MalformedFrames::connectRaw(QTcpSocket& socket)
{
    socket.connectToHost(m_server.host(), m_server.port());
    return socket.waitForConnected(5000);
}

QCborValue tst_MalformedFrames::readReply(QTcpSocket& socket)
{
    // The codec is fresh on each call, so any bytes that follow the first decoded frame are
    // discarded when it returns.
    TFrameCodec codec;
    for (;;) {
        QCborValue value;
        QString error;
        // Any status other than Frame leads to waiting for more bytes. A reply that fails to
        // decode is therefore not reported here and only ends in the timeout.
        if (codec.next(&value, &error) == TFrameCodec::Status::Frame)
            return value;
        // Returns Undefined after 10 s without data, so the caller's checks fail instead of
        // hanging.
        if (!socket.waitForReadyRead(10000))
            return QCborValue(QCborValue::Undefined);
        codec.append(socket.readAll());
    }
}

void tst_MalformedFrames::answeredWithAnErrorAndTheConnectionLives_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("random bytes") << frameOf("\xff\xfe\x00garbage");
    QTest::newRow("truncated CBOR") << frameOf(QByteArray("\xa3\x62id\x07", 5));
    QTest::newRow("declared array longer than the frame") << frameOf(QByteArray("\x9a\x7f\xff\xff\xff", 5));
    QTest::newRow("deep nesting") << frameOf(nested(100000));
    QTest::newRow("empty frame") << frameOf(QByteArray());
    QTest::newRow("not a map") << TFrameCodec::encode(QCborValue(42));
    QTest::newRow("no op") << TFrameCodec::encode(QCborMap{{u"id"_s, 7}});
    QTest::newRow("unknown operation") << request(u"FormatDisk"_s, QCborArray{});
    QTest::newRow("args not an array") << request(u"GenerateUniqueID"_s, u"x"_s);
    QTest::newRow("missing args") << request(u"RequestProvider"_s, QCborArray{});
    QTest::newRow("wrong argument types") << request(u"RequestProvider"_s, QCborArray{1, 2, 3, 4, 5});
    QTest::newRow("count not a number") << request(u"AS_GetRecords"_s, QCborArray{u"p"_s, u"many"_s, QCborArray{}});
    QTest::newRow("context not an array") << request(u"AS_GetParams"_s, QCborArray{u"p"_s, 17});
    QTest::newRow("bad fetch state") << request(u"AS_GetRecords"_s,
                                                QCborArray{u"p"_s, -1, QCborArray{u"p"_s, u"select 1"_s, u"db"_s, {}, -5}});
    QTest::newRow("bad parameters") << request(u"AS_GetRecords"_s,
                                               QCborArray{u"p"_s, -1, QCborArray{u"p"_s, u"select 1"_s, u"db"_s, {}, {}, 3}});
    QTest::newRow("malformed delta") << request(u"AS_ApplyUpdates"_s, QCborArray{u"p"_s, QCborMap{{u"rows"_s, 1}}, 0,
                                                                                   QCborArray{}});
    QTest::newRow("unknown procedure") << request(u"ExecuteProcedure"_s, QCborArray{u"Shutdown"_s, {}, {}});
    QTest::newRow("many arguments") << request(u"GetRelationID"_s, QCborArray{u"x"_s, 1, 2, 3, 4, 5, 6, 7, 8});
}

void tst_MalformedFrames::answeredWithAnErrorAndTheConnectionLives()
{
    // Each row gets its own connection, so a bad frame from one row cannot disturb another row.
    QFETCH(QByteArray, frame);
    QTcpSocket socket;
    QVERIFY(connectRaw(socket));
    socket.write(frame);
    const QCborValue reply = readReply(socket);
    QVERIFY2(reply[u"error"_s].isMap(), qPrintable(reply.toDiagnosticNotation()));
    QVERIFY(!reply[u"error"_s][u"message"_s].toString().isEmpty());

    // Sent on the same socket to prove the server kept the connection and still frames later
    // requests. Id 8 differs from the 7 used by request(), so the reply can be told apart.
    socket.write(TFrameCodec::encode(TMessage::request(8, {u"GenerateUniqueID"_s, {u"GetServerDate"_s, 1}})));
    const QCborValue next = readReply(socket);
    QCOMPARE(next[u"id"_s].toInteger(), 8);
    QVERIFY2(next[u"result"_s].isDouble(), qPrintable(next.toDiagnosticNotation()));
}

void tst_MalformedFrames::oversizedFrameClosesOnlyThatConnection()
{
    QTcpSocket socket;
    QVERIFY(connectRaw(socket));
    // The header claims one byte more than kMaxFrameSize and only 1000 bytes follow. The server
    // must send an error reply without waiting for the payload, and then drop this socket.
    socket.write(header(TFrameCodec::kMaxFrameSize + 1) + QByteArray(1000, 'x'));
    QVERIFY(readReply(socket)[u"error"_s].isMap());
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 10000);

    // A new connection must still be served, showing that only the offending socket was closed.
    auto link = m_server.connect();
    QVERIFY(link->call(u"GenerateUniqueID"_s, {u"GetServerTime"_s, 1}).isDouble());
}

void tst_MalformedFrames::truncatedFrameAndHangUp()
{
    {
        QTcpSocket socket;
        QVERIFY(connectRaw(socket));
        // The header announces 5000 bytes but only 10 follow. abort() then drops the connection
        // mid-frame, and the block scope destroys the socket before the next connection is made.
        socket.write(header(5000) + QByteArray(10, 'x'));
        QVERIFY(socket.waitForBytesWritten(5000));
        socket.abort();
    }
    auto link = m_server.connect();
    QVERIFY(link->call(u"GenerateUniqueID"_s, {u"GetServerTime"_s, 1}).isDouble());
}

void tst_MalformedFrames::localSocketServesToo()
{
    // Goes through the server's local socket instead of TCP and must log on first. Unlike the TCP
    // checks above, this counter is expected to come back as an integer.
    TServerLink link;
    link.connectToLocalServer(m_server.localSocketName());
    TTestServer::logOn(link, TTestServer::adminUser(), TTestServer::adminPassword());
    QVERIFY(link.call(u"GenerateUniqueID"_s, {u"LVX_TRANSACT_G_NEW_REC"_s, 1}).isInteger());
}

QTEST_GUILESS_MAIN(tst_MalformedFrames)
#include "tst_MalformedFrames.moc"
