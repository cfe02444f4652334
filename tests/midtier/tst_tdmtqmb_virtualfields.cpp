/*
 * Tests how the data module adds extra fields to a client dataset, both from relation metadata
 * rows and from direct calls: mask-based calculated fields, lookup fields backed by cached lookup
 * datasets, and aggregates. initTestCase starts one test server and seeds it once with item and
 * group tables, a SysRelations row for the group relation, and sysrelationfields rows, including
 * one for another relation that must be ignored. init gives each test a fresh module and cleanup
 * destroys it, so registered calc handlers and cached lookup datasets never carry over between
 * tests. Most tests open the items dataset through openItems before loading or adding fields.
 */
#include "TAggregateField.h"
#include "TCalcEventHandler.h"
#include "TCalcMaskInfo.h"
#include "TCalcMaskInfoItem.h"
#include "TClientDataSet.h"
#include "TField.h"
#include "TRelationInfo.h"
#include "TRelationInfoItem.h"
#include "TdmTQMBFixture.h"

#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

// Extra fields from the relation metadata (sysrelationfields): calculated fields filled from
// masks, lookup fields over cached lookup datasets, aggregates; and fields added by code.
class TestTdmTQMBVirtualFields : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void maskValue_data();
    void maskValue();
    void loadVirtualFields();
    void loadingAgainAddsNothing();
    void previousCalculationHookRunsFirst();
    void addLookupFieldWithStatement();
    void addLookupFieldToDataSetInMemory();
    void addCalculatedField();

private:
    // Creates a dataset named cDS_Items, served by the module's active connection and by a
    // provider the module sets up for relation TST_ITEMS_REL keyed on ID, and opens it. The name
    // matters because added fields take it as an object-name prefix.
    std::unique_ptr<TClientDataSet> openItems();

    // Shared by every test; started and seeded once in initTestCase.
    TTestServer m_server;
    // Recreated by init and destroyed by cleanup around each test.
    std::unique_ptr<TdmTQMB> m_module;
};

namespace {
// Builds one sysrelationfields insert. Text arguments left as a null QString become SQL null;
// others are quoted with embedded single quotes doubled, so the mask NAME|' / '|GRP is written as
// 'NAME|'' / ''|GRP'.
QString metaRow(const QString& relation, int relationId, const QString& field, const QString& kind, const QString& type,
                int typeValue, int size, const QString& label, const QString& details, const QString& keyFields = {},
                const QString& lookupKeys = {}, const QString& result = {}, const QString& lookupRelation = {})
{
    const auto text = [](const QString& value) {
        return value.isNull() ? u"null"_s : u"'%1'"_s.arg(QString(value).replace(u'\'', u"''"_s));
    };
    // Each chained arg call fills the lowest-numbered placeholders still left, so the calls must
    // stay in column order.
    return u"insert into sysrelationfields (RelationName, RelationID, FieldName, FieldKind, FieldType, FieldTypeValue, "
           "FieldSize, DisplayLabel, CalcFieldDetails, KeyFields, LookupKeyFields, LookUpResultField, "
           "LookupRelationName) values (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13)"_s
        .arg(text(relation))
        .arg(relationId)
        .arg(text(field), text(kind), text(type))
        .arg(typeValue)
        .arg(size)
        .arg(text(label), text(details), text(keyFields), text(lookupKeys), text(result), text(lookupRelation));
}
}

void TestTdmTQMBVirtualFields::initTestCase()
{
    // Points QStandardPaths at test locations so the run does not touch the user's real
    // directories.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    // FULLTEXT and CODETEXT carry masks, and CODETEXT's mask has surrounding spaces. PLAIN has a
    // null mask. GRPNAME looks up the item's GRP in TST_GROUPS_REL and returns DESCRIPT. TOTALQTY
    // sums QTY. NOT_MINE belongs to OTHER_REL, so loading TST_ITEMS_REL must skip it.
    QStringList statements{
        u"create table TST_GROUPS (GRP varchar(10) primary key, DESCRIPT varchar(50))"_s,
        u"create table TST_ITEMS (ID integer primary key, NAME varchar(50), GRP varchar(10), QTY integer)"_s,
        u"insert into TST_ITEMS (ID, NAME, GRP, QTY) values (1, 'Item 1', 'G01', 1)"_s,
        u"insert into TST_ITEMS (ID, NAME, GRP, QTY) values (2, 'Item 2', 'G12', 2)"_s,
        u"insert into TST_ITEMS (ID, NAME, GRP, QTY) values (3, 'Item 3', 'G05', 3)"_s,
        u"insert into SysRelations (RelationID, RelationName, ConnectionName, RelationSQL, KeyFields) values "
        "(9201, 'TST_GROUPS_REL', 'dbLVX_NCHD', 'select * from TST_GROUPS order by GRP', 'GRP')"_s,
        metaRow(u"TST_ITEMS_REL"_s, 9202, u"FULLTEXT"_s, u"fkCalculated"_s, u"ftString"_s, 1, 60, u"Full text"_s,
                u"NAME|' / '|GRP"_s),
        metaRow(u"TST_ITEMS_REL"_s, 9202, u"CODETEXT"_s, u"fkInternalCalc"_s, u"ftString"_s, 1, 20, u"Code"_s,
                u" '#'|ID "_s),
        metaRow(u"TST_ITEMS_REL"_s, 9202, u"PLAIN"_s, u"fkCalculated"_s, u"ftString"_s, 1, 20, u"Plain"_s, QString()),
        metaRow(u"TST_ITEMS_REL"_s, 9202, u"GRPNAME"_s, u"fkLookup"_s, u"ftString"_s, 1, 50, u"Group"_s, QString(),
                u"GRP"_s, u"GRP"_s, u"DESCRIPT"_s, u"TST_GROUPS_REL"_s),
        metaRow(u"TST_ITEMS_REL"_s, 9202, u"TOTALQTY"_s, u"fkAggregate"_s, u"ftInteger"_s, 3, 0, u"Total"_s,
                u"Sum(QTY)"_s),
        metaRow(u"OTHER_REL"_s, 9203, u"NOT_MINE"_s, u"fkCalculated"_s, u"ftString"_s, 1, 20, u"Other"_s, u"NAME"_s),
    };
    // Pads the number to two digits, and both placeholders get the same value, so group 5 becomes
    // ('G05', 'Group 05') and G12 sorts last under the relation's order by GRP.
    for (int group = 1; group <= 12; ++group) {
        statements << u"insert into TST_GROUPS (GRP, DESCRIPT) values ('G%1', 'Group %1')"_s.arg(group, 2, 10, QChar(u'0'));
    }
    QVERIFY2(m_server.execSql(statements), qPrintable(m_server.errorString()));
}

void TestTdmTQMBVirtualFields::init()
{
    m_module = TdmTQMBFixture::openModule(m_server);
}

void TestTdmTQMBVirtualFields::cleanup()
{
    // Destroying the module here means the next init builds a new one with empty handler and
    // lookup lists.
    m_module.reset();
}

std::unique_ptr<TClientDataSet> TestTdmTQMBVirtualFields::openItems()
{
    auto dataSet = std::make_unique<TClientDataSet>();
    dataSet->setObjectName(u"cDS_Items"_s);
    dataSet->setRemoteServer(m_module->ActiveConnection());
    // Passes the key field, relation name, select statement and connection name, and uses the
    // returned provider name.
    dataSet->setProviderName(m_module->RequestProvider(dataSet.get(), u"ID"_s, u"TST_ITEMS_REL"_s,
                                                       u"select * from TST_ITEMS order by ID"_s, u"dbLVX_NCHD"_s, QString()));
    dataSet->Open();
    return dataSet;
}

// Every row is checked against one record: SURNAME Smith, FIRSTNAME Anne, a null MIDDLE and EMP_NO
// 7. Parts are split on |, quoted parts are literal text, other parts are field values, and spaces
// around the whole mask are trimmed.
void TestTdmTQMBVirtualFields::maskValue_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("value");
    QTest::newRow("fields and a literal") << u"SURNAME|', '|FIRSTNAME"_s << u"Smith, Anne"_s;
    QTest::newRow("trimmed, a number") << u"  'No. '|EMP_NO  "_s << u"No. 7"_s;
    QTest::newRow("literal only") << u"'just text'"_s << u"just text"_s;
    QTest::newRow("one field") << u"FIRSTNAME"_s << u"Anne"_s;
    QTest::newRow("a null field adds nothing") << u"SURNAME|MIDDLE"_s << u"Smith"_s;
    QTest::newRow("field names ignore case") << u"surname"_s << u"Smith"_s;
    // A null mask yields an empty string.
    QTest::newRow("empty") << QString() << QString();
}

void TestTdmTQMBVirtualFields::maskValue()
{
    QFETCH(QString, mask);
    QFETCH(QString, value);
    // Built purely in memory, so MaskValue is exercised without the server or the module.
    TClientDataSet dataSet;
    dataSet.FieldDefs().Add(u"SURNAME"_s, ftString, 30);
    dataSet.FieldDefs().Add(u"FIRSTNAME"_s, ftString, 30);
    dataSet.FieldDefs().Add(u"MIDDLE"_s, ftString, 30);
    dataSet.FieldDefs().Add(u"EMP_NO"_s, ftInteger);
    dataSet.CreateDataSet();
    // Values follow the FieldDefs order; the invalid QVariant leaves MIDDLE null.
    dataSet.AppendRecord({u"Smith"_s, u"Anne"_s, QVariant(), qlonglong(7)});
    QCOMPARE(TCalcEventHandler::MaskValue(&dataSet, mask), value);
}

void TestTdmTQMBVirtualFields::loadVirtualFields()
{
    const auto dataSet = openItems();
    // Loads every extra field defined for TST_ITEMS_REL onto the already open dataset.
    m_module->LoadVirtualFields(dataSet.get(), u"TST_ITEMS_REL"_s, u"dbLVX_NCHD"_s, true, u"dbRidiDuva"_s);
    // Loading must leave the dataset open.
    QVERIFY(dataSet->Active());
    for (const QString& name : {u"ID"_s, u"NAME"_s, u"GRP"_s, u"QTY"_s})
        QCOMPARE(dataSet->FieldByName(name)->FieldKind(), fkData);
    QCOMPARE(dataSet->FieldByName(u"FULLTEXT"_s)->FieldKind(), fkCalculated);
    QCOMPARE(dataSet->FieldByName(u"FULLTEXT"_s)->DisplayLabel(), u"Full text"_s);
    QCOMPARE(dataSet->FieldByName(u"FULLTEXT"_s)->Size(), 60);
    // The field's object name is the dataset name followed by the field name.
    QCOMPARE(dataSet->FieldByName(u"FULLTEXT"_s)->objectName(), u"cDS_ItemsFULLTEXT"_s);
    QCOMPARE(dataSet->FieldByName(u"CODETEXT"_s)->FieldKind(), fkInternalCalc);
    QCOMPARE(dataSet->FieldByName(u"GRPNAME"_s)->FieldKind(), fkLookup);
    QCOMPARE(dataSet->FieldByName(u"GRPNAME"_s)->DisplayLabel(), u"Group"_s);
    // Metadata rows of other relations are not applied.
    QVERIFY(!dataSet->FindField(u"NOT_MINE"_s));
    // TOTALQTY is the only aggregate defined for the relation.
    QCOMPARE(dataSet->AggFields().size(), 1);

    QVERIFY(dataSet->Locate(u"ID"_s, 1));
    // NAME|' / '|GRP for item 1 joins Item 1, the literal " / " and G01.
    QCOMPARE(dataSet->FieldByName(u"FULLTEXT"_s)->AsString(), u"Item 1 / G01"_s);
    // After trimming, " '#'|ID " joins the literal # with ID 1, giving #1.
    QCOMPARE(dataSet->FieldByName(u"CODETEXT"_s)->AsString(), u"#1"_s);
    // A calculated field with a null mask stays empty.
    QCOMPARE(dataSet->FieldByName(u"PLAIN"_s)->AsString(), QString());
    QCOMPARE(dataSet->FieldByName(u"GRPNAME"_s)->AsString(), u"Group 01"_s);
    // G12 lies beyond the lookup dataset's first packet of ten rows.
    QVERIFY(dataSet->Locate(u"ID"_s, 2));
    QCOMPARE(dataSet->FieldByName(u"GRPNAME"_s)->AsString(), u"Group 12"_s);
    QCOMPARE(dataSet->FieldByName(u"FULLTEXT"_s)->AsString(), u"Item 2 / G12"_s);
    // The aggregate covers all rows, 1 + 2 + 3 = 6, whatever the current record.
    QCOMPARE(dataSet->FieldByName(u"TOTALQTY"_s)->AsInteger(), 6);

    const TCalcMaskInfoItem* handler = m_module->CalcHandlers().FindByDataSet(dataSet.get());
    QVERIFY(handler);
    QCOMPARE(handler->RelationID().toInt(), 9202);
    // Only FULLTEXT and CODETEXT have masks, so only two masks are registered.
    QCOMPARE(handler->Handler()->MaskCount(), 2);
    // The lookup dataset is cached under the lookup relation's name.
    QVERIFY(m_module->LookupDataSets().FindByName(u"TST_GROUPS_REL"_s));
}

void TestTdmTQMBVirtualFields::loadingAgainAddsNothing()
{
    const auto dataSet = openItems();
    m_module->LoadVirtualFields(dataSet.get(), u"TST_ITEMS_REL"_s, u"dbLVX_NCHD"_s, true, u"dbRidiDuva"_s);
    const int fields = dataSet->FieldCount();
    const int lookups = m_module->LookupDataSets().Count();
    // A second load with the same arguments must change nothing.
    m_module->LoadVirtualFields(dataSet.get(), u"TST_ITEMS_REL"_s, u"dbLVX_NCHD"_s, true, u"dbRidiDuva"_s);
    QCOMPARE(dataSet->FieldCount(), fields);
    QCOMPARE(dataSet->AggFields().size(), 1);
    QCOMPARE(m_module->LookupDataSets().Count(), lookups);
    // One handler still serves the dataset, and FULLTEXT keeps computing correctly on the next
    // line.
    QCOMPARE(m_module->CalcHandlers().Count(), 1);
    QCOMPARE(dataSet->FieldByName(u"FULLTEXT"_s)->AsString(), u"Item 1 / G01"_s);
}

void TestTdmTQMBVirtualFields::previousCalculationHookRunsFirst()
{
    const auto dataSet = openItems();
    // Installed before LoadVirtualFields, so the module finds an existing hook already in place.
    dataSet->OnCalcFields = [](TClientDataSet* ds) {
        if (ds->FieldByName(u"ID"_s)->AsInteger() == 3)
            ds->FieldByName(u"FULLTEXT"_s)->setAsString(u"by the data module"_s);
    };
    m_module->LoadVirtualFields(dataSet.get(), u"TST_ITEMS_REL"_s, u"dbLVX_NCHD"_s, true, u"dbRidiDuva"_s);
    QVERIFY(dataSet->Locate(u"ID"_s, 3));
    // For item 3 the hook's value stands, so the mask does not overwrite a field the hook has
    // filled.
    QCOMPARE(dataSet->FieldByName(u"FULLTEXT"_s)->AsString(), u"by the data module"_s);
    QVERIFY(dataSet->Locate(u"ID"_s, 1));
    // The hook leaves item 1 alone, so the mask fills FULLTEXT.
    QCOMPARE(dataSet->FieldByName(u"FULLTEXT"_s)->AsString(), u"Item 1 / G01"_s);

    // Removes the mask handler; the table check confirms none is left.
    m_module->UnregisterCalcHandler(dataSet.get());
    QCOMPARE(m_module->CalcHandlers().Count(), 0);
    dataSet->Close();
    dataSet->Open();
    // With no mask handler, FULLTEXT stays null on the record that is current after reopening.
    QVERIFY(dataSet->FieldByName(u"FULLTEXT"_s)->IsNull());
    QVERIFY(dataSet->Locate(u"ID"_s, 3));
    // The original hook still runs after the handler is removed.
    QCOMPARE(dataSet->FieldByName(u"FULLTEXT"_s)->AsString(), u"by the data module"_s);
}

void TestTdmTQMBVirtualFields::addLookupFieldWithStatement()
{
    const auto dataSet = openItems();
    // Passes the field name, key fields, lookup key fields, result field, cache name, select
    // statement, connection, -1 and no existing dataset. The module builds the lookup dataset from
    // the statement and caches it under TST_GROUPS_STMT.
    TField* field = m_module->AddLookupField(dataSet.get(), u"GROUPDESC"_s, u"GRP"_s, u"GRP"_s, u"DESCRIPT"_s,
                                             u"TST_GROUPS_STMT"_s, u"select GRP, DESCRIPT from TST_GROUPS"_s,
                                             u"dbLVX_NCHD"_s, -1, nullptr);
    // Adding a lookup field leaves the dataset open.
    QVERIFY(dataSet->Active());
    QCOMPARE(field->FieldKind(), fkLookup);
    const TRelationInfoItem* cached = m_module->LookupDataSets().FindByName(u"TST_GROUPS_STMT"_s);
    QVERIFY(cached);
    QCOMPARE(cached->DataSet()->objectName(), u"TST_GROUPS_STMT"_s);
    // The new field takes its size from the lookup dataset's result field.
    QCOMPARE(field->Size(), cached->DataSet()->FieldByName(u"DESCRIPT"_s)->Size());
    // Four data fields plus the one lookup field.
    QCOMPARE(dataSet->FieldCount(), 5);
    QVERIFY(dataSet->Locate(u"ID"_s, 3));
    // Item 3 has GRP G05, which resolves to Group 05.
    QCOMPARE(dataSet->FieldByName(u"GROUPDESC"_s)->AsString(), u"Group 05"_s);
}

void TestTdmTQMBVirtualFields::addLookupFieldToDataSetInMemory()
{
    // Builds the lookup dataset from the TST_GROUPS_REL relation; asking again returns the same
    // cached pointer.
    TClientDataSet* groups = m_module->GetLookupDataSet(u"TST_GROUPS_REL"_s, u"dbLVX_NCHD"_s, -1, false);
    QCOMPARE(m_module->GetLookupDataSet(u"TST_GROUPS_REL"_s, u"dbLVX_NCHD"_s, -1, false), groups);
    TClientDataSet dataSet;
    dataSet.setObjectName(u"cDS_Memory"_s);
    dataSet.FieldDefs().Add(u"GRP"_s, ftString, 10);
    dataSet.CreateDataSet();
    // Passes the existing groups dataset and a null statement, so no new query is run.
    m_module->AddLookupField(&dataSet, u"GROUPDESC"_s, u"GRP"_s, u"GRP"_s, u"DESCRIPT"_s, u"TST_GROUPS_REL"_s, QString(),
                             u"dbLVX_NCHD"_s, -1, groups);
    // The in-memory dataset stays active after the field is added.
    QVERIFY(dataSet.Active());
    dataSet.AppendRecord({u"G07"_s});
    // The lookup resolves on a freshly appended record.
    QCOMPARE(dataSet.FieldByName(u"GROUPDESC"_s)->AsString(), u"Group 07"_s);
}

void TestTdmTQMBVirtualFields::addCalculatedField()
{
    const auto dataSet = openItems();
    // The last argument picks the kind: false gives fkCalculated here, and true gives
    // fkInternalCalc below.
    TField* field = m_module->AddCalculatedField(u"DOUBLEQTY"_s, ftInteger, 0, dataSet.get(), false);
    // Unlike loading or adding a lookup, adding a calculated field leaves the dataset closed, and
    // the caller must reopen it.
    QVERIFY(!dataSet->Active());
    QCOMPARE(field->FieldKind(), fkCalculated);
    QCOMPARE(field->objectName(), u"cDS_ItemsDOUBLEQTY"_s);
    QCOMPARE(m_module->AddCalculatedField(u"HIDDEN"_s, ftString, 12, dataSet.get(), true)->FieldKind(), fkInternalCalc);
    // Calculated fields added this way get no mask, so the caller's hook must fill them.
    dataSet->OnCalcFields = [](TClientDataSet* ds) {
        ds->FieldByName(u"DOUBLEQTY"_s)->setAsInteger(ds->FieldByName(u"QTY"_s)->AsInteger() * 2);
    };
    dataSet->Open();
    // Four data fields plus DOUBLEQTY and HIDDEN.
    QCOMPARE(dataSet->FieldCount(), 6);
    QVERIFY(dataSet->Locate(u"ID"_s, 3));
    // QTY 3 doubled is 6.
    QCOMPARE(dataSet->FieldByName(u"DOUBLEQTY"_s)->AsInteger(), 6);
    // Data fields still read correctly next to the added calculated fields.
    QCOMPARE(dataSet->FieldByName(u"NAME"_s)->AsString(), u"Item 3"_s);
}

QTEST_GUILESS_MAIN(TestTdmTQMBVirtualFields)
#include "tst_tdmtqmb_virtualfields.moc"
