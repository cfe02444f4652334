/*
 * Checks the schema definitions in TSchema, both against themselves and against a live database.
 * The DDL for the engine under test runs on a fresh TTestDatabase, and then every defined table
 * and column must be selectable. The other slots need no database. They check lookups by name in
 * any letter case, that generators point at single-column integer primary keys, a fixed list of
 * expected generator names, that keys and indexes name existing columns with non-null keys, and
 * the type text produced for each engine.
 */
#include "TSchema.h"
#include "TTestDatabase.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_TSchema : public QObject
{
    Q_OBJECT

private slots:
    void ddlCreatesEveryTableAndColumn();
    void tableLookup_data();
    void tableLookup();
    void generatorsNameIntegerKeys();
    void knownGenerators_data();
    void knownGenerators();
    void keysAndIndexesNameExistingColumns();
    void columnTypes_data();
    void columnTypes();
};

void tst_TSchema::ddlCreatesEveryTableAndColumn()
{
    TTestDatabase database;
    QVERIFY2(database.open(), qPrintable(database.error()));
    QSqlDatabase db = database.db();
    QSqlQuery query(db);
    // Statements run in the order ddl returns them, and a failure message shows both the statement
    // and the driver error.
    for (const QString& statement : TSchema::instance().ddl(database.engine()))
        QVERIFY2(query.exec(statement), qPrintable(statement + u'\n' + query.lastError().text()));

    for (const TTableDef& table : TSchema::instance().tables()) {
        QStringList names;
        for (const TColumnDef& column : table.columns)
            names.append(column.name);
        // Unquoted names must resolve in any letter case, as the client writes them.
        const QString select = u"SELECT %1 FROM %2"_s.arg(names.join(u", "_s).toLower(), table.name.toUpper());
        QVERIFY2(query.exec(select), qPrintable(select + u'\n' + query.lastError().text()));
        // The number of returned columns must equal the number of defined columns.
        QCOMPARE(query.record().count(), table.columns.size());
    }
}

void tst_TSchema::tableLookup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("found");
    // The rows mix letter cases, so table() and column() must match names without regard to case.
    // The last row expects the table to be found and the column not.
    QTest::newRow("domain, lower case") << u"lvx_transact"_s << u"taken"_s << true;
    QTest::newRow("system, upper case") << u"SYSSECUSERS"_s << u"ENCRYPTEDPASSWORD"_s << true;
    QTest::newRow("relation fields") << u"SysRelationFields"_s << u"LookUpResultField"_s << true;
    QTest::newRow("scheduling") << u"resourcelevel_timeslots"_s << u"TimeMaskTypeID"_s << true;
    QTest::newRow("job queue") << u"SystemJobQueue"_s << u"JobArguments"_s << true;
    QTest::newRow("employee placeholder") << u"LVX_EMPLOYEE"_s << u"NULL_VARCHAR100"_s << true;
    QTest::newRow("unknown column") << u"LVX_EMPLOYEE"_s << u"NO_SUCH"_s << false;
}

void tst_TSchema::tableLookup()
{
    QFETCH(QString, name);
    QFETCH(QString, column);
    QFETCH(bool, found);
    const TTableDef* table = TSchema::instance().table(name);
    QVERIFY(table);
    QCOMPARE(table->column(column) != nullptr, found);
    // An unknown table must give null; this is checked on every data row.
    QVERIFY(!TSchema::instance().table(u"NO_SUCH_TABLE"_s));
}

void tst_TSchema::generatorsNameIntegerKeys()
{
    QSet<QString> seen;
    for (const TGeneratorDef& def : TSchema::instance().generatorDefs()) {
        // Names are upper-cased before the check, so two generators differing only in case count
        // as duplicates.
        QVERIFY2(!seen.contains(def.name.toUpper()), qPrintable(def.name));
        seen.insert(def.name.toUpper());
        const TTableDef* table = TSchema::instance().table(def.table);
        QVERIFY(table);
        const TColumnDef* key = table->column(def.column);
        QVERIFY2(key && key->type == ftInteger, qPrintable(def.name));
        // The primary key must be exactly the generator's column, with no other columns.
        QCOMPARE(table->primaryKey, QStringList{def.column});
    }
}

void tst_TSchema::knownGenerators_data()
{
    QTest::addColumn<QString>("generator");
    QTest::addColumn<QString>("table");
    // Each of these tables has a generator named after it with "_G_NEW_REC" appended. The rows
    // after the loop follow no such pattern.
    for (const char* table : {"LVX_EMPLOYEE", "LVX_EMPADDR", "LVX_EMPLOC", "LVX_WORKGRP", "LVX_EMPWG",
                              "LVX_GRADES", "LVX_GRDSERV", "LVX_EMPYEAR", "LVX_YEARS", "LVX_CLOSED_YEAR",
                              "LVX_TRANSACT", "LVX_SCHEMES", "LVX_SCHEMEDT", "LVX_USERS", "LVX_AUDIT",
                              "LVX_EMAIL_FORMAT", "LVX_TIMESHEETS", "LVX_SCHEDULE_ACTUAL",
                              "LVX_OVERTIME_RATE", "LVX_CLOCKIN", "LVX_EXPENSE_SHEETS", "LVX_EXPENSE",
                              "LVX_EXP_TYPE", "LVX_SEC_ITEMS", "LVX_FREQ_ITEMS"}) {
        const QString name = QString::fromLatin1(table);
        QTest::newRow(table) << name + u"_G_NEW_REC"_s << name;
    }
    QTest::newRow("clock-in history") << u"LVX_CLOCKIN_HIST_G_NEW_REC"_s << u"LVX_CLOCKIN_HISTORY"_s;
    QTest::newRow("expense frequency") << u"LVX_EXP_FREQ_G_NEW_REC"_s << u"LVX_EXP_FREQUENCY"_s;
    QTest::newRow("security groups") << u"SYS_Next_SysSecGroups"_s << u"SysSecGroups"_s;
    QTest::newRow("settings") << u"GET_NEXT_SETTINGID"_s << u"SystemSettings"_s;
    QTest::newRow("job queue") << u"NEXT_SYSTEMJOBQUEUEID"_s << u"SYSTEMJOBQUEUE"_s;
    QTest::newRow("resources") << u"SCH_IB_NEXT_RESOURCE_ID"_s << u"Resources"_s;
    QTest::newRow("periods") << u"SCH_IB_NEXT_USETIME_ID"_s << u"ResourceLevel_UseTime"_s;
    QTest::newRow("day configuration") << u"SCH_IB_NEXT_TIMECONFIG_ID"_s << u"ResourceLevelTimeConfig"_s;
    QTest::newRow("time slots") << u"SCH_IB_NEXT_TIMESLOTS_ID"_s << u"ResourceLevel_TimeSlots"_s;
}

void tst_TSchema::knownGenerators()
{
    QFETCH(QString, generator);
    QFETCH(QString, table);
    const QList<TGeneratorDef> defs = TSchema::instance().generatorDefs();
    const auto it = std::find_if(defs.cbegin(), defs.cend(),
                                 [&](const TGeneratorDef& def) { return def.name == generator; });
    QVERIFY2(it != defs.cend(), qPrintable(generator));
    QCOMPARE(it->table, table);
}

void tst_TSchema::keysAndIndexesNameExistingColumns()
{
    for (const TTableDef& table : TSchema::instance().tables()) {
        // Every table needs a primary key. Each key column and index column must exist.
        QVERIFY2(!table.primaryKey.isEmpty(), qPrintable(table.name));
        QStringList used = table.primaryKey;
        for (const QStringList& index : table.indexes)
            used += index;
        for (const QString& name : used) {
            const TColumnDef* column = table.column(name);
            QVERIFY2(column, qPrintable(table.name + u'.' + name));
        }
        for (const QString& name : table.primaryKey)
            QVERIFY2(!table.column(name)->nullable, qPrintable(table.name + u'.' + name));
    }
}

void tst_TSchema::columnTypes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("postgres");
    // SQLite is given REAL for dates and times and INTEGER for booleans, while PostgreSQL uses its
    // native types.
    QTest::newRow("date") << u"LVX_TRANSACT"_s << u"START_DATE"_s << u"REAL"_s << u"DATE"_s;
    QTest::newRow("time") << u"LVX_AUDIT"_s << u"ATIME"_s << u"REAL"_s << u"TIME"_s;
    QTest::newRow("date-time") << u"LVX_CLOSED_YEAR"_s << u"CREATED"_s << u"REAL"_s << u"TIMESTAMP"_s;
    QTest::newRow("flag") << u"LVX_TRANSACT"_s << u"TAKEN"_s << u"VARCHAR(1)"_s << u"VARCHAR(1)"_s;
    QTest::newRow("memo") << u"SYSTEMJOBQUEUE"_s << u"JOBARGUMENTS"_s << u"TEXT"_s << u"TEXT"_s;
    QTest::newRow("days") << u"LVX_TRANSACT"_s << u"DURATION"_s << u"REAL"_s << u"DOUBLE PRECISION"_s;
    QTest::newRow("minutes") << u"LVX_TRANSACT"_s << u"HOURS"_s << u"INTEGER"_s << u"INTEGER"_s;
    QTest::newRow("boolean") << u"SysSecUserAccess"_s << u"Deny"_s << u"INTEGER"_s << u"BOOLEAN"_s;
    QTest::newRow("generator value") << u"GENERATORS"_s << u"VALUE"_s << u"INTEGER"_s << u"BIGINT"_s;
}

void tst_TSchema::columnTypes()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, sqlite);
    QFETCH(QString, postgres);
    const TColumnDef* def = TSchema::instance().table(table)->column(column);
    QVERIFY(def);
    // columnType is static and depends only on the definition and the engine, so both engines are
    // checked without opening a database.
    QCOMPARE(TSchema::columnType(*def, TDbEngine::SQLite), sqlite);
    QCOMPARE(TSchema::columnType(*def, TDbEngine::PostgreSQL), postgres);
}

QTEST_GUILESS_MAIN(tst_TSchema)
#include "tst_TSchema.moc"
