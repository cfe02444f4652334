/*
 * Drives TLVX_frmEmpBriefDetail over a server loaded with a small organisation, one 2004 leave
 * year and two added security groups. The data module and connection last for the whole run. A
 * fresh holder and a host form with two 500x300 panels, panA and panB, are built before each test.
 * Tests lend the holder's two cards and week selector to host panels, take them back with
 * ReturnPanel, and read the results through object names, the debug log and the data module's
 * week. Cleanup destroys the host before the holder, so the holder must cope with pieces that died
 * with their panels.
 */
#include "TDM.h"
#include "TDaySerial.h"
#include "TEmpBriefCard.h"
#include "TGlobals.h"
#include "TLVX_frmEmpBriefDetail.h"
#include "TLeaveFixture.h"
#include "TScriptedDialogs.h"
#include "TSecGroupTree.h"
#include "TSmallOrganisation.h"
#include "TTestConnection.h"
#include "TWeekSelector.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Converts a date to the day serial that the data module's week and year calls take.
double Serial(QDate date)
{
    return TDaySerial::fromDate(date);
}

// Counts every node below parent at any depth. A root with two rows that each have one child gives
// 2+1+1 = 4.
int GroupCount(const QAbstractItemModel* model, const QModelIndex& parent)
{
    int count = model->rowCount(parent);
    for (int row = 0; row < model->rowCount(parent); ++row)
        count += GroupCount(model, model->index(row, 0, parent));
    return count;
}

// The parent owns and deletes the panel. The object name lets Child find it, and the fixed 500x300
// size gives ShowWeekPanel a rect to fill.
QWidget* NewPanel(const QString& name, QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->resize(500, 300);
    return panel;
}
}

// The brief-panel holder over a real server: borrowing and returning the two cards, the week
// selector inside a host form (clipping to the leave year, menu, host action) and the
// security-group tree with its drop-down.
class tst_TLVX_frmEmpBriefDetail : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void instanceIsTheLivingHolder();
    void cardsMoveBetweenPanels();
    void cardsShowTheirOwnEmployee();
    void cardLostWithItsHostIsBuiltAgain();
    void weekSelectorFillsItsPanel();
    void weekSteps_data();
    void weekSteps();
    void hostActionSeesTheStoredRange();
    void weekMenuFollowsTheActiveYear();
    void groupTreeFromSecurityGroups();
    void pickingAGroupClosesTheDropDown_data();
    void pickingAGroupClosesTheDropDown();

private:
    // Returns the whole debug file written so far, or an empty string when it cannot be opened.
    // The tests only search it for substrings.
    QString DebugLog() const;
    // A missing editor yields "<no field>", so a compare fails with a readable value instead of
    // dereferencing null.
    QString CardText(TEmpBriefCard* card, const char* column) const;
    // Searches the host recursively, so it finds pieces lent into the host's panels but not those
    // the holder keeps.
    template <typename T> T* Child(const char* name) const;

    QTemporaryDir m_dir;
    std::unique_ptr<TGlobals> m_globals;
    std::unique_ptr<TScriptedDialogs> m_dialogs;
    TTestConnection m_connection;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TLVX_frmEmpBriefDetail> m_holder;
    std::unique_ptr<QWidget> m_host;
};

void tst_TLVX_frmEmpBriefDetail::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_globals = std::make_unique<TGlobals>(m_dir.path());
    m_dialogs = std::make_unique<TScriptedDialogs>();
    QVERIFY2(m_connection.start(), qPrintable(m_connection.errorString()));
    // The organisation rows must exist before the data module is built and the user settings are
    // loaded.
    QVERIFY2(m_connection.server().execSql(TSmallOrganisation::Statements()),
             qPrintable(m_connection.server().errorString()));
    m_dm = std::make_unique<TDM>(m_connection.tqmb());
    QVERIFY(m_dm->Ready());
    m_connection.logOnAsAdmin();
    // Loads the global settings of the named user. The test stops if that user cannot be found.
    QVERIFY(m_dm->SetGlobalUserSettingByUser(u"amurphy"_s));

    TLeaveFixture rows(*m_connection.tqmb());
    // The single 2004 leave year, 1 January to 31 December, bounds the week tests: weeks are
    // clipped to it and the menu lists its weeks.
    rows.Insert(u"LVX_YEARS"_s, {{"YEAR_CODE", 1}, {"DESCRIPT", u"2004"_s}, {"YEAR_START", QDate(2004, 1, 1)},
                                 {"YEAR_END", QDate(2004, 12, 31)}});
    // Gives employee 1 a start date in 2010, which cardsShowTheirOwnEmployee finds in the card's
    // text.
    rows.Update(u"LVX_EMPLOYEE"_s, u"EMP_HID"_s, 1, {{"START_DATE", QDate(2010, 5, 3)}});
    // Group 12 hangs under 11. The tree test finds no node for parent 255, so 11 shows as a root.
    rows.Insert(u"LVX_SECGRP"_s, {{{"GROUP_ID", 11}, {"DESCRIPT", u"Head Office"_s}, {"PARENT_ID", 255}},
                                  {{"GROUP_ID", 12}, {"DESCRIPT", u"Team"_s}, {"PARENT_ID", 11}}});
    // 2004 must be the active year for the week bounds used below.
    QCOMPARE(m_dm->Get_Year_Active(true, true), u"2004"_s);
}

void tst_TLVX_frmEmpBriefDetail::init()
{
    // Every test starts on 8 to 14 March 2004, week 11, the week weekSelectorFillsItsPanel
    // expects.
    m_dm->setWeek(Serial(QDate(2004, 3, 8)), Serial(QDate(2004, 3, 14)));
    // Building the holder makes it the one Instance() returns.
    m_holder = std::make_unique<TLVX_frmEmpBriefDetail>(m_dm.get());
    m_host = std::make_unique<QWidget>();
    m_host->setObjectName(u"frmHost"_s);
    m_host->resize(800, 600);
    NewPanel(u"panA"_s, m_host.get());
    // panB sits below panA, so the two panels do not overlap in the 800x600 host.
    NewPanel(u"panB"_s, m_host.get())->move(0, 300);
    // The host is shown so that lent pieces become visible and can take clicks and key presses.
    m_host->show();
}

void tst_TLVX_frmEmpBriefDetail::cleanup()
{
    // Pieces lent to the host's panels are deleted with the host, before the holder goes.
    m_host.reset();
    m_holder.reset();
}

void tst_TLVX_frmEmpBriefDetail::cleanupTestCase()
{
    m_dm.reset();
    m_dialogs.reset();
    m_globals.reset();
}

QString tst_TLVX_frmEmpBriefDetail::DebugLog() const
{
    QFile log(m_globals->DebugFile());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QString tst_TLVX_frmEmpBriefDetail::CardText(TEmpBriefCard* card, const char* column) const
{
    QLineEdit* edit = card->FieldEdit(QLatin1StringView(column));
    return edit ? edit->text() : u"<no field>"_s;
}

template <typename T> T* tst_TLVX_frmEmpBriefDetail::Child(const char* name) const
{
    return m_host->findChild<T*>(QLatin1StringView(name));
}

void tst_TLVX_frmEmpBriefDetail::instanceIsTheLivingHolder()
{
    QCOMPARE(TLVX_frmEmpBriefDetail::Instance(), m_holder.get());
    // The holder itself is never shown; it only keeps the pieces that are not lent out.
    QVERIFY(m_holder->isHidden());
    m_holder->ShowPanel(Child<QWidget>("panA"));
    m_holder->ShowWeekPanel(Child<QWidget>("panB"));
    m_holder.reset();
    QCOMPARE(TLVX_frmEmpBriefDetail::Instance(), nullptr);
    // Borrowed pieces go with the holder; the host lives on without them.
    QVERIFY(Child<QWidget>("panA")->findChildren<QWidget*>().isEmpty());
    QVERIFY(Child<QWidget>("panB")->findChildren<QWidget*>().isEmpty());
    // Resizing panB after the holder is gone must not reach the week selector that used to fill
    // it.
    Child<QWidget>("panB")->resize(300, 50);
}

void tst_TLVX_frmEmpBriefDetail::cardsMoveBetweenPanels()
{
    auto* panA = Child<QWidget>("panA");
    auto* panB = Child<QWidget>("panB");
    TEmpBriefCard* card = m_holder->BriefPanel();
    // Stands for a widget that a host adds inside the card, to see whether ShowPanel touches the
    // card's children.
    auto* nested = NewPanel(u"panHostExtra"_s, card);

    m_holder->ShowPanel(panA);
    QCOMPARE(card->parentWidget(), panA);
    QCOMPARE(card->pos(), QPoint(0, 0));
    QVERIFY(card->isVisible());
    QVERIFY(nested->isHidden());
    // The log records the destination and the card's parent before the move. The first time, that
    // parent is the holder, named LVX_frmEmpBriefDetail.
    QVERIFY(DebugLog().contains(u"TLVX_frmEmpBriefDetail - ShowPanel aDestPanel - panA "
                                "panEmpBriefDetails.parent - LVX_frmEmpBriefDetail"_s));

    // The panel that holds the card already: nothing moves, nothing is hidden again.
    card->move(5, 5);
    nested->show();
    m_holder->ShowPanel(panA);
    QCOMPARE(card->pos(), QPoint(5, 5));
    QVERIFY(nested->isVisible());
    QVERIFY(DebugLog().contains(u"ShowPanel aDestPanel - panA panEmpBriefDetails.parent - panA"_s));

    m_holder->ShowPanel(panB);
    QCOMPARE(card->parentWidget(), panB);
    // The view card is lent separately, so the two cards can sit in different panels.
    m_holder->ShowPanelView(panA);
    QCOMPARE(m_holder->BriefPanelView()->parentWidget(), panA);
    QVERIFY(DebugLog().contains(u"TLVX_frmEmpBriefDetail - ShowPanelView aDestPanel - panA "
                                "panEmpBriefDetails_View.parent - LVX_frmEmpBriefDetail"_s));

    // Returning a panel takes back only what that panel holds.
    m_holder->ReturnPanel(panA);
    // panA held only the view card, so only that card comes back.
    QCOMPARE(m_holder->BriefPanelView()->parentWidget(), m_holder.get());
    QCOMPARE(card->parentWidget(), panB);
    m_holder->ReturnPanel(panB);
    QCOMPARE(card->parentWidget(), m_holder.get());
    QVERIFY(panA->findChildren<TEmpBriefCard*>().isEmpty());
    QVERIFY(panB->findChildren<TEmpBriefCard*>().isEmpty());
}

void tst_TLVX_frmEmpBriefDetail::cardsShowTheirOwnEmployee()
{
    // The own card follows Get_Brief_Emp_Details and the view card follows
    // Get_Brief_Emp_Details_View, here employees 1 and 2.
    QVERIFY(m_dm->Get_Brief_Emp_Details(1));
    QVERIFY(m_dm->Get_Brief_Emp_Details_View(2));
    m_holder->ShowPanel(Child<QWidget>("panA"));
    m_holder->ShowPanelView(Child<QWidget>("panB"));
    TEmpBriefCard* own = m_holder->BriefPanel();
    TEmpBriefCard* viewed = m_holder->BriefPanelView();

    const QStringList ownTexts{CardText(own, "EMP_NUM"), CardText(own, "SURNAME"), CardText(own, "FIRSTNAME"),
                               CardText(own, "DESCRIPT"), CardText(own, "DEPT_DESC")};
    QCOMPARE(ownTexts, (QStringList{u"00001"_s, u"Murphy"_s, u"Anne"_s, u"Senior"_s, u"Administration"_s}));
    // Only the year is checked, so the check does not depend on the date format.
    QVERIFY2(CardText(own, "START_DATE").contains(u"2010"_s), qPrintable(CardText(own, "START_DATE")));
    const QStringList viewedTexts{CardText(viewed, "EMP_NUM"), CardText(viewed, "SURNAME"),
                                  CardText(viewed, "FIRSTNAME"), CardText(viewed, "DESCRIPT"),
                                  CardText(viewed, "DEPT_DESC"), CardText(viewed, "START_DATE")};
    // Employee 2 has no start date, so its field is empty.
    QCOMPARE(viewedTexts, (QStringList{u"00002"_s, u"Walsh"_s, u"Brian"_s, u"Staff"_s, u"Finance"_s, QString()}));
    QVERIFY(own->FieldEdit(u"SURNAME"_s)->isReadOnly());

    // Each copy follows its own dataset only.
    QVERIFY(m_dm->Get_Brief_Emp_Details(3));
    QCOMPARE(CardText(own, "SURNAME"), u"Byrne"_s);
    QCOMPARE(CardText(viewed, "SURNAME"), u"Walsh"_s);
    // Fetching again updates the existing card: it still holds one grdDetails grid, not a second
    // one.
    QCOMPARE(own->findChildren<QWidget*>(u"grdDetails"_s).size(), 1);
}

void tst_TLVX_frmEmpBriefDetail::cardLostWithItsHostIsBuiltAgain()
{
    // Employee 2 is loaded first, so the rebuilt card can be checked against the current data.
    QVERIFY(m_dm->Get_Brief_Emp_Details(2));
    {
        // The form and its panel are destroyed at the closing brace, taking the lent card and week
        // selector with them.
        QWidget form;
        auto* panel = NewPanel(u"panGone"_s, &form);
        m_holder->ShowPanel(panel);
        m_holder->ShowWeekPanel(panel);
    }
    // The old card went with the form, so ShowPanel has to build a new one that shows employee 2
    // again.
    m_holder->ShowPanel(Child<QWidget>("panA"));
    QCOMPARE(m_holder->BriefPanel()->parentWidget(), Child<QWidget>("panA"));
    QCOMPARE(CardText(m_holder->BriefPanel(), "SURNAME"), u"Walsh"_s);
    m_holder->ShowWeekPanel(Child<QWidget>("panB"));
    QCOMPARE(m_holder->WeekPanel()->parentWidget(), Child<QWidget>("panB"));
}

void tst_TLVX_frmEmpBriefDetail::weekSelectorFillsItsPanel()
{
    auto* panB = Child<QWidget>("panB");
    m_holder->ShowWeekPanel(panB);
    TWeekSelector* week = m_holder->WeekPanel();
    QCOMPARE(week->parentWidget(), panB);
    QVERIFY(week->isVisible());
    // The selector fills its panel's rect and follows the panel when it is resized.
    QCOMPARE(week->geometry(), panB->rect());
    panB->resize(640, 120);
    QCOMPARE(week->geometry(), panB->rect());

    // 8 March 2004 falls in week 11, which the label shows in the form "11 .week".
    QCOMPARE(Child<QLabel>("lblWeek")->text(), u"11 .week"_s);
    QCOMPARE(Child<QLabel>("lblWeek")->toolTip(), u"Right click to change week"_s);
    QCOMPARE(Child<QDateEdit>("deFrom")->date(), QDate(2004, 3, 8));
    QCOMPARE(Child<QDateEdit>("deTo")->date(), QDate(2004, 3, 14));
    QCOMPARE(Child<QPushButton>("btnPreviousWeek")->text(), u"Previous Week"_s);
    QCOMPARE(Child<QPushButton>("btnNextWeek")->text(), u"Next Week"_s);
    QCOMPARE(Child<QPushButton>("btnChangeWeek")->text(), u"Change Week"_s);
    QVERIFY(DebugLog().contains(u"| SetWeekNum "_s));

    // Right-clicking the label opens the week menu.
    QLabel* label = Child<QLabel>("lblWeek");
    // The event is sent straight to the label at (2,2), with the matching global point for placing
    // the menu.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(label, &click);
    QTRY_VERIFY(week->WeekMenu()->isVisible());
    // Hiding the menu keeps the popup from lingering into later tests.
    week->WeekMenu()->hide();
}

void tst_TLVX_frmEmpBriefDetail::weekSteps_data()
{
    QTest::addColumn<QDate>("shownWeek");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");

    // The week of Monday 29 December 2003 is clipped at the year start, so it shows 1 to 4
    // January. Without a button only the display is checked.
    QTest::newRow("straddling the year start") << QDate(2003, 12, 29) << QString() << u"1 .week"_s
                                               << QDate(2004, 1, 1) << QDate(2004, 1, 4);
    // Nothing earlier lies inside the leave year, so Previous keeps the clipped first week.
    QTest::newRow("previous in the first week changes nothing") << QDate(2003, 12, 29) << u"btnPreviousWeek"_s
                                                                << u"1 .week"_s << QDate(2004, 1, 1)
                                                                << QDate(2004, 1, 4);
    QTest::newRow("previous") << QDate(2004, 1, 5) << u"btnPreviousWeek"_s << u"1 .week"_s << QDate(2004, 1, 1)
                              << QDate(2004, 1, 4);
    // Next moves 7 days, from 8 to 14 March (week 11) to 15 to 21 March (week 12).
    QTest::newRow("next") << QDate(2004, 3, 8) << u"btnNextWeek"_s << u"12 .week"_s << QDate(2004, 3, 15)
                          << QDate(2004, 3, 21);
    // Week 53 starts on 27 December and is clipped at 31 December. With no later week in the year,
    // Next changes nothing.
    QTest::newRow("next in the last week changes nothing") << QDate(2004, 12, 27) << u"btnNextWeek"_s
                                                           << u"53 .week"_s << QDate(2004, 12, 27)
                                                           << QDate(2004, 12, 31);
    // A range starting on Wednesday 9 June is shown as its whole week, Monday 7 to Sunday 13 June,
    // week 24. Change Week keeps it.
    QTest::newRow("change week keeps the shown week") << QDate(2004, 6, 9) << u"btnChangeWeek"_s << u"24 .week"_s
                                                      << QDate(2004, 6, 7) << QDate(2004, 6, 13);
}

void tst_TLVX_frmEmpBriefDetail::weekSteps()
{
    QFETCH(QDate, shownWeek);
    QFETCH(QString, button);
    QFETCH(QDate, from);
    QFETCH(QDate, to);

    // The module's week is set before the selector is shown, because the selector reads it when
    // lent.
    m_dm->setWeek(Serial(shownWeek), Serial(shownWeek) + 6);
    m_holder->ShowWeekPanel(Child<QWidget>("panB"));
    if (!button.isEmpty())
        QTest::mouseClick(m_host->findChild<QPushButton*>(button), Qt::LeftButton);
    QTEST(Child<QLabel>("lblWeek")->text(), "label");
    QCOMPARE(Child<QDateEdit>("deFrom")->date(), from);
    QCOMPARE(Child<QDateEdit>("deTo")->date(), to);
    if (button.isEmpty())
        return;
    // Every button confirms: the shown range becomes the holder's and the data module's week.
    QCOMPARE(TDaySerial::toDate(m_holder->LastWeekStart()), from);
    QCOMPARE(TDaySerial::toDate(m_holder->LastWeekEnd()), to);
    QCOMPARE(TDaySerial::toDate(m_dm->WeekStart()), from);
    QCOMPARE(TDaySerial::toDate(m_dm->WeekEnd()), to);
}

void tst_TLVX_frmEmpBriefDetail::hostActionSeesTheStoredRange()
{
    // The host form offers its load command; an inner frame without one passes the call up.
    auto* load = new QAction(u"Load week"_s, m_host.get());
    auto* other = new QAction(u"Other form"_s, m_host.get());
    // Registers load as the host's week action. panInner has no action of its own, so the lookup
    // climbs to the host.
    TLVX_frmEmpBriefDetail::SetWeekAction(m_host.get(), load);
    QWidget* inner = NewPanel(u"panInner"_s, Child<QWidget>("panB"));
    QList<std::pair<QDate, QDate>> loaded;
    connect(load, &QAction::triggered, this, [&] {
        loaded.append({TDaySerial::toDate(m_dm->WeekStart()), TDaySerial::toDate(m_dm->WeekEnd())});
    });
    QSignalSpy otherSpy(other, &QAction::triggered);

    m_holder->ShowWeekPanel(inner);
    // An edited From date of Tuesday 9 March is confirmed exactly as 9 to 14 March, without being
    // moved back to Monday.
    Child<QDateEdit>("deFrom")->setDate(QDate(2004, 3, 9));
    QTest::mouseClick(Child<QPushButton>("btnChangeWeek"), Qt::LeftButton);
    QCOMPARE(loaded, (QList<std::pair<QDate, QDate>>{{QDate(2004, 3, 9), QDate(2004, 3, 14)}}));

    // Picking a week in the menu sets and confirms it.
    QList<QAction*> items = m_holder->WeekPanel()->WeekMenu()->actions();
    // The 2004 year has 53 weeks, one menu entry each.
    QCOMPARE(items.size(), 53);
    QCOMPARE(items[9]->text(), u"10 .week"_s);
    // The tenth entry is week 10, 1 to 7 March, which becomes both the shown week and the loaded
    // range.
    items[9]->trigger();
    QCOMPARE(loaded.last(), std::pair(QDate(2004, 3, 1), QDate(2004, 3, 7)));
    QCOMPARE(Child<QLabel>("lblWeek")->text(), u"10 .week"_s);

    // The nearest host wins; a holder-kept selector has no host and confirms quietly.
    TLVX_frmEmpBriefDetail::SetWeekAction(Child<QWidget>("panB"), other);
    // panB now carries its own action and is nearer than the host, so Next triggers only other and
    // loaded stays at two entries.
    QTest::mouseClick(Child<QPushButton>("btnNextWeek"), Qt::LeftButton);
    QCOMPARE(otherSpy.count(), 1);
    QCOMPARE(loaded.size(), 2);
    QCOMPARE(TLVX_frmEmpBriefDetail::WeekActionFor(m_holder->BriefPanel()), nullptr);
}

void tst_TLVX_frmEmpBriefDetail::weekMenuFollowsTheActiveYear()
{
    m_holder->ShowWeekPanel(Child<QWidget>("panA"));
    QMenu* menu = m_holder->WeekPanel()->WeekMenu();
    // Menu entries pad the week number to two characters, " 1 .week", while the label shows "1
    // .week".
    QCOMPARE(menu->actions().first()->text(), u" 1 .week"_s);
    QCOMPARE(menu->actions().last()->text(), u"53 .week"_s);

    TLeaveFixture rows(*m_connection.tqmb());
    rows.Insert(u"LVX_YEARS"_s, {{"YEAR_CODE", 2}, {"DESCRIPT", u"2005"_s}, {"YEAR_START", QDate(2005, 1, 1)},
                                 {"YEAR_END", QDate(2005, 12, 31)}});
    // The guard restores the single 2004 year and its activation even if a check below fails.
    const auto restoreYear = qScopeGuard([&] {
        rows.Execute(u"delete from LVX_YEARS where YEAR_CODE = 2"_s);
        m_dm->Get_Year_Active(true, false);
        m_dm->Set_Year_Active(Serial(QDate(2004, 6, 1)));
    });
    // The year list is read again so 2005 is known before it is made active.
    m_dm->Get_Year_Active(true, false);
    QVERIFY(m_dm->Set_Year_Active(Serial(QDate(2005, 6, 1))));
    m_holder->ShowWeekPanel(Child<QWidget>("panA"));
    QCOMPARE(menu->actions().size(), 53);
    // 2005's menu starts with week 53, because 1 January 2005 belongs to the last week of 2004,
    // and ends with week 52. This matches ISO week numbers and gives 53 entries.
    QCOMPARE(menu->actions().first()->text(), u"53 .week"_s);
    QCOMPARE(menu->actions().last()->text(), u"52 .week"_s);
    // The module's week of 2004 lies outside the new year: the selector keeps what it showed.
    QCOMPARE(Child<QDateEdit>("deFrom")->date(), QDate(2004, 3, 8));
}

void tst_TLVX_frmEmpBriefDetail::groupTreeFromSecurityGroups()
{
    // The tree is built from the security-group list fetched here.
    QVERIFY(m_dm->Get_Sec_Group_List());
    TSecGroupTree* tree = m_holder->SecGroupTree();
    // The tester checks the model's consistency for as long as it lives.
    QAbstractItemModelTester tester(tree->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModel* model = tree->model();

    QCOMPARE(model->columnCount(), 1);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), u"DESCRIPT"_s);
    QCOMPARE(TSecGroupTree::GroupId(tree->IndexOfGroup(12).parent()), 11);
    QVERIFY(!tree->IndexOfGroup(11).parent().isValid());
    // Group 5 comes from the organisation statements and is a root.
    QVERIFY(!tree->IndexOfGroup(5).parent().isValid());
    QCOMPARE(tree->IndexOfGroup(12).data().toString(), u"Team"_s);
    // 3 and 7 are each other's parent: one heads the cycle, the other sits below it.
    const int under3 = TSecGroupTree::GroupId(tree->IndexOfGroup(7).parent());
    const int under7 = TSecGroupTree::GroupId(tree->IndexOfGroup(3).parent());
    QVERIFY2((under3 == 3) != (under7 == 7), qPrintable(u"%1 %2"_s.arg(under3).arg(under7)));
    // The tree holds six nodes in all, counted at every depth.
    QCOMPARE(GroupCount(model, QModelIndex()), 6);
    // Group names cannot be edited in the tree.
    QCOMPARE(model->flags(tree->IndexOfGroup(12)) & Qt::ItemIsEditable, Qt::ItemFlags());

    // The tree follows the list when it is fetched again.
    TLeaveFixture rows(*m_connection.tqmb());
    // Group 13 is inserted under group 9, which comes from the organisation statements.
    rows.Insert(u"LVX_SECGRP"_s, {{"GROUP_ID", 13}, {"DESCRIPT", u"Payroll"_s}, {"PARENT_ID", 9}});
    const auto dropGroup = qScopeGuard([&] { rows.Execute(u"delete from LVX_SECGRP where GROUP_ID = 13"_s); });
    // Fetching the list again rebuilds the tree, which now includes group 13 under 9.
    QVERIFY(m_dm->Get_Sec_Group_List());
    QCOMPARE(TSecGroupTree::GroupId(tree->IndexOfGroup(13).parent()), 9);
}

void tst_TLVX_frmEmpBriefDetail::pickingAGroupClosesTheDropDown_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("Enter") << false;
    QTest::newRow("double-click") << true;
}

void tst_TLVX_frmEmpBriefDetail::pickingAGroupClosesTheDropDown()
{
    QFETCH(bool, doubleClick);
    QVERIFY(m_dm->Get_Sec_Group_List());
    QWidget* anchor = Child<QWidget>("panA");
    // Opens the tree as a popup window next to the anchor panel.
    m_holder->DropDownSecGroups(anchor);
    TSecGroupTree* tree = m_holder->SecGroupTree();
    QWidget* dropDown = tree->window();
    QTRY_VERIFY(dropDown->isVisible());
    QCOMPARE(dropDown->windowType(), Qt::Popup);
    QSignalSpy picked(tree, &TSecGroupTree::groupPicked);

    const QModelIndex team = tree->IndexOfGroup(12);
    // The current index must be set first, so that Enter or the clicks pick Team.
    tree->setCurrentIndex(team);
    if (doubleClick) {
        const QPoint centre = tree->visualRect(team).center();
        // A full click comes before the double click, as a real double click delivers them.
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, centre);
    } else {
        QTest::keyClick(tree, Qt::Key_Return);
    }
    QCOMPARE(picked.count(), 1);
    // The signal carries the group's id and its description.
    QCOMPARE(picked.first(), (QVariantList{12, u"Team"_s}));
    // QTRY polls, because the drop-down closes after the pick.
    QTRY_VERIFY(!dropDown->isVisible());
}

QTEST_MAIN(tst_TLVX_frmEmpBriefDetail)
#include "tst_TLVX_frmEmpBriefDetail.moc"
