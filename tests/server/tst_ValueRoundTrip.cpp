/*
 * Sends values of each field type through a running test server and checks that they come back
 * unchanged. initTestCase starts TTestServer, creates a blob table and opens one admin link, which
 * every slot shares through TRemoteProvider objects. parametersKeepEveryType echoes a parameter
 * list through AS_GetParams. storedValues, booleans and blobs insert a delta packet with apply and
 * read it back with fetch. m_nextKey gives each storedValues row its own key.
 */
#include "TRemoteProvider.h"
#include "TServerLink.h"
#include "TTestServer.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Registering TFieldType with the metatype system lets it be a QTest data column and be read with
// QFETCH.
Q_DECLARE_METATYPE(TFieldType)

namespace {
// Builds 5000 lines that mix non-ASCII letters, both quote kinds and a colon, giving a long memo
// value that holds characters a SQL parser or a text encoding must carry through intact.
QString longText()
{
    QString text;
    for (int i = 0; i < 5000; ++i)
        text += u"line %1 — ünïcødé 'quoted' \"double\" :colon\n"_s.arg(i);
    return text;
}
}

class tst_ValueRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parametersKeepEveryType_data();
    void parametersKeepEveryType();
    void storedValues_data();
    void storedValues();
    void booleans();
    void blobs();

private:
    TTestServer m_server;
    std::unique_ptr<TServerLink> m_link;
    qlonglong m_nextKey = 1;
};

// The server must start before any SQL is run. T_BLOB uses BYTEA on PostgreSQL and BLOB elsewhere
// because the type name differs between engines. m_link stays open for the whole run.
void tst_ValueRoundTrip::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    const QString blobType = m_server.isPostgres() ? u"BYTEA"_s : u"BLOB"_s;
    QVERIFY(m_server.execSql({u"CREATE TABLE T_BLOB (ID INTEGER NOT NULL PRIMARY KEY, DATA %1)"_s.arg(blobType)}));
    m_link = m_server.connectAsAdmin();
}

// The rows cover type limits: -32768, 2147483647, 65535, and 9007199254740993, which is 2^53 + 1
// and so cannot be held exactly as a double. They also include a blob with embedded zero bytes and
// nulls given as invalid QVariants. Dates and times are day serials, where the fraction is the
// time of day and negative values fall before the epoch; for example 0.75 is 18:00.
void tst_ValueRoundTrip::parametersKeepEveryType_data()
{
    QTest::addColumn<TFieldType>("type");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("text") << ftString << QVariant(u"Zoë O'Brien \"x\" :P"_s);
    QTest::newRow("empty text") << ftString << QVariant(QString(u""_s));
    QTest::newRow("small integer") << ftSmallint << QVariant(qlonglong(-32768));
    QTest::newRow("integer") << ftInteger << QVariant(qlonglong(2147483647));
    QTest::newRow("large integer") << ftLargeint << QVariant(qlonglong(9007199254740993LL));
    QTest::newRow("word") << ftWord << QVariant(qlonglong(65535));
    QTest::newRow("boolean") << ftBoolean << QVariant(true);
    QTest::newRow("float") << ftFloat << QVariant(0.1);
    QTest::newRow("tiny float") << ftFloat << QVariant(-1e-300);
    QTest::newRow("currency") << ftCurrency << QVariant(1234567.89);
    QTest::newRow("date") << ftDate << QVariant(45351.0);
    QTest::newRow("time") << ftTime << QVariant(0.75);
    QTest::newRow("date-time before the epoch") << ftDateTime << QVariant(-700.25);
    QTest::newRow("memo") << ftMemo << QVariant(longText());
    QTest::newRow("blob") << ftBlob << QVariant(QByteArray("\x00\x01\x02\xff\x00", 5));
    QTest::newRow("null text") << ftString << QVariant();
    QTest::newRow("null date") << ftDate << QVariant();
    QTest::newRow("null integer") << ftInteger << QVariant();
}

// The parameter list is written directly into element 5 of a copy of the context, and the server
// is expected to hand it back. Matching type and value, nulls included, shows that the CBOR
// packing on both sides keeps each type.
void tst_ValueRoundTrip::parametersKeepEveryType()
{
    QFETCH(TFieldType, type);
    QFETCH(QVariant, value);
    TRemoteProvider provider(*m_link, u"cDS_Echo"_s, u"select * from LVX_SETUP where SETUPNAME = :P"_s);
    provider.setParam(u"P"_s, value, type);
    // The context carries the values; the parameter list comes back with them.
    QCborArray context = provider.context();
    context[5] = TParamPacking::toCbor({{u"P"_s, type, value}});
    const QCborValue reply = m_link->call(u"AS_GetParams"_s, {provider.providerName(), context});
    TParamList params;
    QString error;
    QVERIFY(TParamPacking::fromCbor(reply[u"params"_s], &params, &error));
    QCOMPARE(params.size(), 1);
    QCOMPARE(params.at(0).type, type);
    QCOMPARE(params.at(0).value, value);
}

// Each row gives a table, its key column, the column to write, the declared type and a value. For
// the time row, 37230.123 seconds is 10:20:30.123, divided by 86400 to give a day fraction. The
// date-time row is day 45351 plus 13:05:07, which is 47107/86400.
void tst_ValueRoundTrip::storedValues_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("column");
    QTest::addColumn<TFieldType>("type");
    QTest::addColumn<QVariant>("value");
    const QString audit = u"LVX_AUDIT"_s, emp = u"LVX_EMPLOYEE"_s;
    QTest::newRow("date") << audit << u"AUDITID"_s << u"ADATE"_s << ftDate << QVariant(45351.0);
    QTest::newRow("date before the epoch") << audit << u"AUDITID"_s << u"ADATE"_s << ftDate << QVariant(-3.0);
    QTest::newRow("time with milliseconds") << audit << u"AUDITID"_s << u"ATIME"_s << ftTime
                                            << QVariant(37230.123 / 86400.0);
    QTest::newRow("memo") << audit << u"AUDITID"_s << u"ADESC"_s << ftMemo << QVariant(longText());
    QTest::newRow("text") << audit << u"AUDITID"_s << u"AUSER"_s << ftString << QVariant(u"Ñandú 'x' :y"_s);
    QTest::newRow("integer") << audit << u"AUDITID"_s << u"AINCIDENT"_s << ftInteger << QVariant(qlonglong(-42));
    QTest::newRow("null") << audit << u"AUDITID"_s << u"AUSER"_s << ftString << QVariant();
    QTest::newRow("currency") << emp << u"EMP_HID"_s << u"RATE"_s << ftCurrency << QVariant(1234.56);
    QTest::newRow("float") << emp << u"EMP_HID"_s << u"DAYSLEFT"_s << ftFloat << QVariant(0.1);
    QTest::newRow("date-time") << emp << u"EMP_HID"_s << u"NULL_TIMESTAMP"_s << ftDateTime
                               << QVariant(45351.0 + (13 * 3600 + 5 * 60 + 7) / 86400.0);
}

// Inserts one row under a fresh key through a delta packet, binds that key to :ID, fetches all
// rows and reads the second column. The field type must also survive the round trip. Double values
// that are not float or currency are day serials; they are compared within one millisecond,
// 1/86400000 of a day, and every other value must match exactly.
void tst_ValueRoundTrip::storedValues()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, column);
    QFETCH(TFieldType, type);
    QFETCH(QVariant, value);
    // Post-increment gives each data row a new key, so rows inserted earlier into the same table
    // do not match :ID.
    const qlonglong id = m_nextKey++;
    const QString sql = u"select %1, %2 from %3 where %1 = :ID"_s.arg(key, column, table);
    TRemoteProvider provider(*m_link, u"cDS_Value"_s, sql);
    const TDeltaPacket insert{{{key, ftInteger, 0, TFieldDesc::Key}, {column, type, 0, 0}},
                              {{TDeltaRow::Insert, {}, {id, value}, {}}}};
    QCOMPARE(provider.apply(insert, 0).errorCount, 0);
    provider.setParam(u"ID"_s, id, ftInteger);
    const TDataPacket packet = provider.fetch(-1);
    QCOMPARE(packet.fields.at(1).type, type);
    QCOMPARE(packet.rows.size(), 1);
    const QVariant back = packet.rows.at(0).at(1);
    if (value.typeId() == QMetaType::Double && type != ftFloat && type != ftCurrency)
        QVERIFY2(qAbs(back.toDouble() - value.toDouble()) < 1.0 / 86400000.0, qPrintable(back.toString()));
    else
        QCOMPARE(back, value);
}

// Inserts two access rows for user 'T' on dbRidiDuva, with Deny true and false, and checks that
// both come back as QMetaType::Bool. A set is used because the statement has no ORDER BY to fix
// the row order.
void tst_ValueRoundTrip::booleans()
{
    TRemoteProvider provider(*m_link, u"cDS_Access"_s,
                             u"select UserID, Application, PermissionCode, Deny from SysSecUserAccess where UserID = 'T'"_s,
                             u"dbRidiDuva"_s);
    const QList<TFieldDesc> fields{{u"USERID"_s, ftString, 50, TFieldDesc::Key}, {u"APPLICATION"_s, ftString, 50, 0},
                                   {u"PERMISSIONCODE"_s, ftString, 100, 0}, {u"DENY"_s, ftBoolean, 0, 0}};
    const TDeltaPacket insert{fields, {{TDeltaRow::Insert, {}, {u"T"_s, u"LVX"_s, u"A"_s, true}, {}},
                                       {TDeltaRow::Insert, {}, {u"T"_s, u"LVX"_s, u"B"_s, false}, {}}}};
    QCOMPARE(provider.apply(insert, 0).errorCount, 0);
    const TDataPacket packet = provider.fetch(-1);
    QCOMPARE(packet.fields.at(3).type, ftBoolean);
    QCOMPARE(packet.rows.size(), 2);
    QSet<bool> seen;
    for (const QVariantList& row : packet.rows) {
        QCOMPARE(row.at(3).typeId(), QMetaType::Bool);
        seen.insert(row.at(3).toBool());
    }
    QCOMPARE(seen, (QSet<bool>{true, false}));
}

// The 70000 bytes repeat every value from 0 to 255, zero included, and the total exceeds 65535.
void tst_ValueRoundTrip::blobs()
{
    QByteArray data;
    for (int i = 0; i < 70000; ++i)
        data.append(char(i % 256));
    TRemoteProvider provider(*m_link, u"cDS_Blob"_s, u"select ID, DATA from T_BLOB"_s);
    const TDeltaPacket insert{{{u"ID"_s, ftInteger, 0, TFieldDesc::Key}, {u"DATA"_s, ftBlob, 0, 0}},
                              {{TDeltaRow::Insert, {}, {qlonglong(1), data}, {}}}};
    QCOMPARE(provider.apply(insert, 0).errorCount, 0);
    const TDataPacket packet = provider.fetch(-1);
    QCOMPARE(packet.fields.at(1).type, ftBlob);
    QCOMPARE(packet.rows.at(0).at(1).toByteArray(), data);
}

QTEST_GUILESS_MAIN(tst_ValueRoundTrip)
#include "tst_ValueRoundTrip.moc"
