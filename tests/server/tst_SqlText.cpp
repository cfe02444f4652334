/*
 * Tests TSqlText, which parses a SQL string when it is constructed and then answers questions
 * about it. It reports parameter names and where they occur, text prepared for positional binding,
 * the tables touched and the one to write to, whether the statement only reads, the plain select
 * items, and where a given column is used. Each data slot adds columns and rows, and its paired
 * test slot reads them with QFETCH and compares them. The rows cover literals, quoted identifiers,
 * comments, casts and subqueries.
 */
#include "TSqlText.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_SqlText : public QObject
{
    Q_OBJECT

private slots:
    void parameters_data();
    void parameters();
    void preparedText_data();
    void preparedText();
    void tables_data();
    void tables();
    void readOnly_data();
    void readOnly();
    void selectColumns();
    void passwordColumns_data();
    void passwordColumns();
};

// Names compare case-insensitively and keep their first spelling, so ":Emp", ":EMP" and ":x" give
// the names Emp and x but three occurrences. A colon is not a parameter inside single or double
// quotes, inside comments, after "::" or inside a time literal.
void tst_SqlText::parameters_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("occurrences");
    QTest::newRow("plain") << u"select * from T where A = :A and B = :B"_s << QStringList{u"A"_s, u"B"_s} << 2;
    QTest::newRow("duplicate, first spelling kept") << u"select * from T where A = :Emp or B = :EMP or C = :x"_s
                                                    << QStringList{u"Emp"_s, u"x"_s} << 3;
    QTest::newRow("colon inside literal") << u"select 'a:b', \"x :NOPE\" from T where A = :A"_s << QStringList{u"A"_s} << 1;
    QTest::newRow("quote doubled in literal") << u"select * from T where A = 'it''s :NOT' and B=:B"_s
                                              << QStringList{u"B"_s} << 1;
    QTest::newRow("cast is no parameter") << u"select A::text from T where B = :B"_s << QStringList{u"B"_s} << 1;
    QTest::newRow("comments") << u"select * -- :LINE\nfrom T /* :BLOCK */ where A=:A"_s << QStringList{u"A"_s} << 1;
    QTest::newRow("time literal") << u"select * from T where TM > '12:30:00'"_s << QStringList{} << 0;
}

// Occurrences count every use, while names are unique, so the prepared text holds one '?' per
// occurrence: three for the duplicate row.
void tst_SqlText::parameters()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    QFETCH(int, occurrences);
    const TSqlText text(sql);
    QCOMPARE(text.paramNames(), names);
    QCOMPARE(text.paramOccurrences().size(), occurrences);
    QCOMPARE(text.preparedText().count(u'?'), occurrences);
}

// Double-quoted text becomes a single-quoted literal with any inner single quote doubled, so
// "O'Brien" becomes 'O''Brien'. Each parameter occurrence becomes '?', even when a name repeats.
void tst_SqlText::preparedText_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("prepared");
    QTest::newRow("double quotes become a literal")
        << u"Select SettingValue from SysSystemSettings where SystemName = \"RIDIDUVA\""_s
        << u"Select SettingValue from SysSystemSettings where SystemName = 'RIDIDUVA'"_s;
    QTest::newRow("quote inside double quotes") << u"select \"O'Brien\""_s << u"select 'O''Brien'"_s;
    QTest::newRow("parameters") << u"select * from T where A=:A and B=:A"_s << u"select * from T where A=? and B=?"_s;
}

void tst_SqlText::preparedText()
{
    QFETCH(QString, sql);
    QFETCH(QString, prepared);
    QCOMPARE(TSqlText(sql).preparedText(), prepared);
}

// Table names come back upper-cased, in order of appearance, with any schema prefix kept; the
// subquery in the select list puts C before A. In these rows the updatable table is the first
// table of the outer FROM, or the target of delete, insert or update.
void tst_SqlText::tables_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<QString>("updatable");
    QTest::newRow("one table") << u"select * from lvx_years order by YEAR_END DESC"_s << QStringList{u"LVX_YEARS"_s}
                               << u"LVX_YEARS"_s;
    QTest::newRow("comma join") << u"select E.EMP_HID from LVX_EMPLOYEE E, LVX_USERS U where E.EMP_HID = U.PERSON_ID"_s
                                << QStringList{u"LVX_EMPLOYEE"_s, u"LVX_USERS"_s} << u"LVX_EMPLOYEE"_s;
    QTest::newRow("join and subquery")
        << u"select * from A join B on A.X = B.X where A.Y in (select Y from C)"_s
        << QStringList{u"A"_s, u"B"_s, u"C"_s} << u"A"_s;
    QTest::newRow("subquery in select list") << u"select (select max(Y) from C) as M from A"_s
                                             << QStringList{u"C"_s, u"A"_s} << u"A"_s;
    QTest::newRow("delete") << u"delete from SysSecUsers where UserID = 'x'"_s << QStringList{u"SYSSECUSERS"_s}
                            << u"SYSSECUSERS"_s;
    QTest::newRow("insert") << u"insert into LVX_AUDIT (AUDITID) values (1)"_s << QStringList{u"LVX_AUDIT"_s}
                            << u"LVX_AUDIT"_s;
    QTest::newRow("update") << u"update LVX_SETUP set SETUPVALUE = 'x'"_s << QStringList{u"LVX_SETUP"_s}
                            << u"LVX_SETUP"_s;
    QTest::newRow("qualified") << u"select * from pg_catalog.pg_user"_s << QStringList{u"PG_CATALOG.PG_USER"_s}
                               << u"PG_CATALOG.PG_USER"_s;
}

void tst_SqlText::tables()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, tables);
    QFETCH(QString, updatable);
    const TSqlText text(sql);
    QCOMPARE(text.tables(), tables);
    QCOMPARE(text.updatableTable(), updatable);
}

// A statement counts as read-only only if nothing in it writes. A second statement after ';',
// SELECT INTO, or a delete inside a WITH clause all count as writes. A function named replace, or
// the word delete inside a literal, does not.
void tst_SqlText::readOnly_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("select") << u"select * from T"_s << true;
    QTest::newRow("function named like a keyword") << u"select replace(A, 'x', 'y') from T"_s << true;
    QTest::newRow("delete") << u"delete from T"_s << false;
    QTest::newRow("select into") << u"select * into T2 from T"_s << false;
    QTest::newRow("second statement") << u"select * from T; delete from T"_s << false;
    QTest::newRow("keyword in a literal") << u"select 'delete' from T"_s << true;
    QTest::newRow("common table expression") << u"with c(x) as (select 1) select x from c"_s << true;
    QTest::newRow("writing common table expression") << u"with d as (delete from T returning *) select * from d"_s
                                                      << false;
}

void tst_SqlText::readOnly()
{
    QFETCH(QString, sql);
    QFETCH(bool, readOnly);
    QCOMPARE(TSqlText(sql).isReadOnly(), readOnly);
}

// Each pair is (result name, source column). A table prefix is dropped, AS or a bare alias gives
// the result name, and expressions such as count(*) are left out.
void tst_SqlText::selectColumns()
{
    const TSqlText text(u"select E.EMP_HID, NULL_DOUBLE AS CF, SURNAME SN, count(*) as N, FIRSTNAME from LVX_EMPLOYEE E"_s);
    const QList<QPair<QString, QString>> expected{{u"EMP_HID"_s, u"EMP_HID"_s},
                                                  {u"CF"_s, u"NULL_DOUBLE"_s},
                                                  {u"SN"_s, u"SURNAME"_s},
                                                  {u"FIRSTNAME"_s, u"FIRSTNAME"_s}};
    QCOMPARE(text.selectColumns(), expected);
}

// The check is true only where the column stands as a whole select item of the outer query, with
// or without prefix or alias, or is covered by '*'. Any use in a condition, inside an expression
// or in a subquery makes it false.
void tst_SqlText::passwordColumns_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("plain item") << u"select UserID, EncryptedPassword from SysSecUsers where UserID = :UserID"_s << true;
    QTest::newRow("aliased item") << u"select U.EncryptedPassword as X from SysSecUsers U"_s << true;
    QTest::newRow("star") << u"select * from SysSecUsers"_s << true;
    QTest::newRow("in a condition") << u"select UserID from SysSecUsers where EncryptedPassword like '$a%'"_s << false;
    QTest::newRow("in an expression") << u"select substr(EncryptedPassword, 1, 5) from SysSecUsers"_s << false;
    QTest::newRow("in a subquery") << u"select X from (select EncryptedPassword as X from SysSecUsers) q"_s << false;
}

void tst_SqlText::passwordColumns()
{
    QFETCH(QString, sql);
    QFETCH(bool, allowed);
    QCOMPARE(TSqlText(sql).usesColumnOnlyAsSelectItem(u"EncryptedPassword"_s), allowed);
}

// The moc include is needed because a Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_SqlText)
#include "tst_SqlText.moc"
