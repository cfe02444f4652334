/*
 * Tests how forms are created by class name from a registry: TTestModule is registered once, and
 * each test builds a form through CreateInterface with a name and an argument text. The tests
 * cover name lookup and the error dialog raised on failure. They also cover splitting the argument
 * text into lines and an ini view, the bar setup of the base node, and embedding through
 * ShowModule. A last test checks that ReleaseModule clears the arguments.
 */
#include "TScriptedDialogs.h"
#include "TTestModule.h"
#include "TtqBarManager.h"
#include "TtqFormRegistry.h"
#include "TtqPopupMenu.h"

#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

class tst_TtqFormRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void classNames_data();
    void classNames();
    void argumentsAsLinesAndIni();
    void splitLines_data();
    void splitLines();
    void baseNodeBars();
    void showModuleKeepsFirstKeyfield();
    void releaseFreesArguments();
};

void tst_TtqFormRegistry::initTestCase()
{
    // Runs once before every test function, so every later CreateInterface call with
    // "TLVX_frmTest" depends on this registration.
    TtqFormRegistry::Register<TTestModule>(u"TLVX_frmTest"_s);
}

void tst_TtqFormRegistry::classNames_data()
{
    QTest::addColumn<QString>("formClass");
    QTest::addColumn<bool>("created");
    QTest::addColumn<QString>("message");

    QTest::newRow("registered") << u"TLVX_frmTest"_s << true << QString();
    // Surrounding blanks are expected to be trimmed before lookup, while an all-blank or null name
    // fails without any dialog.
    QTest::newRow("registered, blanks around") << u"  TLVX_frmTest "_s << true << QString();
    QTest::newRow("blank: nothing, silently") << u"   "_s << false << QString();
    QTest::newRow("empty: nothing, silently") << QString() << false << QString();
    QTest::newRow("unknown") << u"TLVX_frmNowhere"_s << false << u"CreateInterface - UNKNOWN form type: TLVX_frmNowhere"_s;
    // Lookup is case-sensitive, so the lower-case spelling counts as unknown and raises the error
    // text.
    QTest::newRow("names compare exactly") << u"tlvx_frmtest"_s << false
                                           << u"CreateInterface - UNKNOWN form type: tlvx_frmtest"_s;
}

void tst_TtqFormRegistry::classNames()
{
    QFETCH(QString, formClass);
    QFETCH(bool, created);
    QFETCH(QString, message);

    // Collects the dialogs raised while this row runs, so Shown and Last can be checked
    // afterwards.
    TScriptedDialogs dialogs;
    const std::unique_ptr<TtqShellForm> form = CreateInterface(formClass, QString());
    QCOMPARE(form != nullptr, created);
    if (message.isEmpty()) {
        QVERIFY(dialogs.Shown().isEmpty());
    } else {
        QCOMPARE(dialogs.Shown().size(), 1);
        QCOMPARE(dialogs.Last().text, message);
        QCOMPARE(dialogs.Last().kind, TDialogKind::Error);
        QCOMPARE(dialogs.Last().buttons, TDialogButtons(TDialogButton::Ok));
    }
    // The expected object name is the registered name without its first character: "TLVX_frmTest"
    // gives "LVX_frmTest".
    if (form)
        QCOMPARE(form->objectName(), u"LVX_frmTest"_s);
}

void tst_TtqFormRegistry::argumentsAsLinesAndIni()
{
    // The "\r\n" break splits the text into two lines, and the ini view then finds Mode=1 under
    // section Options.
    std::unique_ptr<TtqShellForm> form = CreateInterface(u"TLVX_frmTest"_s, u"[Options]\r\nMode=1"_s);
    QVERIFY(form);
    const QStringList lines{u"[Options]"_s, u"Mode=1"_s};
    QCOMPARE(form->Arguments(), lines);
    QCOMPARE(form->GetArguments(), lines);
    QCOMPARE(form->ArgumentsIni().ReadString(u"Options"_s, u"Mode"_s, QString()), u"1"_s);
    // The form is built after its arguments are set.
    QCOMPARE(static_cast<TTestModule*>(form.get())->ArgumentsAtCreate, lines);
}

void tst_TtqFormRegistry::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("one line") << u"A=1"_s << QStringList{u"A=1"_s};
    // A trailing break ends the last line but does not add an empty one.
    QTest::newRow("final break adds nothing") << u"A=1\r\n"_s << QStringList{u"A=1"_s};
    // "\n", "\r" and "\r\n" each count as one break, so "c\r\nd" gives two lines rather than
    // three.
    QTest::newRow("mixed breaks") << u"a\nb\rc\r\nd"_s << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    // An empty line between two breaks is kept as an empty string.
    QTest::newRow("empty line inside kept") << u"a\n\nb"_s << QStringList{u"a"_s, QString(), u"b"_s};
}

void tst_TtqFormRegistry::splitLines()
{
    QFETCH(QString, text);
    // QTEST compares the result with the "lines" column of the current row.
    QTEST(TtqShellForm::SplitLines(text), "lines");
}

void tst_TtqFormRegistry::baseNodeBars()
{
    std::unique_ptr<TtqShellForm> form = CreateInterface(u"TLVX_frmTest"_s, QString());
    TtqBarManager* bars = form->GetBarManager();
    QVERIFY(bars);
    // The base node is expected to set up exactly these four categories, in this order.
    QCOMPARE(bars->Categories, (QStringList{u"File"_s, u"Options"_s, u"Menus"_s, u"Print"_s}));
    QCOMPARE(bars->MainMenuBar()->objectName(), u"Main Menu"_s);
    const QList<QAction*> entries = bars->MainMenuBar()->actions();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0]->text(), u"&BaseOptions"_s);
    // The first main-menu entry exists but is hidden.
    QVERIFY(!entries[0]->isVisible());
    QCOMPARE(entries[1]->text(), u"&Module"_s);
    QCOMPARE(bars->Bars().size(), 1);
    QCOMPARE(bars->Bars()[0].ToolBar->objectName(), u"Standard"_s);
    QCOMPARE(form->GetPopupMenu()->objectName(), u"pmModule"_s);
}

void tst_TtqFormRegistry::showModuleKeepsFirstKeyfield()
{
    QWidget panel;
    // The panel takes ownership of the layout through its parent, so the bare new does not leak.
    new QVBoxLayout(&panel);
    std::unique_ptr<TtqShellForm> form = CreateInterface(u"TLVX_frmTest"_s, QString());
    QVERIFY(!form->Embedded());
    form->ShowModule(&panel, u"Audit"_s);
    QVERIFY(form->Embedded());
    QCOMPARE(form->parentWidget(), &panel);
    QCOMPARE(form->Keyfield(), u"Audit"_s);
    form->SetModuleVisible(false);
    QVERIFY(form->isHidden());
    // A second ShowModule keeps the first keyfield, "Audit" rather than "Other", but still makes
    // the form visible again.
    form->ShowModule(&panel, u"Other"_s);
    QCOMPARE(form->Keyfield(), u"Audit"_s);
    QVERIFY(!form->isHidden());
    form->SetNodeID(7);
    QCOMPARE(form->GetNodeID(), 7);
}

void tst_TtqFormRegistry::releaseFreesArguments()
{
    std::unique_ptr<TtqShellForm> form = CreateInterface(u"TLVX_frmTest"_s, u"[Params]\nSystemGroup=LVX"_s);
    // Makes ReleaseModule report success, after which the lines and the ini view are both expected
    // to be empty.
    static_cast<TTestModule*>(form.get())->ReleaseAnswer = true;
    QVERIFY(form->ReleaseModule());
    QVERIFY(form->GetArguments().isEmpty());
    QVERIFY(!form->ArgumentsIni().SectionExists(u"Params"_s));
    // Setting new arguments after a release rebuilds the ini view, so TIMESHEETID reads back as 4
    // instead of the default 0.
    form->SetArguments({u"[Params]"_s, u"TIMESHEETID=4"_s});
    QCOMPARE(form->ArgumentsIni().ReadInteger(u"Params"_s, u"TIMESHEETID"_s, 0), 4);
}

QTEST_MAIN(tst_TtqFormRegistry)
#include "tst_TtqFormRegistry.moc"
