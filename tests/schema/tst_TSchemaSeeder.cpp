/*
 * Checks what schema initialisation leaves in a new database: the schema version, server settings,
 * generator rows, reference rows, the administrator account, permissions, navigation nodes and the
 * parameter catalogue. initTestCase initialises one database and moves it into m_shared, which the
 * read-only cases reuse. The cases that need their own initialisation call initialise, which
 * builds a fresh TTestDatabase in m_fresh and points m_db at it. Each read-only case first points
 * m_db back at m_shared, because an earlier case may have left it on a fresh database.
 */
#include "ESchemaError.h"
#include "TPasswordHash.h"
#include "TSchema.h"
#include "TSchemaSeeder.h"
#include "TTestDatabase.h"

#include <QTest>

using namespace Qt::StringLiterals;

// What --init leaves in a fresh database.
class tst_TSchemaSeeder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void writesSchemaVersion();
    void serverSettings_data();
    void serverSettings();
    void everyGeneratorHasItsRow();
    void referenceRows_data();
    void referenceRows();
    void administratorWithGivenPassword();
    void administratorWithGeneratedPassword();
    void permissionCatalogue();
    void nodesNavigatedToByCaption_data();
    void nodesNavigatedToByCaption();
    void nodePermissionsAreRegistered();
    void parameterCatalogueJoinsItsRelations();
    void secondInitFailsAndKeepsTheDatabase();

private:
    // A fresh database initialised with the options; m_db then points at it.
    QString initialise(const TInitOptions& options);

    // Most cases only read what one initialisation wrote; they share this database.
    std::unique_ptr<TTestDatabase> m_shared;
    // Holds the database of the latest initialise call; replacing it releases the previous fresh
    // database.
    std::unique_ptr<TTestDatabase> m_fresh;
    // The database the current case queries; it always points into m_shared or m_fresh and owns
    // nothing.
    TTestDatabase* m_db = nullptr;
};

void tst_TSchemaSeeder::initTestCase()
{
    initialise({u"admin"_s, u"Secret-Pass1"_s});
    // Moving the unique_ptr keeps the object at the same address, so m_db still points at it after
    // the move.
    m_shared = std::move(m_fresh);
}

void tst_TSchemaSeeder::cleanupTestCase()
{
    m_fresh.reset();
    m_shared.reset();
}

// Returns the administrator password reported by initDatabase, or an empty string after recording
// a failure; qFail does not stop the calling case, so its later checks still run against m_db.
QString tst_TSchemaSeeder::initialise(const TInitOptions& options)
{
    m_fresh = std::make_unique<TTestDatabase>();
    m_db = m_fresh.get();
    if (!m_db->open()) {
        QTest::qFail(qPrintable(m_db->error()), __FILE__, __LINE__);
        return {};
    }
    QSqlDatabase db = m_db->db();
    // An ESchemaError becomes a test failure instead of escaping the slot.
    try {
        return TSchemaSeeder::initDatabase(db, m_db->engine(), options);
    } catch (const ESchemaError& e) {
        QTest::qFail(e.what(), __FILE__, __LINE__);
    }
    return {};
}

void tst_TSchemaSeeder::writesSchemaVersion()
{
    m_db = m_shared.get();
    QCOMPARE(m_db->scalar(u"select SETUPVALUE from LVX_SETUP where SETUPNAME = ?"_s, {u"DBVERSION"_s}).toString(),
             u"5.1.0.0"_s);
}

void tst_TSchemaSeeder::serverSettings_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("setting");
    // With an empty expected value only non-emptiness is checked, because those settings differ by
    // installation.
    QTest::addColumn<QString>("expected"); // empty: any non-empty value
    QTest::newRow("ODS version") << u"RIDIDUVA"_s << u"RIDIDUVA_ODS_VERSION"_s << QString();
    QTest::newRow("poll interval") << u"ALL"_s << u"REMOTESTATUS_POLLINTERVAL"_s << u"120000"_s;
    QTest::newRow("remote logon") << u"METASERVER"_s << u"METASERVER_DisableRemoteLogon"_s << u"0"_s;
    QTest::newRow("host") << u"RIDIDUVA"_s << u"RIDIDUVA_HOST"_s << QString();
}

void tst_TSchemaSeeder::serverSettings()
{
    QFETCH(QString, system);
    QFETCH(QString, setting);
    QFETCH(QString, expected);
    m_db = m_shared.get();
    // The connection module's own statement, lower-case names and all.
    const QString value = m_db->scalar(u"select settingvalue from syssystemsettings where systemname=? and settingname=?"_s,
                                       {system, setting})
                              .toString();
    QVERIFY2(!value.isEmpty(), qPrintable(setting));
    if (!expected.isEmpty())
        QCOMPARE(value, expected);
    // The client takes "IB" for an InterBase host and would then ask it for its clock directly.
    QVERIFY(value.toUpper() != u"IB"_s);
}

// Each generator must have a row in GENERATORS whose value is at least the highest key already in
// its table, so the next number handed out cannot repeat an existing key.
void tst_TSchemaSeeder::everyGeneratorHasItsRow()
{
    m_db = m_shared.get();
    for (const TGeneratorDef& def : TSchema::instance().generatorDefs()) {
        const QVariant value = m_db->scalar(u"select VALUE from GENERATORS where NAME = ?"_s, {def.name});
        QVERIFY2(value.isValid() && !value.isNull(), qPrintable(def.name));
        // coalesce turns an empty table into 0, so a generator over a table with no rows compares
        // against 0 instead of a null.
        const qint64 highest = m_db->scalar(u"select coalesce(max(%1), 0) from %2"_s.arg(def.column, def.table)).toLongLong();
        QVERIFY2(value.toLongLong() >= highest, qPrintable(def.name));
    }
    // The row count must equal the number of generator names, so GENERATORS holds no row beyond
    // them.
    QCOMPARE(m_db->scalar(u"select count(*) from GENERATORS"_s).toInt(), TSchema::instance().generators().size());
}

void tst_TSchemaSeeder::referenceRows_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("count");
    const QString status = u"select count(*) from LVX_TRANS_STATUS where TAKEN = ? and DESCRIPT is not null"_s;
    // addRow formats the row name, giving "status A" and so on; each status letter must appear
    // exactly once with a description.
    for (const QString& letter : {u"A"_s, u"U"_s, u"R"_s, u"Y"_s, u"N"_s})
        QTest::addRow("status %s", qPrintable(letter)) << status << QVariantList{letter} << 1;
    const QString day = u"select count(*) from LVX_DAY_DESC where DAY_ID = ? and DAY_DESC = ?"_s;
    QTest::newRow("day 1 is Sunday") << day << QVariantList{1, u"Sunday"_s} << 1;
    QTest::newRow("day 7 is Saturday") << day << QVariantList{7, u"Saturday"_s} << 1;
    // An empty value list suits statements that have no placeholders.
    QTest::newRow("seven weekdays") << u"select count(*) from LVX_DAY_DESC"_s << QVariantList{} << 7;
    const QString category = u"select count(*) from LVX_LINKTO_TR where LINKTO = ?"_s;
    for (const QString& letters : {u"US"_s, u"CS"_s, u"EX"_s, u"OP"_s})
        QTest::addRow("category %s", qPrintable(letters)) << category << QVariantList{letters} << 1;
    QTest::newRow("applications") << u"select count(*) from SysApplication where Application in (?, ?)"_s
                                  << QVariantList{u"LVX"_s, u"Administrators"_s} << 2;
    QTest::newRow("installation e-mail template")
        << u"select count(*) from LVX_EMAIL_FORMAT where EMP_HID is null and LICENCE_CODE = 5"_s << QVariantList{} << 1;
}

void tst_TSchemaSeeder::referenceRows()
{
    QFETCH(QString, statement);
    QFETCH(QVariantList, values);
    QFETCH(int, count);
    m_db = m_shared.get();
    QCOMPARE(m_db->scalar(statement, values).toInt(), count);
}

void tst_TSchemaSeeder::administratorWithGivenPassword()
{
    const QString password = u"Secret-Pass1"_s;
    // When a password is given, initialise hands the same password back.
    QCOMPARE(initialise({u"root"_s, password}), password);
    const QString hash = m_db->scalar(u"select EncryptedPassword from SysSecUsers where UserID = ?"_s, {u"root"_s}).toString();
    // The stored value is an argon2id encoded hash, never the password itself. The check is
    // case-sensitive: the upper-cased password must fail.
    QVERIFY(!hash.contains(password));
    QVERIFY(hash.startsWith(u"$argon2id$"_s));
    QVERIFY(TPasswordHash::verify(hash, password));
    QVERIFY(!TPasswordHash::verify(hash, password.toUpper()));
    // An administrator of the server, and a user of the application.
    QCOMPARE(m_db->scalar(u"select count(*) from SysSecUserApplications where UserID = ? and Application in (?, ?)"_s,
                          {u"root"_s, u"Administrators"_s, u"LVX"_s})
                 .toInt(),
             2);
    // Only the one administrator exists after initialisation.
    QCOMPARE(m_db->scalar(u"select count(*) from SysSecUsers"_s).toInt(), 1);
}

void tst_TSchemaSeeder::administratorWithGeneratedPassword()
{
    // With neither a user nor a password given, the account is named "admin" and receives a
    // generated 16-character password, which initialise returns.
    const QString password = initialise({QString(), QString()});
    QCOMPARE(password.size(), 16);
    const QString hash = m_db->scalar(u"select EncryptedPassword from SysSecUsers where UserID = ?"_s, {u"admin"_s}).toString();
    QVERIFY(TPasswordHash::verify(hash, password));
    QVERIFY(!hash.contains(password));
    // Two generated passwords must differ.
    QVERIFY(TPasswordHash::generate() != TPasswordHash::generate());
}

void tst_TSchemaSeeder::permissionCatalogue()
{
    m_db = m_shared.get();
    // Each entry is stored with an "LVX_" prefix as its PermissionCode, so "Home" is looked up as
    // "LVX_Home".
    const QStringList entries{u"Home"_s, u"MODIFY_PARAMETERS"_s, u"MODIFY_USERS"_s, u"ENTER_TIMESHEETS"_s,
                              u"ENTER_EXPENSES"_s, u"APPROVE_EXPENSES"_s, u"APPROVE_TIMESHEETS"_s,
                              u"ENTER_TIMECLOCK"_s, u"REPORTS"_s, u"AUDIT"_s, u"REQUEST_ABSENCE"_s,
                              u"RECORD_ABSENCE"_s, u"VIEW_REQUEST"_s};
    for (const QString& entry : entries) {
        const QList<QVariantList> rows = m_db->rows(
            u"select PermissionUserName, SystemPermission, PermissionDisplayGroup from SysSecPermissions "
            "where Application = ? and PermissionCode = ?"_s,
            {u"LVX"_s, QString(u"LVX_"_s + entry)});
        // Exactly one row per code; the columns follow the select order: a non-empty user-facing
        // name, SystemPermission "F" and display group "LVX".
        QCOMPARE(rows.size(), 1);
        QVERIFY(!rows.first().at(0).toString().isEmpty());
        QCOMPARE(rows.first().at(1).toString(), u"F"_s);
        QCOMPARE(rows.first().at(2).toString(), u"LVX"_s);
    }
    QCOMPARE(m_db->scalar(u"select PermissionDescription from SysSecPermissions where PermissionCode = ?"_s,
                          {u"LVX_Home"_s})
                 .toString(),
             u"Root Access."_s);
}

void tst_TSchemaSeeder::nodesNavigatedToByCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("formClass");
    QTest::newRow("timesheets") << u"Timesheet Entry"_s << u"TLVX_frmTimeSheet_Entry"_s;
    QTest::newRow("expenses") << u"Expense Entry"_s << u"TLVX_frmExpense_Entry"_s;
    QTest::newRow("timesheet approval") << u"View Timesheets"_s << u"TLVX_frmApprove_TS"_s;
    QTest::newRow("expense approval") << u"View Expenses"_s << u"TLVX_frmApprove_EXP"_s;
    QTest::newRow("audit") << u"Audit"_s << u"TLVX_frmAudit"_s;
    QTest::newRow("security groups") << u"Security Groups"_s << u"TLVX_frmSec_Groups"_s;
}

void tst_TSchemaSeeder::nodesNavigatedToByCaption()
{
    QFETCH(QString, caption);
    QFETCH(QString, formClass);
    m_db = m_shared.get();
    // Modules locate their targets by caption under the top level (parent 0).
    QCOMPARE(m_db->scalar(u"select FormClass from SysNodeList where SystemGroup = ? and NodeName = ? and ParentNode = 0"_s,
                          {u"LVX"_s, caption})
                 .toString(),
             formClass);
}

void tst_TSchemaSeeder::nodePermissionsAreRegistered()
{
    m_db = m_shared.get();
    const QList<QVariantList> nodes = m_db->rows(
        u"select NodeID, UniqueID, NodeName, FormClass, PermissionCode, FormArguments from SysNodeList "
        "where SystemGroup = ? order by NodeID"_s,
        {u"LVX"_s});
    // Ordered by NodeID, the first node must be Home. Each node must have NodeID equal to
    // UniqueID, a form class and FormArguments beginning "ItemInfo=".
    QVERIFY(nodes.size() > 20);
    QCOMPARE(nodes.first().at(2).toString(), u"Home"_s);
    QStringList captions;
    for (const QVariantList& node : nodes) {
        QCOMPARE(node.at(0), node.at(1));
        captions.append(node.at(2).toString());
        QVERIFY(!node.at(3).toString().isEmpty());
        QVERIFY2(node.at(5).toString().startsWith(u"ItemInfo="_s), qPrintable(node.at(2).toString()));
        const QString code = node.at(4).toString();
        // A node with no PermissionCode needs no permission, so nothing is looked up for it.
        if (code.isEmpty())
            continue;
        QCOMPARE(m_db->scalar(u"select count(*) from SysSecPermissions where Application = ? and PermissionCode = ?"_s,
                              {u"LVX"_s, code})
                     .toInt(),
                 1);
    }
    // If removing duplicates leaves as many captions as there are nodes, every caption is
    // distinct, which lookup by caption relies on.
    captions.removeDuplicates();
    QCOMPARE(captions.size(), nodes.size());
}

void tst_TSchemaSeeder::parameterCatalogueJoinsItsRelations()
{
    m_db = m_shared.get();
    const int parameters = m_db->scalar(u"select count(*) from SysParameters where SystemGroup = ?"_s, {u"LVX"_s}).toInt();
    QVERIFY(parameters > 0);
    // The parameters module reads its catalogue through this join; an entry without a relation
    // would disappear from its tree.
    QCOMPARE(m_db->scalar(u"select count(*) from SysParameters SP, SysRelations R where (SP.RelationID = R.RelationID "
                          "or SP.Relationname = R.RelationName) and SystemGroup = ?"_s,
                          {u"LVX"_s})
                 .toInt(),
             parameters);

    const QList<QVariantList> fields = m_db->rows(
        u"select D.FieldName, D.GeneratorName, R.RelationSQL from SysParametersDtl D, SysParameters P, SysRelations R "
        "where D.ParameterName = P.ParameterName and P.RelationID = R.RelationID"_s);
    QVERIFY(!fields.isEmpty());
    for (const QVariantList& field : fields) {
        // The last space-separated word of RelationSQL is taken as the table name, e.g. "select *
        // from LVX_YEARS" gives "LVX_YEARS". The field must be a column of that table in TSchema.
        const QString table = field.at(2).toString().section(u' ', -1);
        QVERIFY2(TSchema::instance().table(table), qPrintable(table));
        QVERIFY2(TSchema::instance().table(table)->column(field.at(0).toString()), qPrintable(field.at(0).toString()));
        // A field with a generator must name one that TSchema knows.
        if (!field.at(1).toString().isEmpty())
            QVERIFY(TSchema::instance().generators().contains(field.at(1).toString()));
    }
}

// Running initDatabase on an initialised database must throw ESchemaError and leave only the first
// run's data: still one user and one DBVERSION row.
void tst_TSchemaSeeder::secondInitFailsAndKeepsTheDatabase()
{
    initialise({u"admin"_s, u"Secret-Pass1"_s});
    QSqlDatabase db = m_db->db();
    QVERIFY_THROWS_EXCEPTION(ESchemaError, TSchemaSeeder::initDatabase(db, m_db->engine(), {u"other"_s, u"x"_s}));
    QCOMPARE(m_db->scalar(u"select count(*) from SysSecUsers"_s).toInt(), 1);
    QCOMPARE(m_db->scalar(u"select count(*) from LVX_SETUP where SETUPNAME = ?"_s, {u"DBVERSION"_s}).toInt(), 1);
}

QTEST_GUILESS_MAIN(tst_TSchemaSeeder)
#include "tst_TSchemaSeeder.moc"
