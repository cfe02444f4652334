/*
 * Tests TMemIniFile, an in-memory INI store that is filled by SetText or from a file name, read
 * and edited by section and key, and written out through GetStrings, Text or UpdateFile. Each slot
 * builds its own object, so the tests share no state. Together they fix file order,
 * case-insensitive lookup, integer parsing, where writes land, how comments survive a rewrite, and
 * folder creation on save.
 */
#include "TMemIniFile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_TMemIniFile : public QObject
{
    Q_OBJECT

private slots:
    void keepsFileOrder();
    void namesAreCaseInsensitive();
    void readInteger_data();
    void readInteger();
    void writeReplacesInPlaceAndAppendsNew();
    void commentsSurviveRewrite();
    void eraseAndDelete();
    void updateFileCreatesFolder();
};

void tst_TMemIniFile::keepsFileOrder()
{
    TMemIniFile ini;
    // Zeta comes before Alpha and b before a, so any sorting would fail these checks; each entry
    // pairs a key with its value in the same order.
    ini.SetText(u"[Zeta]\nb=2\na=1\n[Alpha]\nz=26\n"_s);
    QCOMPARE(ini.ReadSections(), QStringList({u"Zeta"_s, u"Alpha"_s}));
    QCOMPARE(ini.ReadSection(u"Zeta"_s), QStringList({u"b"_s, u"a"_s}));
    const auto entries = ini.ReadSectionEntries(u"Zeta"_s);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].second, u"2"_s);
}

void tst_TMemIniFile::namesAreCaseInsensitive()
{
    TMemIniFile ini;
    // The stored value has spaces around it, and the read trims them. The write keeps the file's
    // own spelling of section and key and drops the spaces around the equals sign.
    ini.SetText(u"[General]\nConnectionName = dbX \n"_s);
    QCOMPARE(ini.ReadString(u"GENERAL"_s, u"connectionname"_s, u"-"_s), u"dbX"_s);
    ini.WriteString(u"general"_s, u"CONNECTIONNAME"_s, u"dbY"_s);
    QCOMPARE(ini.GetStrings(), QStringList({u"[General]"_s, u"ConnectionName=dbY"_s}));
}

void tst_TMemIniFile::readInteger_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << u"16711680"_s << 16711680;
    QTest::newRow("negative") << u"-1"_s << -1;
    // A leading dollar sign and a 0x prefix both mark hexadecimal, so this row gives the same
    // number as the decimal row.
    QTest::newRow("dollar hex") << u"$00FF0000"_s << 16711680;
    QTest::newRow("0x hex") << u"0x80"_s << 128;
    QTest::newRow("not a number gives default") << u"blue"_s << 7;
    QTest::newRow("empty gives default") << QString() << 7;
}

void tst_TMemIniFile::readInteger()
{
    QFETCH(QString, stored);
    QFETCH(int, expected);
    TMemIniFile ini;
    ini.WriteString(u"S"_s, u"K"_s, stored);
    QCOMPARE(ini.ReadInteger(u"S"_s, u"K"_s, 7), expected);
}

void tst_TMemIniFile::writeReplacesInPlaceAndAppendsNew()
{
    TMemIniFile ini;
    ini.SetText(u"[A]\nx=1\ny=2\n[B]\nq=3\n"_s);
    ini.WriteInteger(u"A"_s, u"x"_s, 9);
    ini.WriteBool(u"A"_s, u"new"_s, true);
    ini.WriteString(u"C"_s, u"k"_s, u"v"_s);
    // The existing x changes in place and the new key follows A's last key, with an empty line
    // before [B]. A bool is stored as 1, and the new section C is appended after an empty line.
    QCOMPARE(ini.GetStrings(), QStringList({u"[A]"_s, u"x=9"_s, u"y=2"_s, u"new=1"_s, QString(), u"[B]"_s, u"q=3"_s,
                                           QString(), u"[C]"_s, u"k=v"_s}));
}

void tst_TMemIniFile::commentsSurviveRewrite()
{
    const QString text = u"; workstation settings\n[A]\n; the server\nx=1\n"_s;
    TMemIniFile ini;
    ini.SetText(text);
    QCOMPARE(ini.ReadSection(u"A"_s), QStringList({u"x"_s}));
    // Comment lines are skipped by ReadSection but kept, so Text gives back the input unchanged.
    QCOMPARE(ini.Text(), text);
}

void tst_TMemIniFile::eraseAndDelete()
{
    TMemIniFile ini;
    ini.SetText(u"[A]\nx=1\ny=2\n[B]\nq=3\n"_s);
    // A lowercase section and an uppercase key still match, so only x is removed, and all of B
    // goes.
    ini.DeleteKey(u"a"_s, u"X"_s);
    ini.EraseSection(u"b"_s);
    QVERIFY(!ini.ValueExists(u"A"_s, u"x"_s));
    QVERIFY(ini.ValueExists(u"A"_s, u"y"_s));
    QVERIFY(!ini.SectionExists(u"B"_s));
}

void tst_TMemIniFile::updateFileCreatesFolder()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(u"sub/tqLVX.ini"_s);
    TMemIniFile ini(fileName);
    ini.WriteString(u"Rididuva"_s, u"ALIAS"_s, u"LVX"_s);
    // The sub folder does not exist inside the fresh temporary folder, so success means UpdateFile
    // created it. A second object on the same path then reads the value back.
    QVERIFY(ini.UpdateFile());
    QCOMPARE(TMemIniFile(fileName).ReadString(u"Rididuva"_s, u"ALIAS"_s, QString()), u"LVX"_s);
}

QTEST_GUILESS_MAIN(tst_TMemIniFile)
#include "tst_TMemIniFile.moc"
