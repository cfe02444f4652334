// The absence-type dialog over the main data module, against a real server.
#include "TLVX_frmAbsenceType.h"

#include "TClientDataSet.h"
#include "TDBLookupComboBox.h"
#include "TDM.h"
#include "TDaySerial.h"
#include "TField.h"
#include "TGlobals.h"
#include "TLeaveFixture.h"
#include "TScriptedDialogs.h"
#include "TTestConnection.h"

#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Each test builds the dialog over a fresh data module whose transaction list ends in a
// just-appended row. The server rows are inserted once for the whole case: one employee, two
// absence codes and two periods.
class tst_TLVX_frmAbsenceType : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void listsAreOpenedAndShown();
    void choicesAreWrittenIntoTheAppendedRow();
    void deleteClearsThePeriod();
    void okNeedsAnAbsenceType();
    void currentValuesAreShown();
    void openListsAreRefreshed();
    void cancelRejects();

private:
    void AppendAbsence();
    TDBLookupComboBox* Combo(QDialog& dialog, const QString& name) const;

    // Holds the folder that TGlobals is built on for the whole run.
    QTemporaryDir m_folder;
    std::unique_ptr<TGlobals> m_globals;
    std::unique_ptr<TScriptedDialogs> m_dialogs;
    TTestConnection m_connection;
    std::unique_ptr<TLeaveFixture> m_rows;
    // Recreated in init and destroyed in cleanup, so no dataset state from one test reaches the
    // next.
    std::unique_ptr<TDM> m_dm;
};

void tst_TLVX_frmAbsenceType::initTestCase()
{
    // Test mode points QStandardPaths at test locations instead of the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_folder.isValid());
    m_globals = std::make_unique<TGlobals>(m_folder.path());
    m_dialogs = std::make_unique<TScriptedDialogs>();
    // Every later step needs a running server, so a failed start stops the case and shows the
    // connection's error text.
    QVERIFY2(m_connection.start(), qPrintable(m_connection.errorString()));
    m_connection.logOnAsAdmin();
    m_rows = std::make_unique<TLeaveFixture>(*m_connection.tqmb());
    m_rows->Insert(u"LVX_EMPLOYEE"_s, {{"EMP_HID", 1}, {"SURNAME", u"Murphy"_s}});
    // The descriptions sort in the reverse order of their codes. listsAreOpenedAndShown can
    // therefore tell ordering by description from ordering by code.
    m_rows->Insert(u"LVX_TRANSCOD"_s,
                   {{{"TRANS_CODE", 1}, {"DESCRIPT", u"Study & Exam"_s}, {"DEDUCTABLE", u"N"_s}, {"WORKDAYS", u"T"_s}},
                    {{"TRANS_CODE", 2}, {"DESCRIPT", u"Annual leave"_s}, {"DEDUCTABLE", u"D"_s}, {"WORKDAYS", u"T"_s}}});
    // Codes 1 and 2 let deleteClearsThePeriod preset code 2 and expect "Afternoon" to be shown.
    m_rows->Insert(u"LVX_PERIOD"_s, {{{"PRD_CODE", 1}, {"PRD_DESC", u"Morning"_s}, {"RATIO", 0.5}},
                                     {{"PRD_CODE", 2}, {"PRD_DESC", u"Afternoon"_s}, {"RATIO", 0.5}}});
}

void tst_TLVX_frmAbsenceType::init()
{
    // The module is built after the fixture rows exist, so the lists it opens contain them.
    m_dm = std::make_unique<TDM>(m_connection.tqmb());
    QVERIFY(m_dm->Ready());
}

void tst_TLVX_frmAbsenceType::cleanup()
{
    m_dm.reset();
}

void tst_TLVX_frmAbsenceType::cleanupTestCase()
{
    // The fixture goes before the dialogs and globals. m_connection, which it was built from, is
    // destroyed only with the test object.
    m_rows.reset();
    m_dialogs.reset();
    m_globals.reset();
}

// As the timesheet entry does: the day's absences, then a new row for the day.
void tst_TLVX_frmAbsenceType::AppendAbsence()
{
    // Start and end are the same day, 4 March 2025, so the list holds just that day's absences.
    const double day = TDaySerial::fromDate(QDate(2025, 3, 4));
    m_dm->Get_TRANSACTION_LIST(1, day, day);
    TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    // The appended row gets its TRANS_HID here. choicesAreWrittenIntoTheAppendedRow reads that key
    // to find the stored row later.
    m_dm->NewRecord(absences, u"TRANS_HID"_s, u"LVX_TRANSACT_G_NEW_REC"_s);
    // TRANS_CODE and PRD_CODE are left unset, so the dialog opens with nothing chosen.
    absences->FieldByName(u"EMP_HID"_s)->setValue(1);
    absences->FieldByName(u"TAKEN"_s)->setValue(u"Y"_s);
    absences->FieldByName(u"START_DATE"_s)->setValue(day);
    absences->FieldByName(u"END_DATE"_s)->setValue(day);
}

TDBLookupComboBox* tst_TLVX_frmAbsenceType::Combo(QDialog& dialog, const QString& name) const
{
    // Returns null when no child has that name. The tests dereference the result directly, so the
    // dialog's object names must match.
    return dialog.findChild<TDBLookupComboBox*>(name);
}

void tst_TLVX_frmAbsenceType::listsAreOpenedAndShown()
{
    AppendAbsence();
    // Only constructing the dialog, without showing it, is enough to open the code and period
    // datasets.
    TLVX_frmAbsenceType dialog(m_dm.get());
    QCOMPARE(dialog.windowTitle(), u"Input Type of Absence"_s);
    QVERIFY(m_dm->cDS_TRANSCOD->Active());
    QVERIFY(m_dm->cDS_PERIOD->Active());
    TDBLookupComboBox* type = Combo(dialog, u"cbAbsenceType"_s);
    TDBLookupComboBox* period = Combo(dialog, u"cbPeriod"_s);
    QVERIFY(type && period);
    QCOMPARE(type->toolTip(), u"Absence Code"_s);
    QCOMPARE(period->toolTip(), u"Period"_s);
    // The code list is ordered by description.
    QCOMPARE(type->count(), 2);
    QCOMPARE(type->itemText(0), u"Annual leave"_s);
    QCOMPARE(type->itemText(1), u"Study & Exam"_s);
    QCOMPARE(period->count(), 2);
    // The appended row has no TRANS_CODE, so no item is selected.
    QCOMPARE(type->currentIndex(), -1);
    QCOMPARE(dialog.findChild<QPushButton*>(u"btnOK"_s)->text(), u"&OK"_s);
    QCOMPARE(dialog.findChild<QPushButton*>(u"btnCancel"_s)->text(), u"&Cancel"_s);
}

void tst_TLVX_frmAbsenceType::choicesAreWrittenIntoTheAppendedRow()
{
    AppendAbsence();
    const qint64 key = m_dm->cDS_TRANSACT_List->FieldByName(u"TRANS_HID"_s)->AsLargeInt();
    TLVX_frmAbsenceType dialog(m_dm.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // From no selection, the first Down selects index 0, "Annual leave" (code 2), and the second
    // selects index 1, "Study & Exam" (code 1), hence TRANS_CODE 1 below. One Down on the periods
    // picks the first period, whose code the check below expects to be 1.
    QTest::keyClick(Combo(dialog, u"cbAbsenceType"_s), Qt::Key_Down);
    QTest::keyClick(Combo(dialog, u"cbAbsenceType"_s), Qt::Key_Down);
    QTest::keyClick(Combo(dialog, u"cbPeriod"_s), Qt::Key_Down);
    // OK writes the choices into the open row but does not post it. Post and apply follow
    // separately.
    QTest::mouseClick(dialog.findChild<QPushButton*>(u"btnOK"_s), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    TClientDataSet* absences = m_dm->cDS_TRANSACT_List;
    QCOMPARE(absences->FieldByName(u"TRANS_CODE"_s)->AsInteger(), 1);
    QCOMPARE(absences->FieldByName(u"PRD_CODE"_s)->AsInteger(), 1);
    // The row reaches the server only after Post and Audit_ApplyUpdates. The expected 0 is checked
    // before the row is read back.
    absences->Post();
    QCOMPARE(m_dm->Audit_ApplyUpdates(absences, 0, u"Transaction"_s), 0);
    // Looks up the row by the key captured before the dialog opened, so exactly one row must
    // match.
    const QList<QVariantList> stored =
        m_rows->Select(u"SELECT TRANS_CODE, PRD_CODE FROM LVX_TRANSACT WHERE TRANS_HID=%1"_s.arg(key));
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.at(0).at(0).toInt(), 1);
    QCOMPARE(stored.at(0).at(1).toInt(), 1);
}

void tst_TLVX_frmAbsenceType::deleteClearsThePeriod()
{
    AppendAbsence();
    // Presetting code 2 makes the dialog open on "Afternoon", which shows that the period combo
    // reads the current field value.
    m_dm->cDS_TRANSACT_List->FieldByName(u"PRD_CODE"_s)->setValue(2);
    TLVX_frmAbsenceType dialog(m_dm.get());
    TDBLookupComboBox* period = Combo(dialog, u"cbPeriod"_s);
    QCOMPARE(period->currentText(), u"Afternoon"_s);
    // Delete on the period combo sets PRD_CODE to null and clears the combo's selection.
    QTest::keyClick(period, Qt::Key_Delete);
    QVERIFY(m_dm->cDS_TRANSACT_List->FieldByName(u"PRD_CODE"_s)->IsNull());
    QCOMPARE(period->currentIndex(), -1);
    // The absence type is not cleared by Delete.
    m_dm->cDS_TRANSACT_List->FieldByName(u"TRANS_CODE"_s)->setValue(2);
    QTest::keyClick(Combo(dialog, u"cbAbsenceType"_s), Qt::Key_Delete);
    QCOMPARE(m_dm->cDS_TRANSACT_List->FieldByName(u"TRANS_CODE"_s)->AsInteger(), 2);
}

void tst_TLVX_frmAbsenceType::okNeedsAnAbsenceType()
{
    AppendAbsence();
    TLVX_frmAbsenceType dialog(m_dm.get());
    auto* ok = dialog.findChild<QPushButton*>(u"btnOK"_s);
    // OK starts disabled because the appended row has no absence type.
    QVERIFY(!ok->isEnabled());
    // Selecting any type with one Down is enough to enable OK.
    QTest::keyClick(Combo(dialog, u"cbAbsenceType"_s), Qt::Key_Down);
    QVERIFY(ok->isEnabled());
}

void tst_TLVX_frmAbsenceType::currentValuesAreShown()
{
    AppendAbsence();
    m_dm->cDS_TRANSACT_List->FieldByName(u"TRANS_CODE"_s)->setValue(1);
    TLVX_frmAbsenceType dialog(m_dm.get());
    QCOMPARE(Combo(dialog, u"cbAbsenceType"_s)->currentText(), u"Study & Exam"_s);
    // An unset period stays unselected, and OK is enabled by the type alone.
    QCOMPARE(Combo(dialog, u"cbPeriod"_s)->currentIndex(), -1);
    QVERIFY(dialog.findChild<QPushButton*>(u"btnOK"_s)->isEnabled());
}

void tst_TLVX_frmAbsenceType::openListsAreRefreshed()
{
    // The code list is opened before code 3 is inserted. The dialog must still show three codes,
    // so it fetches the list again even when it is already open.
    QVERIFY(m_dm->Get_Transaction_Codes());
    m_rows->Insert(u"LVX_TRANSCOD"_s,
                   {{"TRANS_CODE", 3}, {"DESCRIPT", u"Carer's leave"_s}, {"DEDUCTABLE", u"N"_s}, {"WORKDAYS", u"T"_s}});
    AppendAbsence();
    TLVX_frmAbsenceType dialog(m_dm.get());
    QCOMPARE(Combo(dialog, u"cbAbsenceType"_s)->count(), 3);
    // Removes code 3 so the remaining tests see only the two fixture codes.
    m_rows->Execute(u"DELETE FROM LVX_TRANSCOD WHERE TRANS_CODE=3"_s);
}

void tst_TLVX_frmAbsenceType::cancelRejects()
{
    AppendAbsence();
    TLVX_frmAbsenceType dialog(m_dm.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.findChild<QPushButton*>(u"btnCancel"_s), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // After Cancel the type combo holds no items, checked while the dialog object still exists.
    QCOMPARE(Combo(dialog, u"cbAbsenceType"_s)->count(), 0);
}

// QTEST_MAIN creates the QApplication that the dialog's widgets need.
QTEST_MAIN(tst_TLVX_frmAbsenceType)
#include "tst_TLVX_frmAbsenceType.moc"
