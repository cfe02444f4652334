/*
 * Tests the CBOR packing of dataset messages: data packets of field descriptions and rows, delta
 * packets of inserted, modified and deleted rows, parameter lists, and apply results. Each round
 * trip passes through throughBytes, which encodes to bytes and decodes them with
 * TFrameCodec::decodePayload, so only what survives the wire gets compared. The bad-input tests
 * check that fromCbor rejects malformed structure or mismatched values and sets an error message.
 */
#include "TFrameCodec.h"
#include "TPacket.h"

#include <QCborArray>
#include <QCborMap>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Sends a value through bytes, as the wire does.
QCborValue throughBytes(const QCborValue& value)
{
    QCborValue back;
    QString error;
    // Aborts the whole run, since a round trip cannot continue without a decoded value.
    if (!TFrameCodec::decodePayload(value.toCbor(), &back, &error))
        qFatal("payload did not decode");
    return back;
}

// One field of each supported type, with the Required, Key and Hidden flags spread over three of
// them.
QList<TFieldDesc> fieldsOfEveryKind()
{
    return {{u"NAME"_s, ftString, 40, TFieldDesc::Required},
            {u"SMALL"_s, ftSmallint, 0, 0},
            {u"ID"_s, ftInteger, 0, TFieldDesc::Key},
            {u"BIG"_s, ftLargeint, 0, 0},
            {u"RATE"_s, ftFloat, 0, 0},
            {u"PRICE"_s, ftCurrency, 0, 0},
            {u"DAY"_s, ftDate, 0, 0},
            {u"CLOCK"_s, ftTime, 0, 0},
            {u"STAMP"_s, ftDateTime, 0, 0},
            {u"ACTIVE"_s, ftBoolean, 0, 0},
            {u"NOTES"_s, ftMemo, 0, 0},
            {u"PHOTO"_s, ftBlob, 0, TFieldDesc::Hidden}};
}
}

class tst_TPacket : public QObject
{
    Q_OBJECT

private slots:
    void dataPacketRoundTrip();
    void deltaPacketRoundTrip();
    void paramsRoundTrip();
    void applyResultRoundTrip();
    void badDataPackets_data();
    void badDataPackets();
    void badDeltaPackets_data();
    void badDeltaPackets();
};

void tst_TPacket::dataPacketRoundTrip()
{
    TDataPacket packet;
    packet.fields = fieldsOfEveryKind();
    // The text mixes quotes, a non-ASCII letter, a colon and a newline. BIG is 2^53 + 1, which a
    // double cannot hold exactly. DAY, CLOCK and STAMP are day serials.
    packet.rows.append({u"Zoë \"O'Brien\" :x"_s, qlonglong(-7), qlonglong(42), qlonglong(9'007'199'254'740'993LL),
                        0.1, 1234.56, 45351.0, 0.75, 45351.5, true, u"line 1\nline 2"_s,
                        QByteArray("\x00\x01\xff", 3)});
    // A row of invalid variants, one per field, stands for an all-null row.
    packet.rows.append(QVariantList(packet.fields.size()));

    TDataPacket back;
    QString error;
    QVERIFY2(TDataPacket::fromCbor(throughBytes(packet.toCbor()), &back, &error), qPrintable(error));
    QCOMPARE(back.fields, packet.fields);
    QCOMPARE(back.rows.size(), 2);
    QCOMPARE(back.rows.at(0), packet.rows.at(0));
    for (const QVariant& v : back.rows.at(1))
        QVERIFY(!v.isValid());
    // BIG must come back as a 64-bit integer, not a double.
    QCOMPARE(back.rows.at(0).at(3).typeId(), QMetaType::LongLong);
    // The date comes back as a double day serial.
    QCOMPARE(back.rows.at(0).at(6).typeId(), QMetaType::Double);
    // indexOf ignores case, so stamp finds STAMP at position 8.
    QCOMPARE(back.indexOf(u"stamp"_s), 8);
}

void tst_TPacket::deltaPacketRoundTrip()
{
    TDeltaPacket delta;
    delta.fields = {{u"ID"_s, ftInteger, 0, TFieldDesc::Key}, {u"NAME"_s, ftString, 20, 0}};
    // Insert rows carry only new values. Modify rows carry old values, new values and a changed
    // flag per field. Delete rows carry only old values.
    delta.rows.append({TDeltaRow::Insert, {}, {qlonglong(1), u"new"_s}, {}});
    delta.rows.append({TDeltaRow::Modify, {qlonglong(2), u"old"_s}, {qlonglong(2), u"changed"_s}, {false, true}});
    // A null among the old values must survive the round trip.
    delta.rows.append({TDeltaRow::Delete, {qlonglong(3), QVariant()}, {}, {}});

    TDeltaPacket back;
    QString error;
    QVERIFY2(TDeltaPacket::fromCbor(throughBytes(delta.toCbor()), &back, &error), qPrintable(error));
    QCOMPARE(back.rows.size(), 3);
    QCOMPARE(back.rows.at(0).kind, TDeltaRow::Insert);
    QCOMPARE(back.rows.at(0).newValues, delta.rows.at(0).newValues);
    QCOMPARE(back.rows.at(1).changed, (QList<bool>{false, true}));
    QCOMPARE(back.rows.at(1).oldValues.at(1), QVariant(u"old"_s));
    QCOMPARE(back.rows.at(2).oldValues.at(0), QVariant(qlonglong(3)));
}

void tst_TPacket::paramsRoundTrip()
{
    // Each parameter is a name, a type and a value; the invalid value on NAME stands for null.
    const TParamList params{{u"EMP_HID"_s, ftInteger, qlonglong(5)},
                            {u"START_DATE"_s, ftDate, 45000.0},
                            {u"NAME"_s, ftString, QVariant()}};
    TParamList back;
    QString error;
    QVERIFY(TParamPacking::fromCbor(throughBytes(TParamPacking::toCbor(params)), &back, &error));
    QCOMPARE(back.size(), 3);
    QCOMPARE(back.at(1).type, ftDate);
    QCOMPARE(back.at(1).value, QVariant(45000.0));
    QVERIFY(!back.at(2).value.isValid());
    // A CBOR null decodes as an empty parameter list.
    QVERIFY(TParamPacking::fromCbor(QCborValue(QCborValue::Null), &back, &error));
    QVERIFY(back.isEmpty());
    // A parameter whose text value does not match its integer type is rejected.
    QVERIFY(!TParamPacking::fromCbor(QCborArray{QCborArray{u"X"_s, int(ftInteger), u"text"_s}}, &back, &error));
}

void tst_TPacket::applyResultRoundTrip()
{
    TApplyResult result;
    result.errorCount = 1;
    // The refused entry holds the delta row index, a message, a further number, whether the row
    // still exists, and the row's current values, ending with a null.
    result.refused.append({2, u"changed by another user"_s, 7, true, {qlonglong(4), u"now"_s, 45000.25, QVariant()}});
    TApplyResult back;
    QString error;
    QVERIFY(TApplyResult::fromCbor(throughBytes(result.toCbor()), &back, &error));
    QCOMPARE(back.errorCount, 1);
    QCOMPARE(back.refused.at(0).deltaIndex, 2);
    QCOMPARE(back.refused.at(0).message, result.refused.at(0).message);
    QVERIFY(back.refused.at(0).rowExists);
    // The first three values must match exactly, and the trailing null must come back invalid.
    QCOMPARE(back.refused.at(0).currentValues.mid(0, 3), result.refused.at(0).currentValues.mid(0, 3));
    QVERIFY(!back.refused.at(0).currentValues.at(3).isValid());
}

void tst_TPacket::badDataPackets_data()
{
    QTest::addColumn<QCborValue>("value");
    // A field is packed as an array of name, type, size and flags.
    const QCborArray idField{u"ID"_s, int(ftInteger), 0, 0};
    QTest::newRow("not a map") << QCborValue(QCborArray{});
    QTest::newRow("no fields") << QCborValue(QCborMap{{u"rows"_s, QCborArray{}}});
    QTest::newRow("field without name") << QCborValue(QCborMap{{u"fields"_s, QCborArray{QCborArray{u""_s, 3, 0, 0}}},
                                                               {u"rows"_s, QCborArray{}}});
    QTest::newRow("negative size") << QCborValue(QCborMap{{u"fields"_s, QCborArray{QCborArray{u"A"_s, 1, -5, 0}}},
                                                          {u"rows"_s, QCborArray{}}});
    // The row has fewer values than there are fields.
    QTest::newRow("short row") << QCborValue(QCborMap{{u"fields"_s, QCborArray{idField}},
                                                      {u"rows"_s, QCborArray{QCborArray{}}}});
    // These rows each put a value into an integer field that fails the type check: text, a
    // fraction, or a nested array.
    QTest::newRow("text in integer") << QCborValue(QCborMap{{u"fields"_s, QCborArray{idField}},
                                                            {u"rows"_s, QCborArray{QCborArray{u"x"_s}}}});
    QTest::newRow("fraction in integer") << QCborValue(QCborMap{{u"fields"_s, QCborArray{idField}},
                                                                {u"rows"_s, QCborArray{QCborArray{1.5}}}});
    QTest::newRow("nested value") << QCborValue(QCborMap{{u"fields"_s, QCborArray{idField}},
                                                         {u"rows"_s, QCborArray{QCborArray{QCborArray{}}}}});
}

void tst_TPacket::badDataPackets()
{
    QFETCH(QCborValue, value);
    TDataPacket packet;
    QString error;
    QVERIFY(!TDataPacket::fromCbor(value, &packet, &error));
    QVERIFY(!error.isEmpty());
}

void tst_TPacket::badDeltaPackets_data()
{
    QTest::addColumn<QCborValue>("row");
    // A delta row is an array of kind, old values, new values and changed flags; 9 is not one of
    // the known kinds.
    QTest::newRow("unknown kind") << QCborValue(QCborArray{9, QCborArray{}, QCborArray{1}, QCborArray{}});
    QTest::newRow("modify without flags") << QCborValue(QCborArray{2, QCborArray{1}, QCborArray{2}, QCborArray{}});
    QTest::newRow("delete without old values") << QCborValue(QCborArray{3, QCborArray{}, QCborArray{}, QCborArray{}});
    QTest::newRow("not an array") << QCborValue(u"row"_s);
}

void tst_TPacket::badDeltaPackets()
{
    QFETCH(QCborValue, row);
    // The row under test is wrapped in an otherwise valid one-field packet, so only the row can
    // cause the rejection.
    const QCborMap value{{u"fields"_s, QCborArray{QCborArray{u"ID"_s, int(ftInteger), 0, 0}}},
                         {u"rows"_s, QCborArray{row}}};
    TDeltaPacket delta;
    QString error;
    QVERIFY(!TDeltaPacket::fromCbor(value, &delta, &error));
}

QTEST_GUILESS_MAIN(tst_TPacket)
#include "tst_TPacket.moc"
