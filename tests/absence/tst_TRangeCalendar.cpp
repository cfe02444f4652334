/*
 * Exercises TRangeCalendar, a QCalendarWidget that selects a range of days, through its public
 * range API and through real mouse and key events on its inner QTableView. TShown builds a shown
 * calendar fixed on March 2025 and maps a day number to its grid cell, so each test can click,
 * shift-click, drag or press keys on exact cells and then read FirstDay and LastDay. Signal spies
 * check when RangeChanged and MenuRequested fire, and a grabbed image checks that the range is
 * painted.
 */
#include "TRangeCalendar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

class tst_TRangeCalendar : public QObject
{
    Q_OBJECT

private:
    // March 2025: days 15 to 21 appear once in the grid, whatever the first day of the week.
    static QDate March(int day) { return QDate(2025, 3, day); }

    // A calendar on screen, with March 2025 shown and its grid view found. Each test that sends
    // events builds one and waits for it to be exposed before sending any.
    struct TShown {
        TRangeCalendar calendar;
        QTableView* view = nullptr;

        TShown()
        {
            // Without the week-number column every grid column is a weekday, so column 0 holds
            // days too and IndexOf can scan from column 0.
            calendar.setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
            // Selecting a March day makes the grid show March, which the day numbers used by the
            // tests rely on.
            calendar.setSelectedDate(March(1));
            calendar.resize(400, 300);
            calendar.show();
            // The grid is found as the calendar's QTableView child; a null result here fails
            // initTestCase.
            view = calendar.findChild<QTableView*>();
        }

        // Returns the first cell whose text is the day number, or an invalid index if no cell
        // matches. Row 0, the row of weekday names, is skipped. Only days that appear once in the
        // grid, such as 15 to 21, give an unambiguous cell.
        QModelIndex IndexOf(int day) const
        {
            const QAbstractItemModel* model = view->model();
            for (int row = 1; row < model->rowCount(); ++row) {
                for (int column = 0; column < model->columnCount(); ++column) {
                    const QModelIndex index = model->index(row, column);
                    if (model->data(index).toInt() == day)
                        return index;
                }
            }
            return {};
        }

        // Centre of the day's cell in viewport coordinates, which is where mouse events are sent.
        QPoint CellOf(int day) const { return view->visualRect(IndexOf(day)).center(); }

        void Click(int day, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
        {
            QTest::mouseClick(view->viewport(), button, modifiers, CellOf(day));
        }
    };

private slots:
    // Checks the fixture once: the window shows, the grid view exists and day 15 is found. A
    // failure in a later test then points at the calendar and not at TShown.
    void initTestCase()
    {
        TShown shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.calendar));
        QVERIFY(shown.view);
        QVERIFY(shown.IndexOf(15).isValid());
    }

    // A new calendar holds a one-day range on its selected date.
    void objectNameAndSingleDayByDefault()
    {
        TRangeCalendar calendar;
        QCOMPARE(calendar.objectName(), QStringLiteral("Calendar"));
        QCOMPARE(calendar.FirstDay(), calendar.selectedDate());
        QCOMPARE(calendar.LastDay(), calendar.selectedDate());
    }

    // SetRange accepts its ends in either order and stores them sorted. Setting the same range
    // again, 16 to 20 after 20 to 16, emits no second RangeChanged.
    void setRangeOrdersTheEnds()
    {
        TRangeCalendar calendar;
        QSignalSpy changed(&calendar, &TRangeCalendar::RangeChanged);
        calendar.SetRange(March(20), March(16));
        QCOMPARE(calendar.FirstDay(), March(16));
        QCOMPARE(calendar.LastDay(), March(20));
        QCOMPARE(changed.size(), 1);
        calendar.SetRange(March(16), March(20));
        QCOMPARE(changed.size(), 1);
    }

    // The plain click sets the anchor and the shift-click sets the other end. The "backwards" row
    // clicks 21, then 16, and expects 16 to 21; the "same day" row expects a one-day range.
    void clickThenShiftClick_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("forwards") << 15 << 19 << 15 << 19;
        QTest::newRow("backwards") << 21 << 16 << 16 << 21;
        QTest::newRow("same day") << 17 << 17 << 17 << 17;
    }

    void clickThenShiftClick()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, from);
        QFETCH(int, to);
        TShown shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.calendar));
        QSignalSpy changed(&shown.calendar, &TRangeCalendar::RangeChanged);
        shown.Click(first);
        QCOMPARE(shown.calendar.FirstDay(), March(first));
        QCOMPARE(shown.calendar.LastDay(), March(first));
        shown.Click(second, Qt::ShiftModifier);
        QCOMPARE(shown.calendar.FirstDay(), March(from));
        QCOMPARE(shown.calendar.LastDay(), March(to));
        QVERIFY(!changed.isEmpty());
    }

    // A click without Shift drops the range 15 to 20 and starts a one-day range on 18.
    void plainClickStartsAgain()
    {
        TShown shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.calendar));
        shown.Click(15);
        shown.Click(20, Qt::ShiftModifier);
        shown.Click(18);
        QCOMPARE(shown.calendar.FirstDay(), March(18));
        QCOMPARE(shown.calendar.LastDay(), March(18));
    }

    // Clicking the day already selected, 20, which is the last day of 15 to 20, still collapses
    // the range to that day.
    void clickOnTheSelectedDayCollapsesTheRange()
    {
        TShown shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.calendar));
        shown.Click(15);
        shown.Click(20, Qt::ShiftModifier);
        shown.Click(20);
        QCOMPARE(shown.calendar.FirstDay(), March(20));
        QCOMPARE(shown.calendar.LastDay(), March(20));
    }

    // The range follows the pointer while the button is held: after moving to 17 the last day is
    // already 17, before any release.
    void dragExtends()
    {
        TShown shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.calendar));
        QWidget* viewport = shown.view->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, shown.CellOf(16));
        QTest::mouseMove(viewport, shown.CellOf(17));
        QCOMPARE(shown.calendar.LastDay(), March(17));
        QTest::mouseMove(viewport, shown.CellOf(19));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, shown.CellOf(19));
        QCOMPARE(shown.calendar.FirstDay(), March(16));
        QCOMPARE(shown.calendar.LastDay(), March(19));
    }

    // Arrow keys with Shift move the free end and keep the clicked day as anchor. From 18, two
    // Right presses give 18 to 20. Up then moves the free end a week back to 13, so the range
    // becomes 13 to 18. A plain Left from 13 gives the single day 12.
    void shiftArrowsExtend()
    {
        TShown shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.calendar));
        shown.Click(18);
        QTest::keyClick(shown.view, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(shown.view, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(shown.calendar.FirstDay(), March(18));
        QCOMPARE(shown.calendar.LastDay(), March(20));
        QTest::keyClick(shown.view, Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(shown.calendar.FirstDay(), March(13));
        QCOMPARE(shown.calendar.LastDay(), March(18));
        QTest::keyClick(shown.view, Qt::Key_Left);
        QCOMPARE(shown.calendar.FirstDay(), March(12));
        QCOMPARE(shown.calendar.LastDay(), March(12));
    }

    // Changing the month keeps the range and its anchor. After clicking 17 March and going to
    // April, a shift-click on 16 in the April grid gives 17 March to 16 April.
    void changingTheMonthKeepsTheRangeForAShiftClick()
    {
        TShown shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.calendar));
        shown.Click(17);
        // The next-month button is found by its Qt object name.
        auto* next = shown.calendar.findChild<QWidget*>(QStringLiteral("qt_calendar_nextmonth"));
        QVERIFY(next);
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(shown.calendar.monthShown(), 4);
        QCOMPARE(shown.calendar.FirstDay(), March(17));
        QCOMPARE(shown.calendar.LastDay(), March(17));
        shown.Click(16, Qt::ShiftModifier);
        QCOMPARE(shown.calendar.FirstDay(), March(17));
        QCOMPARE(shown.calendar.LastDay(), QDate(2025, 4, 16));
    }

    // A right click asks for the menu at the global position of the clicked cell. It leaves the
    // range 15 to 17 alone, even though day 20 lies outside it.
    void rightClickAsksForTheMenuAndKeepsTheRange()
    {
        TShown shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.calendar));
        shown.calendar.SetRange(March(15), March(17));
        QSignalSpy menu(&shown.calendar, &TRangeCalendar::MenuRequested);
        shown.Click(20, {}, Qt::RightButton);
        QCOMPARE(menu.size(), 1);
        QCOMPARE(menu.at(0).at(0).toPoint(), shown.view->viewport()->mapToGlobal(shown.CellOf(20)));
        QCOMPARE(shown.calendar.FirstDay(), March(15));
        QCOMPARE(shown.calendar.LastDay(), March(17));
    }

    // A keyboard context-menu event carries no useful position, so the menu is requested at the
    // centre of the selected day. Here that is 18, the last day of the range 15 to 18.
    void menuKeyOpensTheMenuAtTheSelectedDay()
    {
        TShown shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.calendar));
        shown.calendar.SetRange(March(15), March(18));
        QSignalSpy menu(&shown.calendar, &TRangeCalendar::MenuRequested);
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(0, 0));
        QApplication::sendEvent(shown.view->viewport(), &event);
        QCOMPARE(menu.size(), 1);
        QCOMPARE(menu.at(0).at(0).toPoint(), shown.view->viewport()->mapToGlobal(shown.CellOf(18)));
        QCOMPARE(shown.calendar.FirstDay(), March(15));
    }

    // Samples the grabbed widget two pixels inside each cell's top-left corner, away from the day
    // number. Points are mapped from viewport to calendar coordinates because the image covers the
    // whole calendar.
    void rangeIsDrawnHighlighted()
    {
        TShown shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.calendar));
        shown.calendar.SetRange(March(15), March(17));
        const QImage image = shown.calendar.grab().toImage();
        auto pixelNear = [&](int day) {
            const QRect cell = shown.view->visualRect(shown.IndexOf(day));
            return image.pixelColor(shown.view->viewport()->mapTo(&shown.calendar, cell.topLeft() + QPoint(2, 2)));
        };
        const QColor highlight = shown.calendar.palette().color(QPalette::Highlight);
        QCOMPARE(pixelNear(15), highlight);
        QCOMPARE(pixelNear(16), highlight);
        QCOMPARE(pixelNear(17), highlight);
        QVERIFY(pixelNear(19) != highlight);
        // The selected day is the last of the range; no other day is marked.
        shown.calendar.SetRange(March(15), March(15));
        const QImage single = shown.calendar.grab().toImage();
        const QRect other = shown.view->visualRect(shown.IndexOf(17));
        QVERIFY(single.pixelColor(shown.view->viewport()->mapTo(&shown.calendar, other.topLeft() + QPoint(2, 2)))
                != highlight);
    }
};

// QTEST_MAIN builds the QApplication that the widgets need.
QTEST_MAIN(tst_TRangeCalendar)
#include "tst_TRangeCalendar.moc"
