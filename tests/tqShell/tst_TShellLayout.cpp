/*
 * Tests TShellLayout, which reads and writes the side bar and tree visibility, their widths, and
 * the menu bar and tool bar positions in per-user native settings under a key. initTestCase turns
 * on QStandardPaths test mode, and init points native user settings at a new numbered path in a
 * temporary folder for each case. The data-driven case stores name=value pairs, reads them with
 * custom defaults and shows that reading stops at the first missing or unreadable value. The other
 * cases write and read back, check that writing shows no dialog through TScriptedDialogs, and
 * check that narrow widths come back widened.
 */
#include "TScriptedDialogs.h"
#include "TShellLayout.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_TShellLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void readStopsAtFirstMissingValue_data();
    void readStopsAtFirstMissingValue();
    void writeRoundTrip();
    void narrowWidthsAreWidened();

private:
    static const QString Key;
    QTemporaryDir m_dir;
    // Counts cases so that each one gets its own settings path: registry1, registry2, and so on.
    int m_run = 0;
};

// Read and Write take the organization and application joined by a slash; the test's QSettings
// objects open the same two parts separately to reach the same store.
const QString tst_TShellLayout::Key = u"Velmo Software/tst_TShellLayout Ver 1"_s;

void tst_TShellLayout::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void tst_TShellLayout::init()
{
    // A fresh registry for every case.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(u"registry%1"_s.arg(++m_run)));
}

void tst_TShellLayout::readStopsAtFirstMissingValue_data()
{
    QTest::addColumn<QStringList>("stored");  // name=value pairs
    QTest::addColumn<bool>("outlookVisible");
    QTest::addColumn<bool>("treeVisible");
    QTest::addColumn<int>("outlookWidth");
    QTest::addColumn<int>("treeWidth");
    QTest::addColumn<int>("menuBar");
    QTest::addColumn<int>("toolBar");

    const QStringList all{u"OutlookVisible=1"_s, u"TreeViewVisible=0"_s, u"OutlookWidth=150"_s,
                          u"TreeViewWidth=300"_s,  u"menuBarPosition=4"_s, u"toolBarPosition=1"_s};
    // With nothing stored, Read returns the given defaults: widths 11 and 22 from the test, and
    // side bar hidden, tree shown and both bar positions 2 from TShellLayout's own defaults.
    QTest::newRow("nothing stored: defaults") << QStringList() << false << true << 11 << 22 << 2 << 2;
    QTest::newRow("everything stored") << all << true << false << 150 << 300 << 4 << 1;
    QStringList noOutlookWidth = all;
    noOutlookWidth.removeAt(2);
    // Values are read in a fixed order (OutlookVisible, TreeViewVisible, OutlookWidth,
    // TreeViewWidth, menu bar, tool bar); the first missing one and every value after it keep
    // their defaults.
    QTest::newRow("OutlookWidth missing: nothing after it is read")
        << noOutlookWidth << true << false << 11 << 22 << 2 << 2;
    QStringList badTreeWidth = all;
    badTreeWidth[3] = u"TreeViewWidth=wide"_s;
    // A width that is not a number counts as missing: OutlookWidth 150 is kept, and the rest fall
    // back.
    QTest::newRow("TreeViewWidth not a number") << badTreeWidth << true << false << 150 << 22 << 2 << 2;
    // Without the first value nothing is read, even though all the others are stored.
    QTest::newRow("OutlookVisible missing: nothing read") << all.mid(1) << false << true << 11 << 22 << 2 << 2;
    // Only 1 shows the side bar and only 0 hides the tree; any other number leaves both at their
    // defaults.
    QTest::newRow("side bar only for 1, tree hidden only for 0")
        << QStringList{u"OutlookVisible=2"_s, u"TreeViewVisible=5"_s} << false << true << 11 << 22 << 2 << 2;
    // When only toolBarPosition is missing, every earlier value is still read.
    QTest::newRow("last value missing") << all.mid(0, 5) << true << false << 150 << 300 << 4 << 2;
}

void tst_TShellLayout::readStopsAtFirstMissingValue()
{
    QFETCH(QStringList, stored);
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, u"Velmo Software"_s, u"tst_TShellLayout Ver 1"_s);
    // Each pair is split at its first '='; values are stored as text, so Read has to parse the
    // numbers.
    for (const QString& pair : stored)
        settings.setValue(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    // Flushes the values before Read opens its own settings object.
    settings.sync();

    TShellLayout defaults;
    defaults.OutlookWidth = 11;
    defaults.TreeViewWidth = 22;
    const TShellLayout layout = TShellLayout::Read(Key, defaults);
    QTEST(layout.OutlookVisible, "outlookVisible");
    QTEST(layout.TreeViewVisible, "treeVisible");
    QTEST(layout.OutlookWidth, "outlookWidth");
    QTEST(layout.TreeViewWidth, "treeWidth");
    QTEST(layout.MenuBarPosition, "menuBar");
    QTEST(layout.ToolBarPosition, "toolBar");
}

void tst_TShellLayout::writeRoundTrip()
{
    TScriptedDialogs dialogs;
    TShellLayout layout;
    layout.OutlookVisible = true;
    layout.TreeViewVisible = false;
    layout.OutlookWidth = 140;
    layout.TreeViewWidth = 260;
    layout.MenuBarPosition = TShellLayout::DockBottom;
    layout.ToolBarPosition = TShellLayout::DockLeft;
    // Write returns true when the layout was stored.
    QVERIFY(layout.Write(Key));

    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, u"Velmo Software"_s, u"tst_TShellLayout Ver 1"_s);
    // The visibility flags read back as the strings 1 and 0.
    QCOMPARE(settings.value(u"OutlookVisible"_s).toString(), u"1"_s);
    QCOMPARE(settings.value(u"TreeViewVisible"_s).toString(), u"0"_s);
    const TShellLayout read = TShellLayout::Read(Key);
    QCOMPARE(read.OutlookWidth, 140);
    QCOMPARE(read.TreeViewWidth, 260);
    QCOMPARE(read.MenuBarPosition, int(TShellLayout::DockBottom));
    QCOMPARE(read.ToolBarPosition, int(TShellLayout::DockLeft));
    // A successful write shows no dialog.
    QVERIFY(dialogs.Shown().isEmpty());
}

void tst_TShellLayout::narrowWidthsAreWidened()
{
    TShellLayout layout;
    // Widths below MinimumWidth, here 0 and 3, must come back as MinimumWidth after a write and a
    // read.
    layout.OutlookWidth = 0;
    layout.TreeViewWidth = 3;
    QVERIFY(layout.Write(Key));
    const TShellLayout read = TShellLayout::Read(Key);
    QCOMPARE(read.OutlookWidth, TShellLayout::MinimumWidth);
    QCOMPARE(read.TreeViewWidth, TShellLayout::MinimumWidth);
}

QTEST_GUILESS_MAIN(tst_TShellLayout)
#include "tst_TShellLayout.moc"
