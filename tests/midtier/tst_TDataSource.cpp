/*
 * Exercises TDataSource as a Qt item model over a TClientDataSet. Each test fills a data set with
 * three absence rows through fillAbsences and attaches a TDataSource with setDataSet. It then
 * drives either the data set or the model and checks the other side. The checks cover columns
 * built from visible fields and display labels, cell edits that post through the data set, appends
 * and deletes arriving as row signals rather than resets, current-row tracking, editability flags,
 * edit-role values, and refused values raising editFailed plus a warning dialog.
 */
#include "TClientDataSet.h"
#include "TDataSource.h"
#include "TField.h"
#include "TScriptedDialogs.h"
#include "TStringField.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Absences: TRANS_HID, TRANS_CODE, START_DATE, DURATION and the calculated LABEL.
void fillAbsences(TClientDataSet& ds)
{
    ds.setObjectName(u"cDS_TRANSACT_List"_s);
    ds.FieldDefs().Clear();
    ds.FieldDefs().Add(u"TRANS_HID"_s, ftInteger, 0, true);
    ds.FieldDefs().Add(u"TRANS_CODE"_s, ftString, 4);
    ds.FieldDefs().Add(u"START_DATE"_s, ftDate);
    ds.FieldDefs().Add(u"DURATION"_s, ftFloat);
    // Values follow FieldDefs order. The tests below expect the first two START_DATE numbers back
    // as 31 Jan 2024 and 1 Feb 2024.
    ds.setData(TDataPacket{ds.FieldDefs().descs(),
                           {{qlonglong(1), u"AL"_s, 45322.0, 1.0},
                            {qlonglong(2), u"SL"_s, 45323.0, 2.0},
                            {qlonglong(3), u"AL"_s, 45330.0, 0.5}}});
}
}

class tst_TDataSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void modelStaysConsistentThroughDataSetWork();
    void columnsAreVisibleFieldsWithLabels();
    void editingACellPostsThroughTheDataSet();
    void appendAndDeleteAreRowSignals();
    void followsTheCursor();
    void onlyDataFieldsAreEditable();
    void editRoleGivesDates();
    void refusedValueIsShownAndKept();
};

void tst_TDataSource::initTestCase()
{
    // Test mode sends standard-path lookups to test-only locations, so nothing written during the
    // run lands in the user's real directories.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_TDataSource::modelStaysConsistentThroughDataSetWork()
{
    TClientDataSet ds;
    TDataSource source;
    // The tester is attached before setDataSet, so it checks every signal from attaching, filling
    // and all later operations. QtTest reporting turns any model inconsistency into a test
    // failure.
    QAbstractItemModelTester tester(&source, QAbstractItemModelTester::FailureReportingMode::QtTest);
    source.setDataSet(&ds);
    fillAbsences(ds);
    ds.Append();
    ds.FieldByName(u"TRANS_HID"_s)->setAsInteger(4);
    ds.Post();
    // An insert that is cancelled makes a row appear and then vanish again.
    ds.Insert();
    ds.Cancel();
    ds.setIndexFieldNames(u"DURATION"_s);
    ds.First();
    ds.Edit();
    ds.FieldByName(u"DURATION"_s)->setAsFloat(9);
    ds.Post();
    // The filter keeps only 'AL' rows, and the edit below changes the very field the filter tests.
    ds.setFilter(u"TRANS_CODE = 'AL'"_s);
    ds.setFiltered(true);
    ds.Edit();
    ds.FieldByName(u"TRANS_CODE"_s)->setAsString(u"SL"_s);
    ds.Post();
    // The append, post and delete run while controls are disabled, so the model must stay
    // consistent across the whole batch once EnableControls is called.
    ds.DisableControls();
    ds.Append();
    ds.FieldByName(u"TRANS_HID"_s)->setAsInteger(5);
    ds.Post();
    ds.Delete();
    ds.EnableControls();
    ds.setFiltered(false);
    ds.Delete();
    // CancelUpdates comes after all the changes above, one more bulk change the model has to
    // follow.
    ds.CancelUpdates();
    ds.FieldByName(u"DURATION"_s)->setVisible(false);
    // Four data fields minus the hidden DURATION give 3 columns.
    QCOMPARE(source.columnCount(), 3);
    // Closing must empty the model, and reopening through fillAbsences must bring the three rows
    // back.
    ds.Close();
    QCOMPARE(source.rowCount(), 0);
    fillAbsences(ds);
    QCOMPARE(source.rowCount(), 3);
}

void tst_TDataSource::columnsAreVisibleFieldsWithLabels()
{
    TClientDataSet ds;
    // The calculated LABEL field is created before fillAbsences. OnCalcFields then fills it from
    // TRANS_CODE plus '!', so row 2 reads "AL!".
    auto* label = new TStringField(&ds);
    label->setFieldName(u"LABEL"_s);
    label->setFieldKind(fkCalculated);
    label->setDisplayLabel(u"Label"_s);
    label->setDataSet(&ds);
    ds.OnCalcFields = [](TClientDataSet* d) {
        d->FieldByName(u"LABEL"_s)->setAsString(d->FieldByName(u"TRANS_CODE"_s)->AsString() + u'!');
    };
    fillAbsences(ds);
    ds.FieldByName(u"TRANS_HID"_s)->setVisible(false);
    ds.FieldByName(u"TRANS_CODE"_s)->setDisplayLabel(u"Absence"_s);
    TDataSource source;
    source.setDataSet(&ds);
    // Five fields minus the hidden TRANS_HID give 4 columns. Headers use the display label where
    // one is set, otherwise the field name.
    QCOMPARE(source.columnCount(), 4);
    QStringList headers;
    for (int c = 0; c < source.columnCount(); ++c)
        headers << source.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({u"Absence"_s, u"START_DATE"_s, u"DURATION"_s, u"Label"_s}));
    // Column 0 is TRANS_CODE because TRANS_HID is hidden, so row 1 is the second record, "SL".
    QCOMPARE(source.data(source.index(1, 0)).toString(), u"SL"_s);
    QCOMPARE(source.data(source.index(1, 1)).toString(), u"01/02/2024"_s);
    QCOMPARE(source.data(source.index(2, 3)).toString(), u"AL!"_s);
    // The lookup uses a lower-case name and counts only visible columns, so DURATION is column 2.
    QCOMPARE(source.columnOf(u"duration"_s), 2);
}

void tst_TDataSource::editingACellPostsThroughTheDataSet()
{
    TClientDataSet ds;
    fillAbsences(ds);
    TDataSource source;
    source.setDataSet(&ds);
    QSignalSpy changed(&source, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&source, &QAbstractItemModel::modelReset);
    // Index (2,3) is the third record's DURATION. With the default auto-post, the cursor moves to
    // RecNo 3 (1-based), the edit is posted, and the set is back in dsBrowse with one logged
    // change.
    QVERIFY(source.setData(source.index(2, 3), 1.5));
    QCOMPARE(ds.RecNo(), 3);
    QCOMPARE(ds.State(), dsBrowse);
    QCOMPARE(ds.ChangeCount(), 1);
    QCOMPARE(ds.FieldByName(u"DURATION"_s)->AsFloat(), 1.5);
    QVERIFY(!changed.isEmpty());
    for (const QList<QVariant>& signal : changed)
        QCOMPARE(signal.at(0).toModelIndex().row(), 2);
    QCOMPARE(reset.size(), 0);

    // With auto-post off, the record stays in dsEdit, yet the model already shows the pending
    // date.
    source.setAutoPost(false);
    QVERIFY(source.setData(source.index(0, 2), QDate(2024, 3, 1)));
    QCOMPARE(ds.State(), dsEdit);
    QCOMPARE(source.data(source.index(0, 2)).toString(), u"01/03/2024"_s);
}

void tst_TDataSource::appendAndDeleteAreRowSignals()
{
    TClientDataSet ds;
    fillAbsences(ds);
    TDataSource source;
    source.setDataSet(&ds);
    QSignalSpy inserted(&source, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&source, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&source, &QAbstractItemModel::modelReset);
    // Append adds a row after the three existing ones. Signal arguments are (parent, first, last),
    // so first is 3.
    ds.Append();
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.first().at(1).toInt(), 3);
    QCOMPARE(source.rowCount(), 4);
    // Cancel removes the appended row, which is the first rowsRemoved. Deleting the first record
    // is the second, with first = 0.
    ds.Cancel();
    ds.First();
    ds.Delete();
    QCOMPARE(removed.size(), 2);
    QCOMPARE(removed.last().at(1).toInt(), 0);
    QCOMPARE(reset.size(), 0);
}

void tst_TDataSource::followsTheCursor()
{
    TClientDataSet ds;
    fillAbsences(ds);
    TDataSource source;
    source.setDataSet(&ds);
    QSignalSpy current(&source, &TDataSource::currentRowChanged);
    // Next and then Last each emit currentRowChanged, and the last signal reports row 2.
    ds.Next();
    ds.Last();
    QCOMPARE(current.size(), 2);
    QCOMPARE(current.last().at(0).toInt(), 2);
    QCOMPARE(source.currentRow(), 2);
    // Editing a cell in row 0 moves the cursor to that row.
    source.setData(source.index(0, 3), 4.0);
    QCOMPARE(source.currentRow(), 0);
}

void tst_TDataSource::onlyDataFieldsAreEditable()
{
    TClientDataSet ds;
    auto* label = new TStringField(&ds);
    label->setFieldName(u"LABEL"_s);
    label->setFieldKind(fkCalculated);
    label->setDataSet(&ds);
    fillAbsences(ds);
    // Nothing is hidden here, so column 0 is the read-only TRANS_HID and column 4 is the
    // calculated LABEL.
    ds.FieldByName(u"TRANS_HID"_s)->setReadOnly(true);
    TDataSource source;
    source.setDataSet(&ds);
    QVERIFY(!(source.flags(source.index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(source.flags(source.index(0, 1)) & Qt::ItemIsEditable);
    QVERIFY(!(source.flags(source.index(0, 4)) & Qt::ItemIsEditable));
    QVERIFY(!source.setData(source.index(0, 4), u"x"_s));
    // A read-only data set removes editing even from column 1, which the field-level checks
    // allowed.
    ds.setReadOnly(true);
    QVERIFY(!(source.flags(source.index(0, 1)) & Qt::ItemIsEditable));
}

void tst_TDataSource::editRoleGivesDates()
{
    TClientDataSet ds;
    fillAbsences(ds);
    TDataSource source;
    source.setDataSet(&ds);
    // The edit role gives a QDate and a double rather than display text, and the numeric column is
    // right-aligned.
    QCOMPARE(source.data(source.index(0, 2), Qt::EditRole).toDate(), QDate(2024, 1, 31));
    QCOMPARE(source.data(source.index(0, 3), Qt::EditRole).toDouble(), 1.0);
    QCOMPARE(source.data(source.index(0, 3), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
             Qt::AlignRight);
}

void tst_TDataSource::refusedValueIsShownAndKept()
{
    // dialogs records each dialog shown during the test, and Shown and Last read them back.
    TScriptedDialogs dialogs;
    TClientDataSet ds;
    fillAbsences(ds);
    TDataSource source;
    source.setDataSet(&ds);
    QSignalSpy failed(&source, &TDataSource::editFailed);
    // Column 0 is TRANS_HID, an integer field. "seven" is refused: setData returns false, one
    // editFailed is emitted, one warning quotes the value, and the field keeps 2.
    QVERIFY(!source.setData(source.index(1, 0), u"seven"_s));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(dialogs.Shown().size(), 1);
    QCOMPARE(dialogs.Last().kind, TDialogKind::Warning);
    QVERIFY(dialogs.Last().text.contains(u"'seven'"_s));
    QCOMPARE(ds.FieldByName(u"TRANS_HID"_s)->AsInteger(), 2);
}

QTEST_GUILESS_MAIN(tst_TDataSource)
#include "tst_TDataSource.moc"
