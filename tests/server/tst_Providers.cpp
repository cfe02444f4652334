/*
 * Exercises server-side data providers through TRemoteProvider against a TTestServer that
 * initTestCase seeds with table T_ITEMS. The table holds IDs 1 to 25 plus row 100, whose NAME
 * contains a colon. All test functions share one admin TServerLink, and init checks before each
 * test that it is still connected, so a test that breaks the link fails the next one. The tests
 * cover field descriptions, paged fetching with an eof flag, parameters parsed from the SQL text,
 * relations registered on the server, row requests, pipelining, isolation between clients and
 * database errors. Several tests build raw requests whose argument arrays reuse the provider's own
 * context.
 */
#include "ERemoteError.h"
#include "TFrameCodec.h"
#include "TMessage.h"
#include "TRemoteProvider.h"
#include "TRequestContext.h"
#include "TServerLink.h"
#include "TTestServer.h"

#include <QCborMap>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString kItems = u"select * from T_ITEMS order by ID"_s;

// Collects the ID value of each row in packet order, looking up the ID column by name once.
QList<qlonglong> ids(const TDataPacket& packet)
{
    QList<qlonglong> out;
    const int column = packet.indexOf(u"ID"_s);
    for (const QVariantList& row : packet.rows)
        out.append(row.at(column).toLongLong());
    return out;
}

// Inclusive at both ends: range(21, 25) gives five values, and a from greater than to gives an
// empty list.
QList<qlonglong> range(qlonglong from, qlonglong to)
{
    QList<qlonglong> out;
    for (qlonglong i = from; i <= to; ++i)
        out.append(i);
    return out;
}
}

class tst_Providers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void fieldsComeBackUpperCaseWithTypes();
    void schemaColumnsGiveTypesSizesAndFlags();
    void packetsCarryTheFetchState();
    void closeAndReopenRestartsTheFetch();
    void twoProvidersForOneStatementAreIndependent();
    void structureOnly();
    void parameters_data();
    void parameters();
    void serverDefinedProviders();
    void unknownServerProviderIsRefused();
    void relationsFromTheRelationTable();
    void domainRelations_data();
    void domainRelations();
    void rowRequestReadsOneRow();
    void executeRunsTheStatement();
    void relationIds();
    void pipelinedRequestsAnswerInOrder();
    void longRequestDoesNotHoldUpAnotherClient();
    void badStatementGivesTheDatabaseError();

private:
    TTestServer m_server;
    std::unique_ptr<TServerLink> m_link;
};

void tst_Providers::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    QStringList sql{u"CREATE TABLE T_ITEMS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), NOTE VARCHAR(40))"_s};
    // The 25 rows plus row 100 make the 26 rows counted in longRequestDoesNotHoldUpAnotherClient.
    // Row 100's 'a:b' name serves the colon-in-literal rows of parameters_data.
    for (int i = 1; i <= 25; ++i)
        sql.append(u"INSERT INTO T_ITEMS (ID, NAME, NOTE) VALUES (%1, 'item %1', NULL)"_s.arg(i));
    sql.append(u"INSERT INTO T_ITEMS (ID, NAME) VALUES (100, 'a:b')"_s);
    QVERIFY2(m_server.execSql(sql), qPrintable(m_server.errorString()));
    // The owning pointer is kept for the whole test case and reused by every test.
    m_link = m_server.connectAsAdmin();
}

void tst_Providers::init()
{
    QVERIFY(m_link->isConnected());
}

void tst_Providers::fieldsComeBackUpperCaseWithTypes()
{
    // The SQL is written in lower case with the alias Label, and the names must come back
    // upper-cased. fetch(1) returns one row, so rows.at(0) exists.
    TRemoteProvider provider(*m_link, u"cDS_Items"_s, u"select id, name as Label, count(*) over () as n from t_items"_s);
    const TDataPacket packet = provider.fetch(1);
    QCOMPARE(packet.fields.size(), 3);
    QCOMPARE(packet.fields.at(0).name, u"ID"_s);
    QCOMPARE(packet.fields.at(1).name, u"LABEL"_s);
    QCOMPARE(packet.fields.at(2).name, u"N"_s);
    QVERIFY(valueKindOf(packet.fields.at(0).type) == TValueKind::Integer);
    QVERIFY(valueKindOf(packet.fields.at(1).type) == TValueKind::Text);
    // At least 40 because NAME is declared VARCHAR(40).
    QVERIFY(packet.fields.at(1).size >= 40);
    QCOMPARE(packet.rows.at(0).at(0).typeId(), QMetaType::LongLong);
}

void tst_Providers::schemaColumnsGiveTypesSizesAndFlags()
{
    TRemoteProvider provider(*m_link, u"cDS_Emp"_s,
                             u"select EMP_HID, SURNAME, START_DATE, RATE, NOTES, NULL_TIMESTAMP as STAMP from LVX_EMPLOYEE"_s);
    // fetch(0) asks for the field descriptions only, which is all this test inspects.
    const TDataPacket packet = provider.fetch(0);
    QCOMPARE(packet.fields.at(0).type, ftInteger);
    QVERIFY(packet.fields.at(0).flags & TFieldDesc::Key);
    QVERIFY(packet.fields.at(0).flags & TFieldDesc::Required);
    QCOMPARE(packet.fields.at(1).type, ftString);
    QCOMPARE(packet.fields.at(1).size, 50);
    QCOMPARE(packet.fields.at(2).type, ftDate);
    QCOMPARE(packet.fields.at(3).type, ftCurrency);
    QCOMPARE(packet.fields.at(4).type, ftMemo);
    QCOMPARE(packet.fields.at(5).type, ftDateTime);
}

void tst_Providers::packetsCarryTheFetchState()
{
    // 25 rows in pages of 10 come back as 10, 10 and 5. eof starts true so the first !eof check
    // proves that fetch wrote it. It turns true only with the page that reaches the end, and a
    // further fetch returns no rows and keeps it true.
    TRemoteProvider provider(*m_link, u"cDS_Items"_s, u"select * from T_ITEMS where ID <= 25 order by ID"_s);
    bool eof = true;
    QCOMPARE(ids(provider.fetch(10, &eof)), range(1, 10));
    QVERIFY(!eof);
    QCOMPARE(ids(provider.fetch(10, &eof)), range(11, 20));
    QVERIFY(!eof);
    QCOMPARE(ids(provider.fetch(10, &eof)), range(21, 25));
    QVERIFY(eof);
    QVERIFY(provider.fetch(10, &eof).rows.isEmpty());
    QVERIFY(eof);
}

void tst_Providers::closeAndReopenRestartsTheFetch()
{
    TRemoteProvider provider(*m_link, u"cDS_Items"_s, kItems);
    QCOMPARE(ids(provider.fetch(10)), range(1, 10));
    // After close the next fetch starts again from ID 1 instead of continuing at 11.
    provider.close();
    QCOMPARE(ids(provider.fetch(3)), range(1, 3));
}

void tst_Providers::twoProvidersForOneStatementAreIndependent()
{
    // Same provider name and same SQL, yet the fetches are interleaved and each continues from its
    // own position.
    TRemoteProvider first(*m_link, u"cDS_Items"_s, kItems);
    TRemoteProvider second(*m_link, u"cDS_Items"_s, kItems);
    QCOMPARE(ids(first.fetch(5)), range(1, 5));
    QCOMPARE(ids(second.fetch(2)), range(1, 2));
    QCOMPARE(ids(first.fetch(5)), range(6, 10));
    QCOMPARE(ids(second.fetch(2)), range(3, 4));
}

void tst_Providers::structureOnly()
{
    TRemoteProvider provider(*m_link, u"cDS_Items"_s, kItems);
    bool eof = true;
    // No rows are read, so eof stays false and the following fetch still starts at ID 1.
    const TDataPacket packet = provider.fetch(0, &eof);
    QCOMPARE(packet.fields.size(), 3);
    QVERIFY(packet.rows.isEmpty());
    QVERIFY(!eof);
    QCOMPARE(ids(provider.fetch(2)), range(1, 2));
}

void tst_Providers::parameters_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<qlonglong>>("expected");
    // :ID and :id count as one parameter and names keep their order of first appearance, giving
    // ID, Other. With ID = 3 and Other = 7 the rows are 3 and 7.
    QTest::newRow("each name once, in order")
        << u"select * from T_ITEMS where ID = :ID or ID = :Other or ID = :id order by ID"_s
        << QStringList{u"ID"_s, u"Other"_s} << QList<qlonglong>{3, 7};
    // The colon inside the quoted 'a:b' must not start a parameter. That literal matches row 100
    // and :ID matches row 3.
    QTest::newRow("colon in a literal is text") << u"select * from T_ITEMS where NAME = 'a:b' or ID = :ID order by ID"_s
                                                << QStringList{u"ID"_s} << QList<qlonglong>{3, 100};
    // Same for a double-quoted literal. Only row 100 has NAME a:b and an ID above 3.
    QTest::newRow("double-quoted literal") << u"select * from T_ITEMS where NAME = \"a:b\" and ID > :ID"_s
                                           << QStringList{u"ID"_s} << QList<qlonglong>{100};
}

void tst_Providers::parameters()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    QFETCH(QList<qlonglong>, expected);
    TRemoteProvider provider(*m_link, u"cDS_Params"_s, sql);
    QStringList got;
    for (const TParamDesc& p : provider.params())
        got.append(p.name);
    QCOMPARE(got, names);
    provider.setParam(u"ID"_s, qlonglong(3), ftInteger);
    // Other is set even in rows whose SQL lacks it, so the expected IDs rely on that value having
    // no effect there.
    provider.setParam(u"Other"_s, qlonglong(7), ftInteger);
    QCOMPARE(ids(provider.fetch(-1)), expected);
}

void tst_Providers::serverDefinedProviders()
{
    // Empty SQL with a registered provider name makes the server supply the statement and its
    // single parameter.
    TRemoteProvider registered(*m_link, u"SYS_Security_UserRegistered"_s, QString(), u"dbRidiDuva"_s);
    QCOMPARE(registered.params().size(), 1);
    registered.setParam(u"UserID"_s, TTestServer::adminUser(), ftString);
    QCOMPARE(registered.fetch(-1).rows.at(0).at(0).toLongLong(), 1);

    // Passes UserID as the key field. The packet must expose SURNAME but leave out the
    // ENCRYPTEDPASSWORD column.
    TRemoteProvider user(*m_link, u"SYS_SECURITY_MD_USR"_s, QString(), u"dbRidiDuva"_s, u"UserID"_s);
    user.setParam(u"UserID"_s, TTestServer::adminUser(), ftString);
    const TDataPacket packet = user.fetch(-1);
    QCOMPARE(packet.rows.size(), 1);
    QVERIFY(packet.indexOf(u"SURNAME"_s) >= 0);
    QCOMPARE(packet.indexOf(u"ENCRYPTEDPASSWORD"_s), -1);
}

void tst_Providers::unknownServerProviderIsRefused()
{
    try {
        // The constructor must throw; QFAIL is reached only if it does not.
        TRemoteProvider provider(*m_link, u"NO_SUCH_RELATION"_s, QString());
        QFAIL("an unknown provider was accepted");
    } catch (const ERemoteError& e) {
        QVERIFY2(e.message().contains(u"NO_SUCH_RELATION"_s), qPrintable(e.message()));
    }
    QVERIFY(m_link->isConnected());
}

void tst_Providers::relationsFromTheRelationTable()
{
    // Registers relation 9001 directly in SysRelations. The later lookup by the upper-cased name
    // REL_TESTITEMS still finds it.
    QVERIFY(m_server.execSql({u"INSERT INTO SysRelations (RelationID, RelationName, ConnectionName, RelationSQL, KeyFields) "
                              "VALUES (9001, 'rel_TestItems', 'dbLVX_NCHD', 'select * from T_ITEMS where ID < 4 order by ID', 'ID')"_s}));
    TRemoteProvider provider(*m_link, u"rel_TestItems"_s, QString());
    QCOMPARE(ids(provider.fetch(-1)), range(1, 3));
    QCOMPARE(m_link->call(u"GetRelationID"_s, {u"REL_TESTITEMS"_s}).toInteger(), 9001);
}

void tst_Providers::domainRelations_data()
{
    QTest::addColumn<QString>("relation");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("integerColumns");

    QTest::newRow("employee details") << u"rel_EMP_Details"_s << QStringList{u"EMP_DETAILS"_s} << QStringList{u"EMP_HID"_s}
                                      << QStringList{u"EMP_HID"_s, u"GROUP_ID"_s, u"ADDR_TYPE"_s};
    QTest::newRow("address") << u"rel_EMP_ADDR"_s << QStringList{u"EMP_DETAILS"_s, u"ADDR_TYPE"_s}
                             << QStringList{u"ADDR_CODE"_s} << QStringList{u"ADDR_CODE"_s, u"EMP_HID"_s, u"ADDR_TYPE"_s};
    QTest::newRow("consultants") << u"rel_c_Consultant_List"_s << QStringList() << QStringList{u"EMP_HID"_s}
                                 << QStringList{u"EMP_HID"_s, u"GROUP_ID"_s};
    QTest::newRow("members of a group") << u"rel_c_getUser_list_by_Group"_s << QStringList{u"GROUP_ID"_s}
                                        << QStringList{u"EMP_HID"_s} << QStringList{u"EMP_HID"_s, u"GROUP_ID"_s};
    // ADDR_TYPE repeats the code under the name the setup screen locates by; both compare as integers.
    QTest::newRow("address types") << u"ADDRESS_TYPE"_s << QStringList() << QStringList{u"ADDR_CODE"_s}
                                   << QStringList{u"ADDR_CODE"_s, u"ADDR_TYPE"_s};
}

void tst_Providers::domainRelations()
{
    QFETCH(QString, relation);
    QFETCH(QStringList, params);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, integerColumns);

    TRemoteProvider provider(*m_link, relation, QString());
    QCOMPARE(provider.providerName(), relation);
    QStringList names;
    // Parameter names are upper-cased before comparing, so the expected lists are written in upper
    // case.
    for (const TParamDesc& param : provider.params())
        names << param.name.toUpper();
    QCOMPARE(names, params);
    const TDataPacket packet = provider.fetch(0);
    QStringList keyFields;
    // Key fields are gathered in field order, so a key list with several entries must match that
    // order too.
    for (const TFieldDesc& field : packet.fields) {
        if (field.flags & TFieldDesc::Key)
            keyFields << field.name;
    }
    QCOMPARE(keyFields, keys);
    for (const QString& column : std::as_const(integerColumns)) {
        const qsizetype index = packet.indexOf(column);
        QVERIFY2(index >= 0, qPrintable(column));
        QVERIFY2(valueKindOf(packet.fields.at(index).type) == TValueKind::Integer, qPrintable(column));
    }
}

void tst_Providers::rowRequestReadsOneRow()
{
    // Passes connection name and key field. The raw AS_RowRequest sends the key values {7} with
    // the provider's context, and the reply's packet must hold only ID 7.
    TRemoteProvider provider(*m_link, u"cDS_Items"_s, kItems, u"dbLVX_NCHD"_s, u"ID"_s);
    const QCborValue reply = m_link->call(u"AS_RowRequest"_s, {provider.providerName(), QCborArray{7}, provider.context()});
    TDataPacket packet;
    QString error;
    QVERIFY(TDataPacket::fromCbor(reply[u"packet"_s], &packet, &error));
    QCOMPARE(ids(packet), QList<qlonglong>{7});
}

void tst_Providers::executeRunsTheStatement()
{
    TRemoteProvider provider(*m_link, u"cDS_Exec"_s, u"update T_ITEMS set NOTE = :NOTE where ID = :ID"_s);
    provider.setParam(u"NOTE"_s, u"executed"_s, ftString);
    provider.setParam(u"ID"_s, qlonglong(5), ftInteger);
    // Runs the update without fetching. A second provider then reads NOTE back to confirm the
    // change.
    provider.execute();
    TRemoteProvider check(*m_link, u"cDS_Check"_s, u"select NOTE from T_ITEMS where ID = 5"_s);
    QCOMPARE(check.fetch(-1).rows.at(0).at(0).toString(), u"executed"_s);
}

void tst_Providers::relationIds()
{
    const QCborValue first = m_link->call(u"GetRelationID"_s, {u"SYS_SECURITY_MD_USR"_s});
    const QCborValue second = m_link->call(u"GetRelationID"_s, {u"SYS_SECURITY_MD_USRPM"_s});
    QVERIFY(first.isInteger());
    QVERIFY(first.toInteger() != second.toInteger());
    // An unknown relation name must raise ERemoteError rather than return a value.
    QVERIFY_THROWS_EXCEPTION(ERemoteError, m_link->call(u"GetRelationID"_s, {u"rel_unknown"_s}));
}

void tst_Providers::pipelinedRequestsAnswerInOrder()
{
    TRemoteProvider provider(*m_link, u"cDS_Items"_s, u"select * from T_ITEMS where ID = :ID"_s);
    QList<TRequest> requests;
    for (int id = 1; id <= 20; ++id) {
        // Each request gets its own copy of the context with only the Params slot replaced, so the
        // 20 requests differ only in ID.
        QCborArray context = provider.context();
        context[TRequestContext::Params] = TParamPacking::toCbor({{u"ID"_s, ftInteger, qlonglong(id)}});
        requests.append({u"AS_GetRecords"_s, {provider.providerName(), -1, context}});
    }
    const qint64 before = m_link->roundTrips();
    const QList<QCborValue> replies = m_link->callPipelined(requests);
    // Exactly one more round trip shows that all 20 requests went out together. The i-th reply
    // must then hold ID i + 1, so replies come back in request order.
    QCOMPARE(m_link->roundTrips(), before + 1);
    QCOMPARE(replies.size(), 20);
    for (int i = 0; i < 20; ++i) {
        TDataPacket packet;
        QString error;
        QVERIFY(TDataPacket::fromCbor(replies.at(i)[u"packet"_s], &packet, &error));
        QCOMPARE(ids(packet), QList<qlonglong>{i + 1});
    }
}

void tst_Providers::longRequestDoesNotHoldUpAnotherClient()
{
    QVERIFY(m_server.execSql({u"CREATE TABLE T_LOCKED (ID INTEGER NOT NULL PRIMARY KEY)"_s}));
    // Hold the write lock of T_LOCKED so that a change to it waits inside the server.
    const QString lockName = u"tst-lock"_s;
    QSqlDatabase lock = m_server.openDatabase(lockName);
    QSqlQuery hold(lock);
    // The Postgres branch opens a transaction and then takes an explicit exclusive table lock. The
    // other branch uses BEGIN IMMEDIATE, which takes the write lock when the transaction starts.
    QVERIFY(hold.exec(m_server.isPostgres() ? u"BEGIN"_s : u"BEGIN IMMEDIATE"_s));
    if (m_server.isPostgres())
        QVERIFY(hold.exec(u"LOCK TABLE T_LOCKED IN EXCLUSIVE MODE"_s));

    auto slow = m_server.connectAsAdmin();
    TRemoteProvider provider(*slow, u"cDS_Locked"_s, u"select ID from T_LOCKED"_s);
    // A one-row insert delta of ID 1, with ID as the key field.
    const TDeltaPacket insert{{{u"ID"_s, ftInteger, 0, TFieldDesc::Key}}, {{TDeltaRow::Insert, {}, {qlonglong(1)}, {}}}};
    // A raw socket lets the logon requests and the apply be sent back to back with ids 1 to n,
    // without waiting for any reply.
    QTcpSocket socket;
    socket.connectToHost(m_server.host(), m_server.port());
    QVERIFY(socket.waitForConnected(5000));
    QList<TRequest> requests = TTestServer::logOnRequests(TTestServer::adminUser(), TTestServer::adminPassword());
    requests.append({u"AS_ApplyUpdates"_s, {provider.providerName(), insert.toCbor(), 0, provider.context()}});
    QByteArray frames;
    for (qsizetype i = 0; i < requests.size(); ++i)
        frames += TFrameCodec::encode(TMessage::request(i + 1, requests.at(i)));
    socket.write(frames);
    QVERIFY(socket.waitForBytesWritten(5000));

    TFrameCodec codec;
    int replies = 0;
    // Reads until wanted frames have arrived or 60 s pass without data. It counts every decoded
    // frame and does not look at its content.
    const auto readReplies = [&](int wanted) {
        while (replies < wanted && socket.waitForReadyRead(60000)) {
            codec.append(socket.readAll());
            QCborValue value;
            QString error;
            while (codec.next(&value, &error) == TFrameCodec::Status::Frame)
                ++replies;
        }
    };
    readReplies(2); // logged on; the apply now waits for the lock
    QCOMPARE(replies, 2);

    // While the apply is blocked, a second admin client must still fetch all 26 rows. The reply
    // count staying at 2 proves the apply is still waiting.
    auto quick = m_server.connectAsAdmin();
    TRemoteProvider other(*quick, u"cDS_Items"_s, kItems);
    QCOMPARE(other.fetch(-1).rows.size(), 26);
    QCOMPARE(replies, 2);

    // The commit releases the lock, so the third reply, the apply's, can arrive.
    QVERIFY(hold.exec(u"COMMIT"_s));
    readReplies(3);
    QCOMPARE(replies, 3);
    // The query, the connection and the last QSqlDatabase handle are released before
    // removeDatabase, which Qt expects once no handle still refers to the connection.
    hold.finish();
    lock.close();
    lock = QSqlDatabase();
    QSqlDatabase::removeDatabase(lockName);
}

void tst_Providers::badStatementGivesTheDatabaseError()
{
    TRemoteProvider provider(*m_link, u"cDS_Bad"_s, u"select * from NO_SUCH_TABLE"_s);
    // The statement error must come back as ERemoteError. The link stays connected and a second
    // provider on it still works.
    QVERIFY_THROWS_EXCEPTION(ERemoteError, provider.fetch(-1));
    QVERIFY(m_link->isConnected());
    TRemoteProvider good(*m_link, u"cDS_Items"_s, kItems);
    QCOMPARE(good.fetch(1).rows.size(), 1);
}

QTEST_GUILESS_MAIN(tst_Providers)
#include "tst_Providers.moc"
