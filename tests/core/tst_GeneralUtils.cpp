/*
 * Tests the registry and file helpers of GeneralUtils against a private store. initTestCase points
 * the native user settings at a temporary folder. registryNotWritable moves that path onto a plain
 * file, and cleanup moves it back after every test. Registry failures are expected to surface as a
 * dialog captured by TScriptedDialogs, while file-writing failures go to an extra log in the
 * current folder.
 */
#include "GeneralUtils.h"
#include "TScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_GeneralUtils : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void registryKeys();
    void registryRoundTrip();
    void registryNotWritable();
    void saveStringToFile_data();
    void saveStringToFile();
    void readOnlyFileIsAppended();
    void failureGoesToExtraLog();

private:
    static QStringList ReadLines(const QString& fileName);

    QTemporaryDir m_dir;
};

void tst_GeneralUtils::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(u"registry"_s));
}

void tst_GeneralUtils::cleanup()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(u"registry"_s));
}

QStringList tst_GeneralUtils::ReadLines(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Empty parts are skipped, so blank lines and the trailing newline never count toward the
    // sizes compared below.
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void tst_GeneralUtils::registryKeys()
{
    // The program key joins the organisation name with the application name, which here is the
    // test executable's, plus a version suffix; the side bar key nests one level below it.
    QCOMPARE(GeneralUtils::ProgramRegistryKey(), u"Velmo Software/tst_GeneralUtils Ver 1"_s);
    QCOMPARE(GeneralUtils::SideBarRegistryKey(), u"Velmo Software/tst_GeneralUtils Ver 1/shellSideBar"_s);
}

void tst_GeneralUtils::registryRoundTrip()
{
    TScriptedDialogs dialogs;
    const QString key = GeneralUtils::SideBarRegistryKey();
    // A value that was never written reads back as a null string rather than failing.
    QCOMPARE(GeneralUtils::ReadRegistryValue(key, u"Width"_s), QString());
    QVERIFY(GeneralUtils::WriteRegistryValue(key, u"Width"_s, u"240"_s));
    QCOMPARE(GeneralUtils::ReadRegistryValue(key, u"Width"_s), u"240"_s);
    // The same value name under the program key stays unset, so values are kept per key.
    QCOMPARE(GeneralUtils::ReadRegistryValue(GeneralUtils::ProgramRegistryKey(), u"Width"_s), QString());
    QVERIFY(dialogs.Shown().isEmpty());
}

void tst_GeneralUtils::registryNotWritable()
{
    // A plain file where the store's folder should be: no account, root included, can create it.
    const QString blocker = m_dir.filePath(u"blocker"_s);
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, blocker);
    TScriptedDialogs dialogs;

    QVERIFY(!GeneralUtils::WriteRegistryValue(GeneralUtils::SideBarRegistryKey(), u"Width"_s, u"240"_s));
    QCOMPARE(dialogs.Shown().size(), 1);
    QCOMPARE(dialogs.Last().kind, TDialogKind::Information);
    QCOMPARE(dialogs.Last().text, u"Error in Registry Key"_s);
    QCOMPARE(GeneralUtils::ReadRegistryValue(GeneralUtils::SideBarRegistryKey(), u"Width"_s), QString());
    // The blocker still has zero bytes, so the failed write did not fall back to writing into it.
    QCOMPARE(QFileInfo(blocker).size(), 0);
}

void tst_GeneralUtils::saveStringToFile_data()
{
    QTest::addColumn<bool>("withTimeStamp");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("plain") << false << u"^second$"_s;
    // The stamped line must start with three two-digit groups split by backslashes, then hours,
    // minutes, seconds and three-digit milliseconds, then three spaces before the text.
    QTest::newRow("time stamp") << true << u"^\\d\\d\\\\\\d\\d\\\\\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3}   second$"_s;
}

void tst_GeneralUtils::saveStringToFile()
{
    QFETCH(bool, withTimeStamp);
    QFETCH(QString, pattern);
    // Each row writes its own file named after the flag, so the two rows never append to each
    // other's output.
    const QString fileName = m_dir.filePath(u"append_%1.txt"_s).arg(withTimeStamp);
    QVERIFY(GeneralUtils::SaveStringToFile(fileName, u"first"_s, false));
    QVERIFY(GeneralUtils::SaveStringToFile(fileName, u"second"_s, withTimeStamp));
    const QStringList lines = ReadLines(fileName);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], u"first"_s);
    QVERIFY2(QRegularExpression(pattern).match(lines[1]).hasMatch(), qPrintable(lines[1]));
}

void tst_GeneralUtils::readOnlyFileIsAppended()
{
    const QString fileName = m_dir.filePath(u"readonly.txt"_s);
    QVERIFY(GeneralUtils::SaveStringToFile(fileName, u"first"_s, false));
    // With only owner read left, the second save must still append, and afterwards the owner may
    // write again.
    QVERIFY(QFile::setPermissions(fileName, QFileDevice::ReadOwner));
    QVERIFY(GeneralUtils::SaveStringToFile(fileName, u"second"_s, false));
    QCOMPARE(ReadLines(fileName), QStringList({u"first"_s, u"second"_s}));
    QVERIFY(QFileInfo(fileName).permissions().testFlag(QFileDevice::WriteOwner));
}

void tst_GeneralUtils::failureGoesToExtraLog()
{
    QTemporaryDir current;
    const QString previous = QDir::currentPath();
    // The extra log lands in the current folder, so the test switches to a scratch folder and
    // restores the old one before any check can return early.
    QVERIFY(QDir::setCurrent(current.path()));
    const QString target = current.filePath(u"missing/folder/x.log"_s);

    const bool saved = GeneralUtils::SaveStringToFile(target, u"the text"_s, true);
    QDir::setCurrent(previous);

    QVERIFY(!saved);
    const QStringList lines = ReadLines(current.filePath(u"tqExceptEXTRA.log"_s));
    QCOMPARE(lines.size(), 1);
    const QString expected = u"   Problem with SaveStringTofile. Filename: \"%1\", Message: \"the text\". "_s.arg(target);
    QVERIFY2(lines[0].contains(expected), qPrintable(lines[0]));
    QVERIFY(!lines[0].endsWith(expected));  // the error text follows
}

QTEST_GUILESS_MAIN(tst_GeneralUtils)
#include "tst_GeneralUtils.moc"
