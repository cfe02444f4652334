/*
 * Tests TNodeTreeModel, which arranges flat node rows into a tree by each row's NodeParent id and
 * also keeps their order in a flat table. Each case gets a new model in init, watched by
 * QAbstractItemModelTester, so a change that breaks the item model contract fails the test.
 * cleanup destroys the tester before the model. Cases add rows through Append and check ids,
 * parent links, children adopted by a parent added later, removal, key search, cycles and
 * drag-and-drop mime data.
 */
#include "TNodeTreeModel.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class tst_TNodeTreeModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void treeFollowsParents();
    void appendAssignsAndRefusesIds_data();
    void appendAssignsAndRefusesIds();
    void lateParentAdoptsChildren();
    void removeMovesChildrenToTop();
    void findKeyIsExactAndFirst();
    void cycleStaysVisible();
    void dragCarriesUniqueIds();

private:
    static TNodeRow Row(int id, const QString& name, int parent = 0, const QString& key = QString());
    QStringList Names(const QModelIndex& parent = QModelIndex()) const;

    std::unique_ptr<TNodeTreeModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

// Keyfield falls back to the name when no key is given, so FindKey searches names unless a test
// sets a key.
TNodeRow tst_TNodeTreeModel::Row(int id, const QString& name, int parent, const QString& key)
{
    TNodeRow row;
    row.UniqueID = id;
    row.NodeName = name;
    row.NodeParent = parent;
    row.Keyfield = key.isEmpty() ? name : key;
    return row;
}

// Lists the column-0 display text of the direct children of parent, or of the top level by
// default.
QStringList tst_TNodeTreeModel::Names(const QModelIndex& parent) const
{
    QStringList names;
    for (int row = 0; row < m_model->rowCount(parent); ++row)
        names << m_model->index(row, 0, parent).data().toString();
    return names;
}

void tst_TNodeTreeModel::init()
{
    m_model = std::make_unique<TNodeTreeModel>();
    m_tester = std::make_unique<QAbstractItemModelTester>(m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void tst_TNodeTreeModel::cleanup()
{
    // The tester watches the model, so it is destroyed first and never outlives it.
    m_tester.reset();
    m_model.reset();
}

void tst_TNodeTreeModel::treeFollowsParents()
{
    m_model->Append(Row(1, u"Home"_s));
    m_model->Append(Row(2, u"Parameters"_s));
    m_model->Append(Row(3, u"Grades"_s, 2));
    m_model->Append(Row(4, u"Years"_s, 2));
    m_model->Append(Row(5, u"Audit"_s));
    // Rows with parent 0 are top level, in the order they were appended; children appear only
    // under their parent.
    QCOMPARE(Names(), (QStringList{u"Home"_s, u"Parameters"_s, u"Audit"_s}));
    const QModelIndex parameters = m_model->IndexOf(2);
    QCOMPARE(Names(parameters), (QStringList{u"Grades"_s, u"Years"_s}));
    QCOMPARE(m_model->parent(m_model->IndexOf(4)), parameters);
    // UniqueIdOf and UniqueIDRole both give the row's id, and an unknown id gives an invalid
    // index.
    QCOMPARE(TNodeTreeModel::UniqueIdOf(m_model->IndexOf(4)), 4);
    QCOMPARE(m_model->IndexOf(4).data(TNodeTreeModel::UniqueIDRole).toInt(), 4);
    QVERIFY(!m_model->IndexOf(99).isValid());
}

void tst_TNodeTreeModel::appendAssignsAndRefusesIds_data()
{
    QTest::addColumn<int>("uniqueId");
    QTest::addColumn<int>("result");
    QTest::newRow("free id") << 10 << 10;
    // -1 asks Append for the next number: with ids 1 and 3 taken it returns 4, not the unused 2.
    QTest::newRow("-1 takes the next number") << -1 << 4;
    QTest::newRow("used id refused") << 3 << 0;
    QTest::newRow("zero refused") << 0 << 0;
    QTest::newRow("negative refused") << -5 << 0;
}

void tst_TNodeTreeModel::appendAssignsAndRefusesIds()
{
    QFETCH(int, uniqueId);
    QFETCH(int, result);
    m_model->Append(Row(1, u"A"_s));
    m_model->Append(Row(3, u"B"_s));
    QCOMPARE(m_model->Append(Row(uniqueId, u"C"_s)), result);
    // A refused append returns 0 and adds nothing.
    QCOMPARE(m_model->NodeCount(), result == 0 ? 2 : 3);
}

void tst_TNodeTreeModel::lateParentAdoptsChildren()
{
    // Parent 9 does not exist yet, so the child is shown at the top level.
    m_model->Append(Row(5, u"Child"_s, 9));
    QCOMPARE(Names(), QStringList{u"Child"_s});
    // Appending node 9 moves the waiting child under it.
    m_model->Append(Row(9, u"Parent"_s));
    QCOMPARE(Names(), QStringList{u"Parent"_s});
    QCOMPARE(Names(m_model->IndexOf(9)), QStringList{u"Child"_s});
}

void tst_TNodeTreeModel::removeMovesChildrenToTop()
{
    m_model->Append(Row(1, u"Parent"_s));
    m_model->Append(Row(2, u"Child"_s, 1));
    m_model->Append(Row(3, u"Other"_s));
    // Removing the parent moves its child to the top level, ahead of Other.
    m_model->Remove(1);
    QCOMPARE(Names(), (QStringList{u"Child"_s, u"Other"_s}));
    QCOMPARE(m_model->NodeCount(), 2);
    // TableRowOf gives the position in the flat table, which closes up: id 3 moves from row 2 to
    // row 1.
    QCOMPARE(m_model->TableRowOf(3), 1);
    // Removing an unknown id changes nothing.
    m_model->Remove(42);
    QCOMPARE(m_model->NodeCount(), 2);
}

void tst_TNodeTreeModel::findKeyIsExactAndFirst()
{
    m_model->Append(Row(1, u"Grades"_s));
    m_model->Append(Row(2, u"Grades"_s, 1));
    m_model->Append(Row(3, u"Copy"_s, 0, u"Grades"_s));
    // FindKey searches the flat table from the given row for an exact, case-sensitive key match:
    // from 0 it finds row 0, and from 1 it finds the child at row 1; a lower-case key or a start
    // past the end gives -1.
    QCOMPARE(m_model->FindKey(u"Grades"_s, 0), 0);
    QCOMPARE(m_model->FindKey(u"Grades"_s, 1), 1);
    QCOMPARE(m_model->FindKey(u"grades"_s, 0), -1);
    QCOMPARE(m_model->FindKey(u"Grades"_s, 7), -1);
}

void tst_TNodeTreeModel::cycleStaysVisible()
{
    // A and B name each other as parent, so neither reaches the top through a parent; both must
    // still be shown at the top level rather than dropped.
    m_model->Append(Row(1, u"A"_s, 2));
    m_model->Append(Row(2, u"B"_s, 1));
    QCOMPARE(m_model->rowCount(), 2);
}

void tst_TNodeTreeModel::dragCarriesUniqueIds()
{
    m_model->Append(Row(1, u"A"_s));
    m_model->Append(Row(2, u"B"_s));
    QVERIFY(m_model->flags(m_model->IndexOf(2)).testFlag(Qt::ItemIsDragEnabled));
    // mimeData keeps the order of the indexes it is given, not their row order.
    std::unique_ptr<QMimeData> data(m_model->mimeData({m_model->IndexOf(2), m_model->IndexOf(1)}));
    QCOMPARE(TNodeTreeModel::UniqueIdsOf(data.get()), (QList<int>{2, 1}));
    QMimeData other;
    // Mime data that holds only text yields no ids, even when the text is a number.
    other.setText(u"2"_s);
    QVERIFY(TNodeTreeModel::UniqueIdsOf(&other).isEmpty());
}

QTEST_GUILESS_MAIN(tst_TNodeTreeModel)
#include "tst_TNodeTreeModel.moc"
