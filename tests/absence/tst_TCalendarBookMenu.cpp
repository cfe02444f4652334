/*
 * Checks TCalendarBookMenu, which Rebuild fills from (code, caption) pairs. Each pair becomes a
 * book action and a button in a grid of columns, kItemsPerColumn buttons high, followed by a
 * separator and a Cancel action. Triggering an action, clicking a button or pressing a key on one
 * emits BookRequested with that code, and Cancel emits CancelRequested. The tests cover the
 * layout, the captions, rebuilding, and moving through the grid with the keyboard.
 */
#include "TCalendarBookMenu.h"

#include <QGridLayout>
#include <QSignalSpy>
#include <QTest>
#include <QPushButton>

using namespace Qt::StringLiterals;

class tst_TCalendarBookMenu : public QObject
{
    Q_OBJECT

private:
    // Codes run 100, 101, … and captions run "Code 0", "Code 1", …, so item i carries code 100 +
    // i.
    static QList<std::pair<qint64, QString>> Codes(int count)
    {
        QList<std::pair<qint64, QString>> codes;
        for (int i = 0; i < count; ++i)
            codes.append({100 + i, u"Code %1"_s.arg(i)});
        return codes;
    }

private slots:
    void columnsOfFifteen_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("column");
        QTest::newRow("first") << 0 << 0;
        QTest::newRow("last of the first column") << 14 << 0;
        QTest::newRow("first of the second column") << 15 << 1;
        QTest::newRow("last of the second column") << 29 << 1;
        // 31 items fill two columns of 15, and item 30 is alone in the third column.
        QTest::newRow("alone in the third column") << 30 << 2;
    }

    void columnsOfFifteen()
    {
        QFETCH(int, item);
        QFETCH(int, column);
        TCalendarBookMenu menu;
        menu.Rebuild(Codes(31));
        QCOMPARE(menu.BookActions().size(), 31);
        QCOMPARE(menu.ColumnOf(menu.BookActions().at(item)), column);
        // The grid shows the same layout.
        auto* button = menu.findChild<QPushButton*>(u"btnBook%1"_s.arg(item));
        QVERIFY(button);
        auto* grid = button->parentWidget();
        int row = -1, gridColumn = -1, rowSpan = 0, columnSpan = 0;
        // The cast expects the buttons' parent to have a QGridLayout.
        auto* layout = static_cast<QGridLayout*>(grid->layout());
        layout->getItemPosition(layout->indexOf(button), &row, &gridColumn, &rowSpan, &columnSpan);
        QCOMPARE(gridColumn, column);
        // The row repeats every column: item 29 is at row 14 of column 1.
        QCOMPARE(row, item % TCalendarBookMenu::kItemsPerColumn);
    }

    void captionsInDatasetOrderWithCancelLast()
    {
        TCalendarBookMenu menu;
        menu.Rebuild({{7, u"Annual Leave"_s}, {3, u"Sick"_s}});
        QCOMPARE(menu.objectName(), u"CalendarMenu"_s);
        QCOMPARE(menu.BookActions().at(0)->text(), u"Book Annual Leave"_s);
        QCOMPARE(menu.BookActions().at(1)->text(), u"Book Sick"_s);
        QCOMPARE(menu.BookActions().at(1)->data().toLongLong(), 3);
        const QList<QAction*> items = menu.actions();
        QCOMPARE(items.size(), 3);  // the grid, the separator and Cancel
        QVERIFY(items.at(1)->isSeparator());
        QCOMPARE(items.last(), menu.CancelAction());
        QCOMPARE(menu.CancelAction()->text(), u"Cancel"_s);
    }

    void ampersandIsDoubled()
    {
        TCalendarBookMenu menu;
        menu.Rebuild({{1, u"Study & Exam"_s}});
        // The & is doubled so the caption shows a literal ampersand instead of marking a shortcut
        // key.
        QCOMPARE(menu.BookActions().at(0)->text(), u"Book Study && Exam"_s);
        auto* button = menu.findChild<QPushButton*>(u"btnBook0"_s);
        QCOMPARE(button->text(), u"Book Study && Exam"_s);
    }

    void rebuildReplacesTheItems()
    {
        TCalendarBookMenu menu;
        menu.Rebuild(Codes(20));
        menu.Rebuild(Codes(2));
        QCOMPARE(menu.BookActions().size(), 2);
        QCOMPARE(menu.findChildren<QPushButton*>().size(), 2);
        // Two codes still give three menu actions, because the grid counts as one action whatever
        // its size.
        QCOMPARE(menu.actions().size(), 3);
        menu.Rebuild({});
        QVERIFY(menu.BookActions().isEmpty());
        // With no codes, the grid and the separator go too, and only Cancel is left.
        QCOMPARE(menu.actions(), QList<QAction*>{menu.CancelAction()});
    }

    void triggeringEmitsTheCode()
    {
        TCalendarBookMenu menu;
        menu.Rebuild(Codes(31));
        QSignalSpy book(&menu, &TCalendarBookMenu::BookRequested);
        QSignalSpy cancel(&menu, &TCalendarBookMenu::CancelRequested);
        menu.BookActions().at(30)->trigger();
        QCOMPARE(book.size(), 1);
        // Item 30 carries 100 + 30 = 130.
        QCOMPARE(book.at(0).at(0).toLongLong(), 130);
        menu.CancelAction()->trigger();
        QCOMPARE(cancel.size(), 1);
        QCOMPARE(book.size(), 1);
    }

    void keyboardEntersTheGridFromTheMenu()
    {
        TCalendarBookMenu menu;
        menu.Rebuild(Codes(3));
        menu.popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        // Down pressed on the menu moves focus into the grid's first button. QTRY_VERIFY retries
        // because the focus may arrive after the key event.
        QTest::keyClick(&menu, Qt::Key_Down);
        auto* first = menu.findChild<QPushButton*>(u"btnBook0"_s);
        QTRY_VERIFY(first->hasFocus());
        QSignalSpy book(&menu, &TCalendarBookMenu::BookRequested);
        QTest::keyClick(first, Qt::Key_Space);
        QCOMPARE(book.size(), 1);
        QCOMPARE(book.at(0).at(0).toLongLong(), 100);
    }

    void buttonsWorkByMouseAndKeyboard()
    {
        TCalendarBookMenu menu;
        menu.Rebuild(Codes(31));
        menu.popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QSignalSpy book(&menu, &TCalendarBookMenu::BookRequested);

        auto* first = menu.findChild<QPushButton*>(u"btnBook0"_s);
        first->setFocus();
        // Right moves one column along the same row, from btnBook0 to btnBook15, and Down then
        // moves to btnBook16.
        QTest::keyClick(first, Qt::Key_Right);
        auto* right = menu.findChild<QPushButton*>(u"btnBook15"_s);
        QTRY_VERIFY(right->hasFocus());
        QTest::keyClick(right, Qt::Key_Down);
        auto* below = menu.findChild<QPushButton*>(u"btnBook16"_s);
        QTRY_VERIFY(below->hasFocus());
        QTest::keyClick(below, Qt::Key_Return);
        QCOMPARE(book.size(), 1);
        QCOMPARE(book.at(0).at(0).toLongLong(), 116);
        // Booking with Return emits code 116 and closes the menu.
        QVERIFY(!menu.isVisible());

        menu.popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QTest::mouseClick(menu.findChild<QPushButton*>(u"btnBook30"_s), Qt::LeftButton);
        QCOMPARE(book.size(), 2);
        QCOMPARE(book.at(1).at(0).toLongLong(), 130);
    }
};

QTEST_MAIN(tst_TCalendarBookMenu)
#include "tst_TCalendarBookMenu.moc"
