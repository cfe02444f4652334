/*
 * Tests the three logging entry points, LogDebug, LogException and HandleException, against the
 * debug and exception files that TGlobals names. init gives each test a fresh temporary folder and
 * TGlobals, and cleanup destroys them in reverse order so the globals never outlive their folder.
 * Log lines are read back raw and their leading date is replaced by D, so the rows can compare
 * exact text. HandleException is checked both for the line it logs and for the warning dialog it
 * requests through TScriptedDialogs.
 */
#include "ELvxError.h"
#include "Logging.h"
#include "TGlobals.h"
#include "TScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Stand-ins whose class names appear in the logs.
class TDM : public QObject
{
    Q_OBJECT
};
class TClientDataSet : public QObject
{
    Q_OBJECT
};
class TFakeApplication : public QObject
{
    Q_OBJECT
};

class tst_Logging : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nothingWithoutGlobals();
    void bannerWrittenOnce_data();
    void bannerWrittenOnce();
    void debugLine_data();
    void debugLine();
    void exceptionEntry_data();
    void exceptionEntry();
    void handleException_data();
    void handleException();

private:
    static QStringList ReadLines(const QString& fileName);
    static QString StripDate(const QString& line);

    QTemporaryDir m_registry;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Recreated for each test; while it is null, the logging calls are expected to do nothing.
    std::unique_ptr<TGlobals> m_globals;
};

void tst_Logging::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_registry.path());
}

void tst_Logging::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_globals = std::make_unique<TGlobals>(m_dir->path());
}

void tst_Logging::cleanup()
{
    m_globals.reset();
    m_dir.reset();
}

QStringList tst_Logging::ReadLines(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Empty lines are kept because the banner ends in one; only the final piece after the last
    // newline is dropped.
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Every entry starts with "dd/MM/yyyy hh:mm"; the rest is what the tests compare.
QString tst_Logging::StripDate(const QString& line)
{
    static const QRegularExpression date(u"^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d"_s);
    const QRegularExpressionMatch match = date.match(line);
    // Lines without a leading date, such as banner and chain lines, pass through unchanged.
    return match.hasMatch() ? u"D"_s + line.mid(match.capturedLength()) : line;
}

void tst_Logging::nothingWithoutGlobals()
{
    const QString debugFile = m_globals->DebugFile();
    const QString exceptionFile = m_globals->ExceptionFile();
    // The file names are read while the globals exist, and any files are then removed, so their
    // absence below shows that the three calls wrote nothing.
    m_globals.reset();
    QFile::remove(debugFile);
    QFile::remove(exceptionFile);
    TScriptedDialogs dialogs;

    TDM dm;
    LogDebug(&dm, u" Get_Employee_List "_s, u"0:0:0:01"_s);
    LogException(&dm, ELvxError(u"error"_s));
    // Even a message with a numeric prefix, which would otherwise show a dialog, is dropped.
    HandleException(&dm, ELvxError(u"1|shown"_s));

    QVERIFY(!QFile::exists(debugFile));
    QVERIFY(!QFile::exists(exceptionFile));
    QVERIFY(dialogs.Shown().isEmpty());
}

void tst_Logging::bannerWrittenOnce_data()
{
    QTest::addColumn<bool>("debugLog");
    QTest::addColumn<QString>("title");
    QTest::newRow("debug log") << true << u"|         Velmo Software Application Debug Log          |"_s;
    QTest::newRow("exception log") << false << u"|         Velmo Software Application Exception Log      |"_s;
}

void tst_Logging::bannerWrittenOnce()
{
    QFETCH(bool, debugLog);
    QFETCH(QString, title);
    TDM dm;
    const auto write = [&] {
        if (debugLog)
            LogDebug(&dm, u" op "_s, u"0:0:0:01"_s);
        else
            LogException(&dm, ELvxError(u"failure"_s));
    };
    write();
    const QString fileName = debugLog ? m_globals->DebugFile() : m_globals->ExceptionFile();
    const int firstSize = ReadLines(fileName).size();
    write();
    const QStringList lines = ReadLines(fileName);

    const QString border = u"+-------------------------------------------------------+"_s;
    QCOMPARE(lines.mid(0, 3), QStringList({border, title, u"|         LVX2006  - Win. App.                          |"_s}));
    // The fourth banner line carries the creation time, so it is matched by pattern rather than
    // compared.
    QVERIFY2(QRegularExpression(u"^\\| Created \\w+ \\d\\d \\w+ \\d{4} \\d\\d:\\d\\d\\t\\t\\t\\|$"_s).match(lines[3]).hasMatch(),
             qPrintable(lines[3]));
    QCOMPARE(lines[4], border);
    QCOMPARE(lines[5], QString());
    // The second write adds the first write's line count less the six banner lines, so the banner
    // appears only at the top. Example: if the first write leaves 8 lines, the file ends with 10.
    QCOMPARE(lines.size() - firstSize, firstSize - 6);
    QCOMPARE(lines.count(border), 2);
}

void tst_Logging::debugLine_data()
{
    QTest::addColumn<QList<int>>("objects");  // 0 = none, 1 = TDM "DM", 2 = its data set
    QTest::addColumn<QString>("expected");
    // A chain with no objects, or only null ones, still writes a line that holds nothing but the
    // date.
    QTest::newRow("single empty object") << QList<int>{0} << u"D"_s;
    QTest::newRow("no objects") << QList<int>{} << u"D"_s;
    // Each object prints as class(name), and further ones follow after a --> separator; a null
    // object prints nothing, though the separator before the next one still appears.
    QTest::newRow("data module") << QList<int>{1} << u"D\t|0:0:0:150\t|TDM(DM) | Get_Jobcode_List "_s;
    QTest::newRow("module and data set")
        << QList<int>{1, 2} << u"D\t|0:0:0:150\t|TDM(DM)  --> |TClientDataSet(cDS_Emp_list) | Get_Jobcode_List "_s;
    QTest::newRow("empty object in the chain")
        << QList<int>{0, 1} << u"D\t|0:0:0:150\t --> |TDM(DM) | Get_Jobcode_List "_s;
}

void tst_Logging::debugLine()
{
    QFETCH(QList<int>, objects);
    QFETCH(QString, expected);
    TDM dm;
    dm.setObjectName(u"DM"_s);
    TClientDataSet dataSet;
    dataSet.setObjectName(u"cDS_Emp_list"_s);
    QList<const QObject*> chain;
    for (int which : objects)
        chain << (which == 1 ? static_cast<QObject*>(&dm) : which == 2 ? &dataSet : nullptr);

    LogDebug(chain, u" Get_Jobcode_List "_s, u"0:0:0:150"_s);
    QCOMPARE(StripDate(ReadLines(m_globals->DebugFile()).last()), expected);
}

void tst_Logging::exceptionEntry_data()
{
    QTest::addColumn<int>("depth");  // 0 = no sender, 1 = the button alone, 3 = button, form, application
    QTest::addColumn<QStringList>("expected");
    // Each entry opens with a blank line; without a sender, the class and name read N/A.
    QTest::newRow("no sender") << 0 << QStringList({QString(), u"D\tN/A\t(N/A) Disk full"_s});
    QTest::newRow("sender without owner") << 1 << QStringList({QString(), u"D\tTClientDataSet\t(btnOK) Disk full"_s});
    // With owners set, the entry lists the chain below the first line, from the topmost owner,
    // marked +-, down to the sender, each marked |-.
    QTest::newRow("owner chain") << 3
                                 << QStringList({QString(), u"D\tTClientDataSet\t(btnOK) Disk full"_s,
                                                 u"\t\t\t+- TFakeApplication\t()"_s, u"\t\t\t|- TDM\t(frmMain)"_s,
                                                 u"\t\t\t|- TClientDataSet\t(btnOK)"_s});
}

void tst_Logging::exceptionEntry()
{
    QFETCH(int, depth);
    QFETCH(QStringList, expected);
    TFakeApplication application;
    TDM form;
    form.setObjectName(u"frmMain"_s);
    TClientDataSet button;
    button.setObjectName(u"btnOK"_s);
    if (depth == 3) {
        form.setParent(&application);
        button.setParent(&form);
    }

    LogException(depth == 0 ? nullptr : &button, ELvxError(u"Disk full"_s));
    const QStringList lines = ReadLines(m_globals->ExceptionFile());
    // Only the tail as long as the expected entry is compared, which skips the banner; its second
    // line is the dated one.
    QStringList entry = lines.mid(lines.size() - expected.size());
    entry[1] = StripDate(entry[1]);
    QCOMPARE(entry, expected);
    // The parent links are cleared before the stack objects are destroyed, so no object is still
    // owned by another at that point.
    if (depth == 3) {
        button.setParent(nullptr);
        form.setParent(nullptr);
    }
}

void tst_Logging::handleException_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("ownContext");
    QTest::addColumn<bool>("foreign");
    QTest::addColumn<QString>("shownText");  // null: nothing shown
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("helpContext");
    const int ok = int(TDialogButton::Ok);
    const int okHelp = int(TDialogButton::Ok | TDialogButton::Help);
    QTest::newRow("plain text only logged") << u"Disk full"_s << 0 << false << QString() << 0 << 0;
    // A numeric prefix before the first bar turns the message into a warning that shows the rest.
    // Zero gives just OK, and any other number adds Help with that number as the help context.
    QTest::newRow("0| shows OK") << u"0|Check the grade"_s << 0 << false << u"Check the grade"_s << ok << 0;
    QTest::newRow("123| shows OK and Help") << u"123|Check the grade"_s << 0 << false << u"Check the grade"_s << okHelp
                                            << 123;
    QTest::newRow("large context kept") << u"10005000|Database version is invalid."_s << 0 << false
                                        << u"Database version is invalid."_s << okHelp << 10005000;
    // A nonzero context given to ELvxError takes precedence over the prefix: here 55 replaces 0,
    // and Help appears.
    QTest::newRow("own context wins") << u"0|Text"_s << 55 << false << u"Text"_s << okHelp << 55;
    // A prefix that is not a number shows nothing, the same as plain text.
    QTest::newRow("text before bar not a number") << u"abc|Text"_s << 0 << false << QString() << 0 << 0;
    QTest::newRow("only first bar splits") << u"7|a|b"_s << 0 << false << u"a|b"_s << okHelp << 7;
    // A std::runtime_error is split the same way, with no context of its own.
    QTest::newRow("foreign exception with prefix") << u"123|Check"_s << 0 << true << u"Check"_s << okHelp << 123;
    QTest::newRow("foreign exception plain") << u"Oops"_s << 0 << true << QString() << 0 << 0;
}

void tst_Logging::handleException()
{
    QFETCH(QString, message);
    QFETCH(int, ownContext);
    QFETCH(bool, foreign);
    QFETCH(QString, shownText);
    QFETCH(int, buttons);
    QFETCH(int, helpContext);
    TScriptedDialogs dialogs;
    TDM dm;
    dm.setObjectName(u"DM"_s);

    if (foreign)
        HandleException(&dm, std::runtime_error(message.toStdString()));
    else
        HandleException(&dm, ELvxError(message, ownContext));

    if (shownText.isNull()) {
        QVERIFY(dialogs.Shown().isEmpty());
    } else {
        QCOMPARE(dialogs.Shown().size(), 1);
        QCOMPARE(dialogs.Last().kind, TDialogKind::Warning);
        QCOMPARE(dialogs.Last().text, shownText);
        QCOMPARE(int(dialogs.Last().buttons), buttons);
        QCOMPARE(dialogs.Last().helpContext, helpContext);
    }
    // Whatever is shown, the full message, prefix included, is logged after the sender's class and
    // name.
    QVERIFY(ReadLines(m_globals->ExceptionFile()).last().endsWith(u"\tTDM\t(DM) "_s + message));
}

QTEST_GUILESS_MAIN(tst_Logging)
#include "tst_Logging.moc"
