/*
 * Tests how TdmTQMB registers providers for client datasets and the request context it keeps for
 * each, against a test server whose TST_ITEMS holds 25 rows: IDs 1 to 15 in group A and 16 to 25
 * in group B. provide binds a new dataset to the module's connection and requests a provider for
 * it. contextOf reads back the CBOR context that ProviderStates stores for that dataset. The tests
 * cover opening with parameters and packets, round-trip counts, one state per dataset, releasing
 * and destroying datasets, the layout of the context array, the LinesToArray and
 * BuildProviderOptions helpers, and the errors the dataset event handlers raise when a dataset has
 * no state.
 */
#include "EDatabaseError.h"
#include "TClientDataSet.h"
#include "TClientDatasetEvents.h"
#include "TField.h"
#include "TRelationInfo.h"
#include "TRelationInfoItem.h"
#include "TRemoteConnection.h"
#include "TRequestContext.h"
#include "TdmTQMBFixture.h"
#include "TTestServer.h"
#include "TdmTQMB.h"

#include <QStandardPaths>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

// Declaring the std::function type as a metatype lets QTest data columns hold the actions run by
// data-driven tests.
Q_DECLARE_METATYPE(std::function<void(TClientDataSet&)>)

// Provider requests and the request context datasets carry, against a real tqmbsrv.
class TestTdmTQMBProviders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void openWithParametersPacketsAndReopen();
    void roundTripsOfAnOpen();
    void emptyTextParameterIsNullOnFirstFetchOnly();
    void requestingTwiceLeavesOneState();
    void freedDataSetLeavesNoState();
    void requestContext_data();
    void requestContext();
    void linesToArray();
    void buildProviderOptions_data();
    void buildProviderOptions();
    void releasedDataSetHasNoState_data();
    void releasedDataSetHasNoState();
    void handlersWithoutStateRaise_data();
    void handlersWithoutStateRaise();
    void serverErrorsOfTheRequestReachTheCaller();

private:
    std::unique_ptr<TClientDataSet> provide(const QString& keyFields, const QString& baseName, const QString& statement,
                                            const QString& options = QString());
    QCborArray contextOf(const TClientDataSet& dataSet);

    TTestServer m_server;
    std::unique_ptr<TdmTQMB> m_module;
};

void TestTdmTQMBProviders::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    QStringList statements{u"create table TST_ITEMS (ID integer primary key, NAME varchar(50), GRP varchar(10), QTY integer)"_s};
    for (int id = 1; id <= 25; ++id) {
        // Each row gets NAME 'Item NN' with the ID zero-padded to two digits (ID 7 gives 'Item
        // 07'), a QTY equal to its ID, and group A for IDs up to 15.
        statements << u"insert into TST_ITEMS (ID, NAME, GRP, QTY) values (%1, 'Item %2', '%3', %1)"_s
                          .arg(id)
                          .arg(id, 2, 10, QChar(u'0'))
                          .arg(id <= 15 ? u"A"_s : u"B"_s);
    }
    QVERIFY2(m_server.execSql(statements), qPrintable(m_server.errorString()));
}

void TestTdmTQMBProviders::init()
{
    // Every test gets a new module, which cleanup releases, so ProviderStates counts start from
    // that module's own states.
    m_module = TdmTQMBFixture::openModule(m_server);
}

void TestTdmTQMBProviders::cleanup()
{
    m_module.reset();
}

std::unique_ptr<TClientDataSet> TestTdmTQMBProviders::provide(const QString& keyFields, const QString& baseName,
                                                              const QString& statement, const QString& options)
{
    auto dataSet = std::make_unique<TClientDataSet>();
    dataSet->setObjectName(u"cDS_Items"_s);
    dataSet->setRemoteServer(m_module->ActiveConnection());
    dataSet->setProviderName(
        m_module->RequestProvider(dataSet.get(), keyFields, baseName, statement, u"dbLVX_NCHD"_s, options));
    return dataSet;
}

QCborArray TestTdmTQMBProviders::contextOf(const TClientDataSet& dataSet)
{
    const TRelationInfoItem* item = m_module->ProviderStates().FindByDataSet(&dataSet);
    // An empty array stands for a dataset that has no state.
    return item ? item->Context() : QCborArray();
}

void TestTdmTQMBProviders::openWithParametersPacketsAndReopen()
{
    const auto dataSet = provide(u"ID"_s, u"TST_ITEMS_BY_GROUP"_s, u"select * from TST_ITEMS where GRP = :GRP order by ID"_s);
    dataSet->FetchParams();
    QCOMPARE(dataSet->Params().Count(), 1);
    dataSet->Params().ParamByName(u"GRP"_s).setAsString(u"A"_s);
    // With packets of 4 and FetchOnDemand off, Open brings only the first 4 of group A's 15 rows,
    // and the context holds a fetch state until FetchAll has read the rest.
    dataSet->setPacketRecords(4);
    dataSet->setFetchOnDemand(false);
    dataSet->Open();
    QCOMPARE(dataSet->RecordCount(), 4);
    QVERIFY(!dataSet->AllFetched());
    QVERIFY(!contextOf(*dataSet).at(TRequestContext::FetchState).isNull());
    dataSet->FetchAll();
    QCOMPARE(dataSet->RecordCount(), 15);
    dataSet->Last();
    QCOMPARE(dataSet->FieldByName(u"NAME"_s)->AsString(), u"Item 15"_s);

    dataSet->Close();
    // Close clears the fetch state, so the next Open starts again from the first row.
    QVERIFY(contextOf(*dataSet).at(TRequestContext::FetchState).isNull());
    dataSet->Params().ParamByName(u"GRP"_s).setAsString(u"B"_s);
    // -1 asks for all rows in one packet: group B has IDs 16 to 25, ten rows.
    dataSet->setPacketRecords(-1);
    dataSet->Open();
    QCOMPARE(dataSet->RecordCount(), 10);
    QCOMPARE(dataSet->FieldByName(u"ID"_s)->AsInteger(), 16);
    TParamList packed;
    QString error;
    // The context keeps the parameters packed for the last open, so after reopening with GRP = B
    // the packed value is "B".
    QVERIFY(TParamPacking::fromCbor(contextOf(*dataSet).at(TRequestContext::Params), &packed, &error));
    QCOMPARE(packed.size(), 1);
    QCOMPARE(packed.first().value.toString(), u"B"_s);
}

// The provider request travels with the dataset's first operation: fetching the parameters
// and opening cost two round trips, opening with parameters set by the caller one.
void TestTdmTQMBProviders::roundTripsOfAnOpen()
{
    TRemoteConnection* connection = m_module->ActiveConnection();
    connection->ResetRoundTrips();
    const auto fetched = provide(u"ID"_s, u"TST_ITEMS_BY_GROUP"_s, u"select * from TST_ITEMS where GRP = :GRP"_s);
    fetched->FetchParams();
    fetched->Params().ParamByName(u"GRP"_s).setAsString(u"A"_s);
    fetched->Open();
    QCOMPARE(fetched->RecordCount(), 15);
    // One round trip for FetchParams, one for Open.
    QCOMPARE(connection->RoundTrips(), 2);

    connection->ResetRoundTrips();
    const auto created = provide(u"ID"_s, u"TST_ITEMS_BY_GROUP"_s, u"select * from TST_ITEMS where GRP = :GRP"_s);
    created->Params().CreateParam(ftString, u"GRP"_s).setAsString(u"B"_s);
    created->Open();
    QCOMPARE(created->RecordCount(), 10);
    // Creating the parameter locally skips FetchParams, so the provider request and the open share
    // a single round trip.
    QCOMPARE(connection->RoundTrips(), 1);

    connection->ResetRoundTrips();
    created->Close();
    created->Open();
    // A reopen also costs one round trip and leaves no request queued on the connection.
    QCOMPARE(connection->RoundTrips(), 1);
    QCOMPARE(connection->QueuedRequestCount(), 0);
}

void TestTdmTQMBProviders::emptyTextParameterIsNullOnFirstFetchOnly()
{
    const auto dataSet = provide(u"ID"_s, u"TST_ITEMS_NAMED"_s,
                                 u"select * from TST_ITEMS where NAME = :NAME or GRP = :GRP order by ID"_s);
    dataSet->FetchParams();
    dataSet->Params().ParamByName(u"NAME"_s).setAsString(QString());
    dataSet->Params().ParamByName(u"GRP"_s).setAsString(u"A"_s);
    dataSet->setPacketRecords(5);
    dataSet->setFetchOnDemand(false);
    dataSet->Open();
    // On the first fetch the empty text parameter becomes null, both in the dataset's Params and
    // in the packed context.
    QVERIFY(dataSet->Params().ParamByName(u"NAME"_s).IsNull());
    TParamList packed;
    QString error;
    QVERIFY(TParamPacking::fromCbor(contextOf(*dataSet).at(TRequestContext::Params), &packed, &error));
    QVERIFY(!packed.first().value.isValid());

    // Later packets of the same open send what the first fetch packed and leave the parameters alone.
    dataSet->Params().ParamByName(u"NAME"_s).setAsString(QString());
    // The second packet of 5 brings the dataset to 10 of group A's rows; the null NAME matches
    // none on its own.
    QCOMPARE(dataSet->GetNextPacket(), 5);
    QVERIFY(!dataSet->Params().ParamByName(u"NAME"_s).IsNull());
    QVERIFY(TParamPacking::fromCbor(contextOf(*dataSet).at(TRequestContext::Params), &packed, &error));
    QVERIFY(!packed.first().value.isValid());
    QCOMPARE(dataSet->RecordCount(), 10);
}

void TestTdmTQMBProviders::requestingTwiceLeavesOneState()
{
    const int before = m_module->ProviderStates().Count();
    const auto dataSet = provide(u"#"_s, u"FIRST_NAME"_s, u"select * from TST_ITEMS"_s);
    // A second request for the same dataset replaces its state instead of adding one.
    m_module->RequestProvider(dataSet.get(), u"#"_s, u"SECOND_NAME"_s, u"select * from TST_ITEMS where ID = 1"_s,
                              u"dbLVX_NCHD"_s, QString());
    QCOMPARE(m_module->ProviderStates().Count(), before + 1);
    const TRelationInfoItem* item = m_module->ProviderStates().FindByDataSet(dataSet.get());
    QCOMPARE(item->Name(), u"SECOND_NAME"_s);
    // The dataset's Tag holds the Id of its state item, which is how the two are linked.
    QCOMPARE(dataSet->Tag(), qintptr(item->Id()));
    QVERIFY(!m_module->ProviderStates().FindByName(u"FIRST_NAME"_s));
    dataSet->Open();
    // The open uses the second statement, which selects only ID 1.
    QCOMPARE(dataSet->RecordCount(), 1);
}

void TestTdmTQMBProviders::freedDataSetLeavesNoState()
{
    const int before = m_module->ProviderStates().Count();
    // A dataset destroyed right after provide leaves no state, so only TST_KEPT raises the count.
    provide(u"#"_s, u"TST_FORGOTTEN"_s, u"select * from TST_ITEMS"_s).reset();
    const auto dataSet = provide(u"#"_s, u"TST_KEPT"_s, u"select * from TST_ITEMS"_s);
    QCOMPARE(m_module->ProviderStates().Count(), before + 1);
    QVERIFY(!m_module->ProviderStates().FindByName(u"TST_FORGOTTEN"_s));
}

void TestTdmTQMBProviders::requestContext_data()
{
    QTest::addColumn<QString>("keyFields");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QStringList>("expectedLines");
    // Every context carries these alias lines; option text is appended after an empty line, one
    // line per option line.
    const QStringList aliasLines{u"[RidiDuva]"_s, u"Alias=LVX"_s};
    QTest::newRow("no key fields, no options") << QString() << QString() << aliasLines;
    QTest::newRow("key fields") << u"ID;NAME"_s << QString() << aliasLines;
    QTest::newRow("options of BuildProviderOptions")
        << u"#"_s << TdmTQMB::BuildProviderOptions(true, QString())
        << (aliasLines + QStringList{QString(), u"[General]"_s, u"UseKeyFieldsOnUpdate=1"_s});
}

void TestTdmTQMBProviders::requestContext()
{
    QFETCH(QString, keyFields);
    QFETCH(QString, options);
    const auto dataSet = provide(keyFields, u"TST_BASE"_s, u"select * from TST_ITEMS"_s, options);
    const QCborArray context = contextOf(*dataSet);
    // The context is a fixed array of 21 entries addressed by TRequestContext indexes.
    QCOMPARE(context.size(), 21);
    QCOMPARE(context.at(TRequestContext::BaseName).toString(), u"TST_BASE"_s);
    QCOMPARE(context.at(TRequestContext::Statement).toString(), u"select * from TST_ITEMS"_s);
    QCOMPARE(context.at(TRequestContext::Connection).toString(), u"dbLVX_NCHD"_s);
    // Empty key fields are stored as null, not as empty text.
    if (keyFields.isEmpty())
        QVERIFY(context.at(TRequestContext::KeyFields).isNull());
    else
        QCOMPARE(context.at(TRequestContext::KeyFields).toString(), keyFields);
    QCOMPARE(context.at(TRequestContext::Version).toInteger(), 2);
    QCOMPARE(context.at(TRequestContext::Alias).toString(), u"LVX"_s);
    QStringList lines;
    for (const QCborValue& line : context.at(TRequestContext::ParamLines).toArray())
        lines << line.toString();
    QFETCH(QStringList, expectedLines);
    QCOMPARE(lines, expectedLines);
    // Each listed index must be null for a plain provider request; a failure prints the index.
    for (int i : {4, 5, 6, 7, 8, 9, 11, 12, 14, 15, 16, 18, 19, 20})
        QVERIFY2(context.at(i).isNull(), qPrintable(QString::number(i)));
    dataSet->Open();
    QCOMPARE(dataSet->RecordCount(), 25);
}

void TestTdmTQMBProviders::linesToArray()
{
    // An empty list gives an array holding one null, not an empty array, while a null string in a
    // list becomes empty text.
    QCOMPARE(TdmTQMB::LinesToArray({}), QCborArray{QCborValue(QCborValue::Null)});
    QCOMPARE(TdmTQMB::LinesToArray({u"a"_s, QString()}), (QCborArray{u"a"_s, u""_s}));
}

void TestTdmTQMBProviders::buildProviderOptions_data()
{
    QTest::addColumn<bool>("useKeyFields");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("options");
    // Blank or whitespace-only text yields only the General section with the flag set to 1 or 0,
    // joined by CRLF and with no line end after it.
    QTest::newRow("blank, true") << true << u"  "_s << u"[General]\r\nUseKeyFieldsOnUpdate=1"_s;
    QTest::newRow("blank, false") << false << QString() << u"[General]\r\nUseKeyFieldsOnUpdate=0"_s;
    // An existing UseKeyFieldsOnUpdate line is replaced in place and the other lines are kept.
    QTest::newRow("replaces the key") << true << u"[General]\r\nUseKeyFieldsOnUpdate=0\r\nOther=x\r\n"_s
                                      << u"[General]\r\nUseKeyFieldsOnUpdate=1\r\nOther=x\r\n"_s;
    // Without a General section, one is appended after an empty line and ends with CRLF.
    QTest::newRow("adds the section")
        << false << u"[Parameters]\r\nA=1"_s << u"[Parameters]\r\nA=1\r\n\r\n[General]\r\nUseKeyFieldsOnUpdate=0\r\n"_s;
}

void TestTdmTQMBProviders::buildProviderOptions()
{
    QFETCH(bool, useKeyFields);
    QFETCH(QString, text);
    QFETCH(QString, options);
    QCOMPARE(TdmTQMB::BuildProviderOptions(useKeyFields, text), options);
}

void TestTdmTQMBProviders::releasedDataSetHasNoState_data()
{
    using TAction = std::function<void(TClientDataSet&)>;
    QTest::addColumn<TAction>("action");
    QTest::addColumn<QString>("message");
    QTest::newRow("open") << TAction([](TClientDataSet& ds) { ds.Open(); })
                          << u"TClientDatasetEvents.Client_BeforeGetRecords - State Record Not Found"_s;
    QTest::newRow("fetch parameters") << TAction([](TClientDataSet& ds) { ds.FetchParams(); })
                                      << u"TClientDatasetEvents.Client_BeforeGetParams - State Record Not Found"_s;
    QTest::newRow("execute") << TAction([](TClientDataSet& ds) { ds.Execute(); })
                             << u"TClientDatasetEvents.Client_BeforeExecute - State Record Not Found"_s;
}

void TestTdmTQMBProviders::releasedDataSetHasNoState()
{
    using TAction = std::function<void(TClientDataSet&)>;
    QFETCH(TAction, action);
    const auto dataSet = provide(u"#"_s, u"TST_RELEASED"_s, u"select * from TST_ITEMS"_s);
    const int before = m_module->ProviderStates().Count();
    // ReleaseDataSet removes the state and resets Tag to 0, after which any operation that needs
    // the state raises EDatabaseError from its event handler.
    m_module->ReleaseDataSet(dataSet.get());
    QCOMPARE(m_module->ProviderStates().Count(), before - 1);
    QCOMPARE(dataSet->Tag(), qintptr(0));
    try {
        action(*dataSet);
        QFAIL("no error");
    } catch (const EDatabaseError& error) {
        QFETCH(QString, message);
        QCOMPARE(error.Message(), message);
    }
}

void TestTdmTQMBProviders::handlersWithoutStateRaise_data()
{
    using TAction = std::function<void(TClientDatasetEvents&, TClientDataSet&)>;
    QTest::addColumn<TAction>("handler");
    QTest::addColumn<QString>("message");
    // Each row pairs a direct call to one TClientDatasetEvents handler with the message it must
    // raise.
    const auto row = [](const char* name, TAction handler, const QString& message) {
        QTest::newRow(name) << handler << message;
    };
    row("before close", [](TClientDatasetEvents& e, TClientDataSet& ds) { e.Client_BeforeClose(&ds); },
        u"TClientDatasetEvents.Client_BeforeClose - State Record Not Found"_s);
    row("before fetch", [](TClientDatasetEvents& e, TClientDataSet& ds) { QCborValue o; e.Client_BeforeGetRecords(&ds, o); },
        u"TClientDatasetEvents.Client_BeforeGetRecords - State Record Not Found"_s);
    row("after fetch", [](TClientDatasetEvents& e, TClientDataSet& ds) { QCborValue o; e.Client_AfterGetRecords(&ds, o); },
        u"TClientDatasetEvents.Client_AfterGetRecords - StateRecord Not Found"_s);
    row("before apply", [](TClientDatasetEvents& e, TClientDataSet& ds) { QCborValue o; e.Client_BeforeApplyUpdates(&ds, o); },
        u"TClientDatasetEvents.Client_BeforeApplyUpdates - State Record Not Found"_s);
    row("before execute", [](TClientDatasetEvents& e, TClientDataSet& ds) { QCborValue o; e.Client_BeforeExecute(&ds, o); },
        u"TClientDatasetEvents.Client_BeforeExecute - State Record Not Found"_s);
    row("before parameters", [](TClientDatasetEvents& e, TClientDataSet& ds) { QCborValue o; e.Client_BeforeGetParams(&ds, o); },
        u"TClientDatasetEvents.Client_BeforeGetParams - State Record Not Found"_s);
    row("before row request", [](TClientDatasetEvents& e, TClientDataSet& ds) { QCborValue o; e.Client_BeforeRowRequest(&ds, o); },
        u"TClientDatasetEvents.Client_BeforeRowRequest - State Record Not Found"_s);
}

void TestTdmTQMBProviders::handlersWithoutStateRaise()
{
    using TAction = std::function<void(TClientDatasetEvents&, TClientDataSet&)>;
    QFETCH(TAction, handler);
    // An empty TRelationInfo means no handler can find a state for the default dataset.
    TRelationInfo states;
    TClientDatasetEvents events(states, *m_module->ActiveConnection());
    TClientDataSet dataSet;
    try {
        handler(events, dataSet);
        QFAIL("no error");
    } catch (const EDatabaseError& error) {
        QFETCH(QString, message);
        QCOMPARE(error.Message(), message);
    }
}

void TestTdmTQMBProviders::serverErrorsOfTheRequestReachTheCaller()
{
    const auto dataSet = provide(u"#"_s, u"TST_BROKEN"_s, u"select * from NO_SUCH_TABLE"_s);
    // The server's error surfaces as an exception from Open, and the dataset stays closed.
    QVERIFY_THROWS_EXCEPTION(std::exception, dataSet->Open());
    QVERIFY(!dataSet->Active());
    // The connection lives on for the next request.
    const auto good = provide(u"#"_s, u"TST_GOOD"_s, u"select * from TST_ITEMS"_s);
    good->Open();
    QCOMPARE(good->RecordCount(), 25);
}

QTEST_GUILESS_MAIN(TestTdmTQMBProviders)
#include "tst_tdmtqmb_providers.moc"
