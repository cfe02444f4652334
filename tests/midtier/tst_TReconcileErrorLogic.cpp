/*
 * Tests TReconcileErrorLogic, the model and state behind the update-error dialog, over one refused
 * row of a four-field dataset. Fixture builds the dataset and a TReconcileError whose old, new and
 * conflicting values depend on the update kind and the conflict flag. Each test wraps that error
 * in a logic object, sets its action and filters, and reads the model back through grid or
 * actionTexts. Values typed into the model reach the error only through applyCorrections.
 * dialogAnswers runs the whole dialog through ShowUpdateErrorDialog, with scripted answers
 * standing in for the user.
 */
#include "ShowUpdateErrorDialog.h"
#include "TClientDataSet.h"
#include "TField.h"
#include "TReconcileError.h"
#include "TReconcileErrorLogic.h"
#include "TReconcileFieldModel.h"
#include "TScriptedDialogs.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
using Value = std::optional<QVariant>;
const QString kUnchanged = u"<Unchanged>"_s;

// A dataset with ID, NAME, AMOUNT and PHOTO (blob), and a refused row over its fields.
struct Fixture {
    // Declared before error, so the dataset is built first and destroyed last, and outlives the
    // error that points at its fields.
    TClientDataSet ds;
    std::unique_ptr<TReconcileError> error;

    Fixture(TUpdateKind kind, bool conflict)
    {
        // The object name becomes part of the caption that layoutPerUpdateKind checks.
        ds.setObjectName(u"cDS_Grades_Detail"_s);
        ds.FieldDefs().Add(u"ID"_s, ftInteger);
        ds.FieldDefs().Add(u"NAME"_s, ftString, 20);
        ds.FieldDefs().Add(u"AMOUNT"_s, ftFloat);
        ds.FieldDefs().Add(u"PHOTO"_s, ftBlob);
        ds.CreateDataSet();
        // Only NAME gets a display label. The expected first-column texts show the label (Name)
        // for it and the bare field name for the other fields.
        ds.FieldByName(u"NAME"_s)->setDisplayLabel(u"Name"_s);
        error = std::make_unique<TReconcileError>(&ds, kind, u"Record changed by another user"_s);
        const bool hasOld = kind != ukInsert;
        const bool hasNew = kind != ukDelete;
        // An empty Value means the error holds no value for that side. That is how an insert has
        // no old values and a delete has no new ones. Value(QVariant()) is different: it is an
        // assigned null.
        auto old = [hasOld](const QVariant& v) { return hasOld ? Value(v) : Value(); };
        auto fresh = [hasNew](const QVariant& v) { return hasNew ? Value(v) : Value(); };
        // ID gets a new value only for an insert, so in a modify or delete it counts as unchanged
        // and drops out of the changed-only filter. It never gets a conflicting value.
        error->addField(ds.FieldByName(u"ID"_s), old(7), kind == ukInsert ? Value(7) : Value(), Value());
        error->addField(ds.FieldByName(u"NAME"_s), old(u"Old"_s), fresh(u"New"_s),
                        conflict ? Value(u"Server"_s) : Value());
        // AMOUNT's old value is an assigned null, which the Original Value column shows as empty
        // text. Its conflicting 5.0 is shown as 5.
        error->addField(ds.FieldByName(u"AMOUNT"_s), old(QVariant()), Value(), conflict ? Value(5.0) : Value());
        // PHOTO holds bytes, so its cells read (Binary). It has a new value but no conflicting
        // one, which puts it in the changed-only list but not the conflicting-only one.
        error->addField(ds.FieldByName(u"PHOTO"_s), old(QByteArray("a")), fresh(QByteArray("b")), Value());
    }
};

// Renders the model's display role as one string per row, with cells joined by " | ". A null cell
// therefore leaves an empty slot at the end, as in the AMOUNT rows.
QStringList grid(const TReconcileErrorLogic& logic)
{
    QStringList rows;
    const QAbstractItemModel* model = logic.model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        rows << cells.join(u" | "_s);
    }
    return rows;
}

// Maps each offered action to its button text, in the order actions() returns them.
QStringList actionTexts(const TReconcileErrorLogic& logic)
{
    QStringList texts;
    for (TReconcileAction action : logic.actions())
        texts << TReconcileErrorLogic::actionText(action);
    return texts;
}
}

class tst_TReconcileErrorLogic : public QObject
{
    Q_OBJECT

private slots:
    void layoutPerUpdateKind_data();
    void layoutPerUpdateKind();
    void cellsPerAction_data();
    void cellsPerAction();
    void filters_data();
    void filters();
    void valueTexts_data();
    void valueTexts();
    void correctionsAreKeptAndWrittenOnlyOnApply();
    void dialogAnswers_data();
    void dialogAnswers();
};

// The second column names the side the client sent (Modified or Inserted), or the original for a
// delete. A conflict adds a Conflicting Value column and the Refresh and Merge actions. Only a
// delete disables the changed-only filter.
void tst_TReconcileErrorLogic::layoutPerUpdateKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("conflict");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("conflictingEnabled");
    QTest::addColumn<bool>("changedEnabled");
    const QStringList three = {u"Skip"_s, u"Cancel"_s, u"Correct"_s};
    const QStringList five = three + QStringList{u"Refresh"_s, u"Merge"_s};
    QTest::newRow("modify") << int(ukModify) << false
                            << QStringList{u"Field Name"_s, u"Modified Value"_s, u"Original Value"_s} << three
                            << false << true;
    QTest::newRow("modify, conflict")
        << int(ukModify) << true
        << QStringList{u"Field Name"_s, u"Modified Value"_s, u"Conflicting Value"_s, u"Original Value"_s} << five
        << true << true;
    QTest::newRow("insert") << int(ukInsert) << false << QStringList{u"Field Name"_s, u"Inserted Value"_s} << three
                            << false << true;
    QTest::newRow("insert, conflict")
        << int(ukInsert) << true << QStringList{u"Field Name"_s, u"Inserted Value"_s, u"Conflicting Value"_s} << five
        << true << true;
    QTest::newRow("delete") << int(ukDelete) << false << QStringList{u"Field Name"_s, u"Original Value"_s} << three
                            << false << false;
    QTest::newRow("delete, conflict")
        << int(ukDelete) << true << QStringList{u"Field Name"_s, u"Original Value"_s, u"Conflicting Value"_s} << five
        << true << false;
}

void tst_TReconcileErrorLogic::layoutPerUpdateKind()
{
    QFETCH(int, kind);
    QFETCH(bool, conflict);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, actions);
    QFETCH(bool, conflictingEnabled);
    QFETCH(bool, changedEnabled);
    Fixture fixture(TUpdateKind(kind), conflict);
    TReconcileErrorLogic logic(*fixture.error);
    // The tester checks the model's structure for as long as it lives and reports failures through
    // QtTest.
    QAbstractItemModelTester tester(logic.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(logic.caption(), u"Update Error - cDS_Grades_Detail"_s);
    QCOMPARE(logic.errorText(), u"Record changed by another user"_s);
    QCOMPARE(logic.columnTitles(), columns);
    QCOMPARE(logic.model()->headerData(1, Qt::Horizontal).toString(), columns[1]);
    QCOMPARE(actionTexts(logic), actions);
    // Skip is the starting action. With a conflict, the conflicting-only filter starts enabled and
    // switched on; without one it is both off and disabled.
    QCOMPARE(logic.selectedAction(), raSkip);
    QCOMPARE(logic.conflictingOnlyEnabled(), conflictingEnabled);
    QCOMPARE(logic.conflictingOnly(), conflictingEnabled);
    QCOMPARE(logic.changedOnlyEnabled(), changedEnabled);
    QVERIFY(!logic.changedOnly());
}

// Columns run Field Name, Modified, Conflicting, Original. Cancel shows <Unchanged> in the
// modified column. Refresh puts the conflicting value into the original column where there is one,
// so Name reads Server | Server and AMOUNT 5 | 5, while ID and PHOTO keep their originals. Merge
// does the same but keeps the modified values. Correct shows what Skip shows.
void tst_TReconcileErrorLogic::cellsPerAction_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("skip") << int(raSkip)
                          << QStringList{u"ID | <Unchanged> | <Unchanged> | 7"_s, u"Name | New | Server | Old"_s,
                                         u"AMOUNT | <Unchanged> | 5 | "_s, u"PHOTO | (Binary) | <Unchanged> | (Binary)"_s};
    QTest::newRow("cancel") << int(raCancel)
                            << QStringList{u"ID | <Unchanged> | <Unchanged> | 7"_s, u"Name | <Unchanged> | Server | Old"_s,
                                           u"AMOUNT | <Unchanged> | 5 | "_s,
                                           u"PHOTO | <Unchanged> | <Unchanged> | (Binary)"_s};
    QTest::newRow("refresh") << int(raRefresh)
                             << QStringList{u"ID | <Unchanged> | <Unchanged> | 7"_s,
                                            u"Name | <Unchanged> | Server | Server"_s, u"AMOUNT | <Unchanged> | 5 | 5"_s,
                                            u"PHOTO | <Unchanged> | <Unchanged> | (Binary)"_s};
    QTest::newRow("merge") << int(raMerge)
                           << QStringList{u"ID | <Unchanged> | <Unchanged> | 7"_s, u"Name | New | Server | Server"_s,
                                          u"AMOUNT | <Unchanged> | 5 | 5"_s, u"PHOTO | (Binary) | <Unchanged> | (Binary)"_s};
    QTest::newRow("correct") << int(raCorrect)
                             << QStringList{u"ID | <Unchanged> | <Unchanged> | 7"_s, u"Name | New | Server | Old"_s,
                                            u"AMOUNT | <Unchanged> | 5 | "_s,
                                            u"PHOTO | (Binary) | <Unchanged> | (Binary)"_s};
}

void tst_TReconcileErrorLogic::cellsPerAction()
{
    QFETCH(int, action);
    QFETCH(QStringList, rows);
    Fixture fixture(ukModify, true);
    TReconcileErrorLogic logic(*fixture.error);
    // The fixture has a conflict, so the conflicting-only filter starts on. Switching it off lets
    // the grid list all four fields.
    logic.setConflictingOnly(false);
    logic.setSelectedAction(TReconcileAction(action));
    QCOMPARE(grid(logic), rows);
    // Only the new-value cell is editable, and only under Correct. The original column stays
    // read-only under every action.
    const QModelIndex newValue = logic.model()->index(1, 1);
    QCOMPARE(bool(logic.model()->flags(newValue) & Qt::ItemIsEditable), action == raCorrect);
    QVERIFY(!(logic.model()->flags(logic.model()->index(1, 3)) & Qt::ItemIsEditable));
}

// For a modify with a conflict, Name and AMOUNT have conflicting values and Name and PHOTO have
// new ones, so both filters together leave only Name. A delete has no new values, so changed-only
// has no effect there.
void tst_TReconcileErrorLogic::filters_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("conflictingOnly");
    QTest::addColumn<bool>("changedOnly");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("conflicting only") << int(ukModify) << true << false << QStringList{u"Name"_s, u"AMOUNT"_s};
    QTest::newRow("no filter") << int(ukModify) << false << false
                               << QStringList{u"ID"_s, u"Name"_s, u"AMOUNT"_s, u"PHOTO"_s};
    QTest::newRow("changed only") << int(ukModify) << false << true << QStringList{u"Name"_s, u"PHOTO"_s};
    QTest::newRow("both") << int(ukModify) << true << true << QStringList{u"Name"_s};
    QTest::newRow("delete ignores changed only") << int(ukDelete) << false << true
                                                 << QStringList{u"ID"_s, u"Name"_s, u"AMOUNT"_s, u"PHOTO"_s};
    QTest::newRow("nothing left") << int(ukDelete) << true << false << QStringList{u"Name"_s, u"AMOUNT"_s};
}

void tst_TReconcileErrorLogic::filters()
{
    QFETCH(int, kind);
    QFETCH(bool, conflictingOnly);
    QFETCH(bool, changedOnly);
    QFETCH(QStringList, names);
    Fixture fixture(TUpdateKind(kind), true);
    TReconcileErrorLogic logic(*fixture.error);
    QAbstractItemModelTester tester(logic.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    logic.setConflictingOnly(conflictingOnly);
    logic.setChangedOnly(changedOnly);
    QStringList shown;
    for (int r = 0; r < logic.model()->rowCount(); ++r)
        shown << logic.model()->index(r, 0).data().toString();
    QCOMPARE(shown, names);
}

// An absent value reads <Unchanged> and an assigned null reads as empty text. Binary types give
// (Binary) even for a null. A memo counts as text, while a formatted memo counts as binary.
void tst_TReconcileErrorLogic::valueTexts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("assigned");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("unassigned") << int(ftString) << false << QVariant() << u"<Unchanged>"_s;
    QTest::newRow("null") << int(ftString) << true << QVariant() << QString();
    QTest::newRow("text") << int(ftString) << true << QVariant(u"abc"_s) << u"abc"_s;
    QTest::newRow("memo is text") << int(ftMemo) << true << QVariant(u"long"_s) << u"long"_s;
    QTest::newRow("formatted memo is binary") << int(ftFmtMemo) << true << QVariant(u"long"_s) << u"(Binary)"_s;
    QTest::newRow("graphic") << int(ftGraphic) << true << QVariant(QByteArray("x")) << u"(Binary)"_s;
    QTest::newRow("bytes, null") << int(ftVarBytes) << true << QVariant() << u"(Binary)"_s;
    QTest::newRow("date") << int(ftDate) << true << QVariant(45322.0) << u"31/01/2024"_s;
    QTest::newRow("boolean") << int(ftBoolean) << true << QVariant(true) << u"True"_s;
}

void tst_TReconcileErrorLogic::valueTexts()
{
    QFETCH(int, type);
    QFETCH(bool, assigned);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    TClientDataSet ds;
    ds.FieldDefs().Add(u"F"_s, TFieldType(type), 10);
    ds.CreateDataSet();
    QCOMPARE(TReconcileErrorLogic::valueText(assigned ? Value(value) : Value(), ds.FieldByName(u"F"_s)), text);
}

void tst_TReconcileErrorLogic::correctionsAreKeptAndWrittenOnlyOnApply()
{
    Fixture fixture(ukModify, true);
    TReconcileErrorLogic logic(*fixture.error);
    QAbstractItemModel* model = logic.model();
    // Editing is refused under the starting Skip action. Row 0 is Name because the
    // conflicting-only filter starts on and hides ID.
    QVERIFY(!model->setData(model->index(0, 1), u"X"_s));
    logic.setSelectedAction(raCorrect);
    QVERIFY(model->setData(model->index(0, 1), u"Typed"_s));
    QCOMPARE(model->index(0, 1).data().toString(), u"Typed"_s);
    logic.setConflictingOnly(false);
    // With the filters changed, the rows are Name and PHOTO, so row 0 is still Name and still
    // shows the typed text. A correction therefore belongs to the field, not to the row position.
    logic.setChangedOnly(true);
    QCOMPARE(model->index(0, 1).data().toString(), u"Typed"_s);
    // Leaving Correct shows the sent value again without discarding the typed one, which comes
    // back when Correct is selected again.
    logic.setSelectedAction(raSkip);
    QCOMPARE(model->index(0, 1).data().toString(), u"New"_s);
    logic.setSelectedAction(raCorrect);
    QCOMPARE(model->index(0, 1).data().toString(), u"Typed"_s);
    // Nothing reaches the error until applyCorrections. After it, only field 1 (NAME) is marked
    // corrected and holds the typed text, while ID, never edited, stays uncorrected. The error is
    // indexed by field order, not by model row.
    QVERIFY(!fixture.error->IsCorrected(1));
    logic.applyCorrections();
    QVERIFY(fixture.error->IsCorrected(1));
    QCOMPARE(fixture.error->NewValue(1)->toString(), u"Typed"_s);
    QVERIFY(!fixture.error->IsCorrected(0));
}

// formResult is what the scripted form returns. A result of 1 passes the chosen action through; 0
// gives raAbort whatever was chosen.
void tst_TReconcileErrorLogic::dialogAnswers_data()
{
    QTest::addColumn<int>("formResult");
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("expected");
    QTest::newRow("OK with Cancel chosen") << 1 << int(raCancel) << int(raCancel);
    QTest::newRow("OK with Skip") << 1 << int(raSkip) << int(raSkip);
    QTest::newRow("OK with Merge") << 1 << int(raMerge) << int(raMerge);
    QTest::newRow("Cancel button") << 0 << int(raCorrect) << int(raAbort);
    QTest::newRow("OK with Correct") << 1 << int(raCorrect) << int(raCorrect);
}

void tst_TReconcileErrorLogic::dialogAnswers()
{
    QFETCH(int, formResult);
    QFETCH(int, choice);
    QFETCH(int, expected);
    TScriptedDialogs dialogs;
    // The script receives the form object, which is the logic. It picks the action, turns the
    // filter off so that row 2 is AMOUNT, and types 12.5 there. setData is refused unless Correct
    // was picked.
    dialogs.EnqueueForm(formResult, [choice](QObject* form) {
        auto* logic = qobject_cast<TReconcileErrorLogic*>(form);
        QVERIFY(logic);
        logic->setSelectedAction(TReconcileAction(choice));
        logic->setConflictingOnly(false);
        logic->model()->setData(logic->model()->index(2, 1), u"12.5"_s);
    });
    Fixture fixture(ukModify, true);
    QCOMPARE(int(ShowUpdateErrorDialog(*fixture.error)), expected);
    // The scripted dialogs record each form shown; this one must be a form named
    // TMyReconcileErrorForm.
    QCOMPARE(dialogs.Last().kind, TDialogKind::Form);
    QCOMPARE(dialogs.Last().text, u"TMyReconcileErrorForm"_s);
    // The typed AMOUNT reaches the error only when the dialog ends with Correct. The Cancel button
    // with Correct chosen still yields raAbort and writes nothing.
    QCOMPARE(fixture.error->IsCorrected(2), expected == raCorrect);
    if (expected == raCorrect)
        QCOMPARE(fixture.error->NewValue(2)->toDouble(), 12.5);
}

QTEST_GUILESS_MAIN(tst_TReconcileErrorLogic)
#include "tst_TReconcileErrorLogic.moc"
