/*
 * Tests applying client deltas through TRemoteProvider against a running TTestServer and its
 * T_APPLY table. Each delta row has a kind, old values, new values and changed-field flags
 * matching the three fields ID, NAME and AMOUNT. init empties the table and reconnects when
 * needed, seed inserts rows directly, and rows reads the table back through a separate provider.
 * The cases cover conflict detection, the error tolerance passed to apply, database errors,
 * columns that are not in the table, and whether a killed server leaves a half-written apply.
 */
#include "ERemoteError.h"
#include "TFrameCodec.h"
#include "TMessage.h"
#include "TRemoteProvider.h"
#include "TServerLink.h"
#include "TTestServer.h"

#include <QCborMap>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString kStatement = u"select ID, NAME, AMOUNT from T_APPLY order by ID"_s;

QList<TFieldDesc> fields()
{
    // ID carries the Key flag, so rows are located by ID.
    return {{u"ID"_s, ftInteger, 0, TFieldDesc::Key}, {u"NAME"_s, ftString, 40, 0}, {u"AMOUNT"_s, ftFloat, 0, 0}};
}

TDeltaRow insert(qlonglong id, const QString& name, double amount = 1.5)
{
    return {TDeltaRow::Insert, {}, {id, name, amount}, {}};
}

TDeltaRow modify(qlonglong id, const QString& oldName, const QString& newName, double amount = 1.5)
{
    // Only NAME is flagged as changed; ID and AMOUNT keep their old values.
    return {TDeltaRow::Modify, {id, oldName, amount}, {id, newName, amount}, {false, true, false}};
}

TDeltaRow remove(qlonglong id, const QString& name, double amount = 1.5)
{
    // A delete carries only the old values that identify the row.
    return {TDeltaRow::Delete, {id, name, amount}, {}, {}};
}

TDeltaPacket delta(const QList<TDeltaRow>& rows)
{
    return {fields(), rows};
}
}

class tst_ApplyUpdates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void insertsUpdatesAndDeletes();
    void changedRowIsRefusedWithCurrentValues();
    void deletedRowIsRefused();
    void keyFieldsOnlySkipsTheCheck();
    void toleratedErrors_data();
    void toleratedErrors();
    void duplicateKeyIsRefusedWithTheDatabaseMessage();
    void fieldsOutsideTheTableAreNotWritten();
    void killedServerLeavesAllOrNothing();

private:
    QMap<qlonglong, QString> rows();
    bool seed(const QStringList& values);

    TTestServer m_server;
    std::unique_ptr<TServerLink> m_link;
};

void tst_ApplyUpdates::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    QVERIFY2(m_server.execSql({u"CREATE TABLE T_APPLY (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), AMOUNT FLOAT)"_s}),
             qPrintable(m_server.errorString()));
}

// Runs before every case, so each one starts on an empty T_APPLY table; the link is rebuilt if a
// previous case left it disconnected.
void tst_ApplyUpdates::init()
{
    QVERIFY(m_server.execSql({u"DELETE FROM T_APPLY"_s}));
    if (!m_link || !m_link->isConnected())
        m_link = m_server.connectAsAdmin();
}

bool tst_ApplyUpdates::seed(const QStringList& values)
{
    QStringList sql;
    for (const QString& v : values)
        sql.append(u"INSERT INTO T_APPLY (ID, NAME, AMOUNT) VALUES (%1, 1.5)"_s.arg(v));
    return m_server.execSql(sql);
}

QMap<qlonglong, QString> tst_ApplyUpdates::rows()
{
    // Uses its own provider name, so reading back does not reuse the provider under test;
    // fetch(-1) reads every row into an ID to NAME map.
    TRemoteProvider provider(*m_link, u"cDS_Check"_s, kStatement);
    QMap<qlonglong, QString> out;
    for (const QVariantList& row : provider.fetch(-1).rows)
        out.insert(row.at(0).toLongLong(), row.at(1).toString());
    return out;
}

void tst_ApplyUpdates::insertsUpdatesAndDeletes()
{
    QVERIFY(seed({u"1, 'one'"_s, u"2, 'two'"_s}));
    TRemoteProvider provider(*m_link, u"cDS_Apply"_s, kStatement);
    provider.fetch(-1);
    const TApplyResult result = provider.apply(delta({insert(3, u"three"_s), modify(1, u"one"_s, u"uno"_s),
                                                      remove(2, u"two"_s)}), 0);
    // The second argument of apply is the number of refused rows tolerated; 0 here, and nothing
    // should be refused.
    QCOMPARE(result.errorCount, 0);
    QCOMPARE(rows(), (QMap<qlonglong, QString>{{1, u"uno"_s}, {3, u"three"_s}}));
}

void tst_ApplyUpdates::changedRowIsRefusedWithCurrentValues()
{
    QVERIFY(seed({u"10, 'original'"_s}));
    // The server row changes behind the client, so the delta's old NAME "original" no longer
    // matches and the modify is refused.
    QVERIFY(m_server.execSql({u"UPDATE T_APPLY SET NAME = 'theirs', AMOUNT = 7.25 WHERE ID = 10"_s}));
    TRemoteProvider provider(*m_link, u"cDS_Apply"_s, kStatement);
    const TApplyResult result = provider.apply(delta({modify(10, u"original"_s, u"mine"_s)}), -1);
    QCOMPARE(result.errorCount, 1);
    const TRefusedRow refused = result.refused.at(0);
    QCOMPARE(refused.deltaIndex, 0);
    QVERIFY(refused.message.contains(u"changed by another user"_s));
    QVERIFY(refused.rowExists);
    // The refusal carries the row as it now stands, with ID as a qlonglong, so the client can show
    // the conflict.
    QCOMPARE(refused.currentValues, (QVariantList{qlonglong(10), u"theirs"_s, 7.25}));
    QCOMPARE(rows().value(10), u"theirs"_s);
}

void tst_ApplyUpdates::deletedRowIsRefused()
{
    TRemoteProvider provider(*m_link, u"cDS_Apply"_s, kStatement);
    // On an empty table both rows find nothing; each is refused separately, and deltaIndex gives
    // each refusal's position in the delta.
    const TApplyResult result = provider.apply(delta({modify(11, u"gone"_s, u"mine"_s), remove(12, u"gone"_s)}), -1);
    QCOMPARE(result.errorCount, 2);
    QVERIFY(!result.refused.at(0).rowExists);
    QVERIFY(result.refused.at(0).currentValues.isEmpty());
    QCOMPARE(result.refused.at(1).deltaIndex, 1);
}

void tst_ApplyUpdates::keyFieldsOnlySkipsTheCheck()
{
    QVERIFY(seed({u"20, 'original'"_s}));
    QVERIFY(m_server.execSql({u"UPDATE T_APPLY SET NAME = 'theirs' WHERE ID = 20"_s}));
    // With these extra constructor arguments the modify is accepted even though NAME no longer
    // holds "original", and the new value overwrites the other change.
    TRemoteProvider provider(*m_link, u"cDS_Apply"_s, kStatement, u"dbLVX_NCHD"_s, u"ID"_s, true);
    QCOMPARE(provider.apply(delta({modify(20, u"original"_s, u"mine"_s)}), 0).errorCount, 0);
    QCOMPARE(rows().value(20), u"mine"_s);
}

void tst_ApplyUpdates::toleratedErrors_data()
{
    QTest::addColumn<int>("maxErrors");
    QTest::addColumn<bool>("written");
    // Maximum tolerated refusals: 0 means any refusal writes nothing, and -1 means no limit.
    QTest::newRow("none tolerated: nothing written") << 0 << false;
    QTest::newRow("one tolerated: the others written") << 1 << true;
    QTest::newRow("any number tolerated") << -1 << true;
}

void tst_ApplyUpdates::toleratedErrors()
{
    QFETCH(int, maxErrors);
    QFETCH(bool, written);
    QVERIFY(seed({u"30, 'a'"_s}));
    TRemoteProvider provider(*m_link, u"cDS_Apply"_s, kStatement);
    // Only row 1 is refused because its old NAME is stale. When the tolerance allows it, row 0
    // inserts 31 and row 2 changes 30 from "a" to "c"; with 0 tolerated, 30 keeps "a" and 31 is
    // never inserted.
    const TApplyResult result = provider.apply(
        delta({insert(31, u"new"_s), modify(30, u"not what the server has"_s, u"b"_s), modify(30, u"a"_s, u"c"_s)}),
        maxErrors);
    QCOMPARE(result.errorCount, 1);
    QCOMPARE(result.refused.at(0).deltaIndex, 1);
    const QMap<qlonglong, QString> expected = written ? QMap<qlonglong, QString>{{30, u"c"_s}, {31, u"new"_s}}
                                                      : QMap<qlonglong, QString>{{30, u"a"_s}};
    QCOMPARE(rows(), expected);
}

void tst_ApplyUpdates::duplicateKeyIsRefusedWithTheDatabaseMessage()
{
    QVERIFY(seed({u"40, 'taken'"_s}));
    TRemoteProvider provider(*m_link, u"cDS_Apply"_s, kStatement);
    // Inserting ID 40 again violates the primary key. The refusal carries the database message,
    // and the tolerated limit of -1 lets 41 still be written.
    const TApplyResult result = provider.apply(delta({insert(40, u"again"_s), insert(41, u"fine"_s)}), -1);
    QCOMPARE(result.errorCount, 1);
    QVERIFY(!result.refused.at(0).message.isEmpty());
    QCOMPARE(rows(), (QMap<qlonglong, QString>{{40, u"taken"_s}, {41, u"fine"_s}}));
}

void tst_ApplyUpdates::fieldsOutsideTheTableAreNotWritten()
{
    QVERIFY(seed({u"50, 'x'"_s}));
    // SHOWN is an alias of NAME, not a column of T_APPLY.
    TRemoteProvider provider(*m_link, u"cDS_Apply"_s, u"select ID, NAME, AMOUNT, NAME as SHOWN from T_APPLY"_s);
    TDeltaPacket changes{fields() + QList<TFieldDesc>{{u"SHOWN"_s, ftString, 40, 0}},
                         {{TDeltaRow::Modify, {qlonglong(50), u"x"_s, 1.5, u"x"_s}, {qlonglong(50), u"y"_s, 1.5, u"zzz"_s},
                           {false, true, false, true}}}};
    // SHOWN's change to "zzz" is flagged but not written; only NAME's "y" reaches the table.
    QCOMPARE(provider.apply(changes, 0).errorCount, 0);
    QCOMPARE(rows().value(50), u"y"_s);
}

// Sends the log-on and a 50000-row apply over a raw socket, kills the server mid-apply, and checks
// after a restart that the table holds none or all of the rows.
void tst_ApplyUpdates::killedServerLeavesAllOrNothing()
{
    constexpr int kRows = 50000;
    QList<TDeltaRow> inserts;
    for (int i = 0; i < kRows; ++i)
        inserts.append(insert(1000 + i, u"bulk"_s));
    TRemoteProvider provider(*m_link, u"cDS_Apply"_s, kStatement);
    QList<TRequest> requests = TTestServer::logOnRequests(TTestServer::adminUser(), TTestServer::adminPassword());
    // The apply request is built by hand with the provider's name and context so that it can
    // travel in the same write as the log-on.
    requests.append({u"AS_ApplyUpdates"_s, {provider.providerName(), delta(inserts).toCbor(), 0, provider.context()}});
    QByteArray frames;
    for (qsizetype i = 0; i < requests.size(); ++i)
        frames += TFrameCodec::encode(TMessage::request(i + 1, requests.at(i)));

    QTcpSocket socket;
    socket.connectToHost(m_server.host(), m_server.port());
    QVERIFY(socket.waitForConnected(5000));
    socket.write(frames);
    QVERIFY(socket.waitForBytesWritten(5000));
    // Kill once the server has answered the log-on (two replies) and is working on the apply.
    QByteArray answered;
    TFrameCodec codec;
    int replies = 0;
    // Reads until both log-on replies have arrived; the codec may hold partial frames between
    // reads, and next returns one complete frame at a time.
    while (replies < 2 && socket.waitForReadyRead(10000)) {
        codec.append(socket.readAll());
        QCborValue value;
        QString error;
        while (codec.next(&value, &error) == TFrameCodec::Status::Frame) {
            // A reply with an "error" key means the log-on failed, so the kill would test nothing.
            QVERIFY2(!value.toMap().contains(u"error"_s), qPrintable(value.toDiagnosticNotation()));
            ++replies;
        }
    }
    QVERIFY(replies >= 2);
    m_server.kill();
    QVERIFY2(m_server.restart(), qPrintable(m_server.errorString()));
    // The old link died with the server, so later cases and rows() need a new one.
    m_link = m_server.connectAsAdmin();
    const int count = int(rows().size());
    QVERIFY2(count == 0 || count == kRows, qPrintable(QString::number(count)));
    qInfo("rows after the kill: %d of %d", count, kRows);
}

QTEST_GUILESS_MAIN(tst_ApplyUpdates)
#include "tst_ApplyUpdates.moc"
