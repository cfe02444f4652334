/*
 * Tests, with no server, the helpers of the data module that need no connection. TGroupTree walks
 * (group, parent) links from start groups and formats the result as "( a ,b )" text. TAuditText
 * masks values for the audit trail. TSettingsSecrets protects or drops settings passwords. TDM
 * supplies a number format and unique provider names. Each data-driven slot pairs a _data function
 * that fills QTest rows with a slot that fetches one row at a time.
 */
#include "TAuditText.h"
#include "TDM.h"
#include "TGroupTree.h"
#include "TMemIniFile.h"
#include "TSecretBox.h"
#include "TSettingsSecrets.h"
#include "TStringField.h"

#include <QSet>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

using TLinks = QList<std::pair<int, int>>; // (group, parent)

// The pure helpers of the main data module: the group walk, audit texts, settings secrets,
// the day-figure format and provider names.
class tst_tdmhelpers : public QObject
{
    Q_OBJECT

private slots:
    // Test mode sends QStandardPaths to test-only locations, so no helper touches the user's real
    // files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void groupWalk_data();
    void groupWalk();
    void auditValueText_data();
    void auditValueText();
    void serverCopyKeepsNoPasswordInClear();
    void loadedCopyTakesLocalSecrets();
    void dayFigureFormat_data();
    void dayFigureFormat();
    void providerNamesAreUnique();
};

void tst_tdmhelpers::groupWalk_data()
{
    QTest::addColumn<TLinks>("links");
    QTest::addColumn<QList<int>>("start");
    QTest::addColumn<QString>("expected");

    // Groups 3 and 5 are roots (parent 0), 7 hangs under 3, 9 under 5 and 11 under 9; the expected
    // "( 3 ,5 ,7 ,9 ,11 )" lists both start groups first, then their children, then the
    // grandchild.
    const TLinks tree{{3, 0}, {5, 0}, {7, 3}, {9, 5}, {11, 9}};
    QTest::newRow("child of the first start group") << TLinks{{3, 0}, {5, 0}, {7, 3}} << QList<int>{3, 5}
                                                    << u"( 3 ,5 ,7 )"_s;
    QTest::newRow("breadth first, any depth") << tree << QList<int>{3, 5} << u"( 3 ,5 ,7 ,9 ,11 )"_s;
    QTest::newRow("leaf group") << tree << QList<int>{11} << u"( 11 )"_s;
    // Here 3's parent is 7 and 7's parent is 3, so the walk must stop on its own and still list
    // each group once.
    QTest::newRow("cycle ends") << TLinks{{3, 7}, {5, 0}, {7, 3}} << QList<int>{3, 5} << u"( 3 ,5 ,7 )"_s;
    QTest::newRow("self parent") << TLinks{{3, 3}} << QList<int>{3} << u"( 3 )"_s;
    // Group 9 is both a start group and a descendant of 5, yet it appears only once.
    QTest::newRow("start group below another start group") << tree << QList<int>{5, 9} << u"( 5 ,9 ,11 )"_s;
    // An empty walk still gives the one-item list "( -1 )" rather than empty parentheses.
    QTest::newRow("supervises no group") << tree << QList<int>{} << u"( -1 )"_s;
}

void tst_tdmhelpers::groupWalk()
{
    QFETCH(TLinks, links);
    QFETCH(QList<int>, start);
    QFETCH(QString, expected);

    TGroupTree tree;
    for (const auto& [group, parent] : links)
        tree.AddGroup(group, parent);
    QCOMPARE(TGroupTree::SqlList(tree.Walk(start)), expected);
}

void tst_tdmhelpers::auditValueText_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("text") << u"JOB_DESC"_s << QVariant(u"Welding"_s) << u"Welding"_s;
    QTest::newRow("null") << u"JOB_DESC"_s << QVariant() << u"Null"_s;
    // A password column is masked to eight asterisks whatever its value, but a null stays "Null"
    // like any other column.
    QTest::newRow("password column") << u"PASSWRD"_s << QVariant(u"$argon2id$v=19$abc"_s) << u"********"_s;
    QTest::newRow("null password column") << u"PASSWRD"_s << QVariant() << u"Null"_s;
    // In the Arguments text every Password value in every section is masked, whether it carries
    // the secretbox: prefix or is plain; other keys pass through unchanged.
    QTest::newRow("settings text") << u"Arguments"_s
                                   << QVariant(u"[SMTP]\nHost=mail\nPassword=secretbox:xyz\n[UPDATE]\nPassword=upd"_s)
                                   << u"[SMTP]\nHost=mail\nPassword=********\n[UPDATE]\nPassword=********"_s;
}

void tst_tdmhelpers::auditValueText()
{
    QFETCH(QString, fieldName);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);

    TStringField field;
    field.setFieldName(fieldName);
    QCOMPARE(TAuditText::ValueText(&field, value), expected);
}

void tst_tdmhelpers::serverCopyKeepsNoPasswordInClear()
{
    TMemIniFile copy;
    copy.SetText(u"[SMTP]\nHost=mail\nPassword=plain-smtp\n[UPDATE]\nUserName=lvxupdate\nPassword=plain-update\n"_s);

    TMemIniFile stored;
    // ForServer builds the lines to store; the asserts below show the SMTP password comes back
    // protected and the UPDATE password is dropped.
    stored.SetStrings(TSettingsSecrets::ForServer(copy));
    const QString text = stored.Text();
    QVERIFY(!text.contains(u"plain-smtp"_s));
    QVERIFY(!text.contains(u"plain-update"_s));
    QCOMPARE(stored.ReadString(u"SMTP"_s, u"Host"_s, QString()), u"mail"_s);
    QVERIFY(TSecretBox::IsProtected(stored.ReadString(u"SMTP"_s, u"Password"_s, QString())));
    QCOMPARE(TSecretBox::Unprotect(stored.ReadString(u"SMTP"_s, u"Password"_s, QString())), u"plain-smtp"_s);
    // The UPDATE password is removed outright, not protected like the SMTP one.
    QVERIFY(!stored.ValueExists(u"UPDATE"_s, u"Password"_s));
    // A password already protected travels as it is.
    QCOMPARE(TSettingsSecrets::ForServer(stored), stored.GetStrings());
}

void tst_tdmhelpers::loadedCopyTakesLocalSecrets()
{
    TMemIniFile local;
    // The local file has a plain UPDATE password and its own protected SMTP password; the server
    // copy has only an SMTP password.
    local.SetText(u"[UPDATE]\nPassword=local-update\n[SMTP]\nPassword=secretbox:local\n"_s);
    TMemIniFile copy;
    copy.SetText(u"[SMTP]\nPassword=secretbox:server\n"_s);

    // The UPDATE password is filled in from the local file, while the copy's own SMTP password is
    // kept rather than replaced by the local one.
    TSettingsSecrets::KeepLocalSecrets(copy, local);
    QCOMPARE(copy.ReadString(u"UPDATE"_s, u"Password"_s, QString()), u"local-update"_s);
    QCOMPARE(copy.ReadString(u"SMTP"_s, u"Password"_s, QString()), u"secretbox:server"_s);
}

void tst_tdmhelpers::dayFigureFormat_data()
{
    QTest::addColumn<int>("roundAbs");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no decimals") << 0 << u"###,##0"_s;
    QTest::newRow("two decimals") << 2 << u"###,##0.##"_s;
    QTest::newRow("three decimals") << 3 << u"###,##0.###"_s;
    // A missing setup value (-1) falls back to the format without decimals; otherwise each decimal
    // adds one '#' after the point.
    QTest::newRow("setup value missing") << -1 << u"###,##0"_s;
}

void tst_tdmhelpers::dayFigureFormat()
{
    QFETCH(int, roundAbs);
    QFETCH(QString, expected);
    QCOMPARE(TDM::DayFigureFormat(roundAbs), expected);
}

void tst_tdmhelpers::providerNamesAreUnique()
{
    QSet<QString> names;
    // Every name is the prefix plus seven characters, and a set of 1000 entries after 1000 calls
    // shows no two calls returned the same name.
    for (int i = 0; i < 1000; ++i) {
        const QString name = TDM::UniqueProviderName(u"cDS_JOBCODE_List"_s);
        QCOMPARE(name.size(), u"cDS_JOBCODE_List"_s.size() + 7);
        QVERIFY(name.startsWith(u"cDS_JOBCODE_List"_s));
        names.insert(name);
    }
    QCOMPARE(names.size(), 1000);
}

QTEST_GUILESS_MAIN(tst_tdmhelpers)
#include "tst_tdmhelpers.moc"
