/*
 * Tests TNextPrevController, a back/forward history of integer node ids, partly by replaying
 * scripted navigation through TPlayer and partly by direct calls. TPlayer's GoTo is handed to Back
 * and Forward as the callback that moves to a node. A successful move records that node again
 * through Activate, so the expected states hold only if a Record made during Back or Forward
 * leaves the history in place. The data-driven cases check the final node, CanBack, CanForward and
 * that Navigating is off afterwards; two further cases cover overflow past Capacity and an empty
 * history.
 */
#include "TNextPrevController.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Plays a navigation script against the history as the shell drives it: a letter selects that
// node (then the shell activates it), "<" is Back, ">" is Forward, "x" a Back that the module
// refuses. Every activation records the node, as the shell's activation does.
class tst_TNextPrevController : public QObject
{
    Q_OBJECT

private slots:
    void sequences_data();
    void sequences();
    void overflowOverwritesLastItem();
    void emptyHistoryOffersNothing();

private:
    // Holds the history, the current node id and whether the next move is refused.
    struct TPlayer
    {
        TNextPrevController history;
        // Node ids are the UTF-16 codes of the script letters, so 'A' is 65.
        int current = 0;
        // Set before every script step; while true, GoTo returns false and leaves current
        // unchanged.
        bool refuse = false;

        void Activate() { history.Record(current); }
        // Returns whether the move happened; Back and Forward see this result through the goTo
        // lambda.
        bool GoTo(int id)
        {
            if (refuse)
                return false;
            current = id;
            Activate();
            return true;
        }
    };
};

void tst_TNextPrevController::sequences_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QChar>("current");
    QTest::addColumn<bool>("canBack");
    QTest::addColumn<bool>("canForward");

    QTest::newRow("one node") << u"A"_s << QChar(u'A') << false << false;
    QTest::newRow("A B C, back twice, forward once: B") << u"ABC<<>"_s << QChar(u'B') << true << true;
    QTest::newRow("back to the first") << u"ABC<<"_s << QChar(u'A') << false << true;
    // After A B C D and three Backs the position is A; selecting E replaces B as the next item,
    // and the next rows show that C and D stay reachable by Forward.
    QTest::newRow("A B C D, back three times, E: E replaces B") << u"ABCD<<<E"_s << QChar(u'E') << true << true;
    QTest::newRow("... and forward still leads to C") << u"ABCD<<<E>"_s << QChar(u'C') << true << true;
    QTest::newRow("... then D") << u"ABCD<<<E>>"_s << QChar(u'D') << true << false;
    QTest::newRow("a refused back keeps the place") << u"ABCx"_s << QChar(u'C') << true << false;
    // After the refused Back, recording D must still work: the history becomes A B C D, and one
    // Back lands on C with Forward available.
    QTest::newRow("a refused back does not swallow the next record") << u"ABCxD<"_s << QChar(u'C') << true << true;
}

void tst_TNextPrevController::sequences()
{
    QFETCH(QString, script);
    QFETCH(QChar, current);
    QFETCH(bool, canBack);
    QFETCH(bool, canForward);

    TPlayer player;
    const auto goTo = [&player](int id) { return player.GoTo(id); };
    for (QChar step : script) {
        // Reset for each step, so only an 'x' step refuses, and later letters move normally.
        player.refuse = step == u'x';
        // 'x' calls Back just like '<', but GoTo refuses; Back's return value is not checked for
        // either.
        if (step == u'<' || step == u'x')
            player.history.Back(goTo);
        else if (step == u'>')
            QVERIFY(player.history.Forward(goTo));
        else
            player.GoTo(step.unicode());
    }
    // Turns the id back into a letter to compare with the expected column.
    QCOMPARE(QChar(char16_t(player.current)), current);
    QCOMPARE(player.history.CanBack(), canBack);
    QCOMPARE(player.history.CanForward(), canForward);
    // Navigating must be cleared after every move, whether it succeeded or was refused.
    QVERIFY(!player.history.Navigating());
}

void tst_TNextPrevController::overflowOverwritesLastItem()
{
    TNextPrevController history;
    // Records ids 1 up to Capacity + 5, which is five more than the history holds.
    for (int id = 1; id <= TNextPrevController::Capacity + 5; ++id)
        history.Record(id);
    // Position stops at Capacity: slots 1 to Capacity - 1 keep ids 1 to Capacity - 1, and only the
    // last slot is overwritten, ending with the latest id, Capacity + 5.
    QCOMPARE(history.Position(), TNextPrevController::Capacity);
    QCOMPARE(history.Item(TNextPrevController::Capacity), TNextPrevController::Capacity + 5);
    QCOMPARE(history.Item(TNextPrevController::Capacity - 1), TNextPrevController::Capacity - 1);
    QVERIFY(!history.CanForward());
    QVERIFY(history.CanBack());
}

void tst_TNextPrevController::emptyHistoryOffersNothing()
{
    TNextPrevController history;
    QCOMPARE(history.Position(), 0);
    QVERIFY(!history.CanBack());
    QVERIFY(!history.CanForward());
    // Back fails on an empty history even with a callback that would accept, and Position stays 0.
    QVERIFY(!history.Back([](int) { return true; }));
    QCOMPARE(history.Position(), 0);
}

QTEST_GUILESS_MAIN(tst_TNextPrevController)
#include "tst_TNextPrevController.moc"
