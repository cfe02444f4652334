/*
 * Checks TDBLookupComboBox, which lists descriptions from one dataset and shows and writes a key
 * field of another. SetListSource names the list dataset with its key and text fields, and
 * SetDataField names the row dataset and its field. The box follows the current row and changes to
 * its field, writes a chosen key into the row, clears it on Delete only when asked, reloads when
 * the list dataset reopens, and writes nothing once unbound.
 */
#include "TDBLookupComboBox.h"

#include "TClientDataSet.h"
#include "TField.h"
#include "TFieldDefs.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_TDBLookupComboBox : public QObject
{
    Q_OBJECT

private:
    // Codes 1 Morning, 2 Afternoon; rows 10 (code 2) and 11 (no code).
    struct TData {
        TClientDataSet list;
        TClientDataSet rows;
        TDBLookupComboBox box;

        TData()
        {
            list.FieldDefs().Add(u"PRD_CODE"_s, ftInteger);
            list.FieldDefs().Add(u"PRD_DESC"_s, ftString, 40);
            list.CreateDataSet();
            list.AppendRecord({1, u"Morning"_s});
            list.AppendRecord({2, u"Afternoon"_s});
            rows.FieldDefs().Add(u"TRANS_HID"_s, ftInteger);
            rows.FieldDefs().Add(u"PRD_CODE"_s, ftInteger);
            rows.CreateDataSet();
            rows.AppendRecord({10, 2});
            rows.AppendRecord({11, QVariant()});
            // The row dataset is positioned on row 10 before binding, so the box starts on the
            // Afternoon key.
            rows.First();
            box.SetListSource(&list, u"PRD_CODE"_s, u"PRD_DESC"_s);
            box.SetDataField(&rows, u"PRD_CODE"_s);
        }
        TField* Code() const { return rows.FieldByName(u"PRD_CODE"_s); }
    };

private slots:
    void showsTheTextOfTheRowsKey()
    {
        TData data;
        QCOMPARE(data.box.count(), 2);
        QCOMPARE(data.box.currentText(), u"Afternoon"_s);
        QCOMPARE(data.box.Key().toInt(), 2);
        data.rows.Next();
        // Row 11 has a null code, which leaves the box with no current entry and an invalid Key.
        QCOMPARE(data.box.currentIndex(), -1);
        QVERIFY(!data.box.Key().isValid());
        data.rows.First();
        QCOMPARE(data.box.currentText(), u"Afternoon"_s);
    }

    void choosingWritesTheKeyIntoABrowsingRow()
    {
        TData data;
        QSignalSpy changed(&data.box, &TDBLookupComboBox::KeyChanged);
        data.box.setFocus();
        // Up from Afternoon, at index 1, chooses Morning. The box puts the browsing row into edit,
        // writes 1, and emits KeyChanged once.
        QTest::keyClick(&data.box, Qt::Key_Up);
        QCOMPARE(data.rows.State(), dsEdit);
        QCOMPARE(data.Code()->AsInteger(), 1);
        QCOMPARE(changed.size(), 1);
    }

    void changesOfTheRowAreShown()
    {
        TData data;
        data.rows.Edit();
        data.Code()->setValue(1);
        QCOMPARE(data.box.currentText(), u"Morning"_s);
    }

    void deleteClearsOnlyWhenAsked()
    {
        TData data;
        // Without setClearOnDelete, Delete leaves the row's code at 2.
        QTest::keyClick(&data.box, Qt::Key_Delete);
        QCOMPARE(data.Code()->AsInteger(), 2);
        data.box.setClearOnDelete(true);
        QTest::keyClick(&data.box, Qt::Key_Delete);
        QVERIFY(data.Code()->IsNull());
        QCOMPARE(data.box.currentIndex(), -1);
    }

    void listReopenedIsReloaded()
    {
        TData data;
        data.list.Close();
        QCOMPARE(data.box.count(), 0);
        // Recreating the list with the single row 2 "Late" reloads the box, and the current row's
        // code 2 now shows as Late.
        data.list.CreateDataSet();
        data.list.AppendRecord({2, u"Late"_s});
        QCOMPARE(data.box.count(), 1);
        QCOMPARE(data.box.currentText(), u"Late"_s);
    }

    void unboundBoxWritesNothing()
    {
        TData data;
        // Unbinding clears the current entry. The key press that follows leaves the rows in browse
        // with code 2.
        data.box.SetDataField(nullptr, QString());
        QCOMPARE(data.box.currentIndex(), -1);
        QTest::keyClick(&data.box, Qt::Key_Down);
        QCOMPARE(data.rows.State(), dsBrowse);
        QCOMPARE(data.Code()->AsInteger(), 2);
    }
};

QTEST_MAIN(tst_TDBLookupComboBox)
#include "tst_TDBLookupComboBox.moc"
