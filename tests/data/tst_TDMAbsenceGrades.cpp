// The grade history the absence calculations keep: versions of a changed grade with their service
// steps, and the old grade frozen as an individual entitlement when an employee changes grade.
#include "TClientDataSet.h"
#include "TDM.h"
#include "TDMAbsence.h"
#include "TDaySerial.h"
#include "TField.h"
#include "TGlobals.h"
#include "TLeaveFixture.h"
#include "TScriptedDialogs.h"
#include "TTestConnection.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Turns a calendar date into the day serial the data module's date fields hold, so results can be
// compared with AsFloat() and with rows the fixture reads back.
double day(int year, int month, int dayOfMonth)
{
    return TDaySerial::fromDate(QDate(year, month, dayOfMonth));
}

// Builds one LVX_GRADES row starting on 1 January 2000, the start any history version cut from it
// keeps. ANNUALHRS is ANNUAL times 480, and the fixed 2400 and 1440 keep the same rate for
// CARRYFWD 5 and UNSICK 3.
TLeaveFixture::TValues grade(int code, const char* name, double annual)
{
    return {{"GRADE_CODE", code},    {"DESCRIPT", QString::fromLatin1(name)}, {"ABBREVIATE", u"G"_s},
            {"ANNUAL", annual},      {"ANNUALHRS", int(annual * 480)},        {"CARRYFWD", 5.0},
            {"CFHRS", 2400},         {"UNSICK", 3.0},                         {"UNSICKHRS", 1440},
            {"DAYS_SYSTEM", u"T"_s}, {"START_DATE", QDate(2000, 1, 1)}};
}
}

// Qt Test runs the slots in declared order over one shared seeded database.
// changedGradeKeepsHistory changes grade 1 for good, nameChangeKeepsNoHistory edits grade 2 but
// cancels each edit, and gradeOfEmployeeChanged reads grade 3, so no case disturbs another's
// grade.
class tst_TDMAbsenceGrades : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void changedGradeKeepsHistory();
    void nameChangeKeepsNoHistory_data();
    void nameChangeKeepsNoHistory();
    void gradeOfEmployeeChanged_data();
    void gradeOfEmployeeChanged();

private:
    QList<QVariantList> versionsOf(int gradeCode);
    void editGrade(int gradeCode, const char* column, const QVariant& value);

    // Warnings reach the dialogs through the application's globals.
    QTemporaryDir m_folder;
    std::unique_ptr<TGlobals> m_globals;
    TTestConnection m_connection;
    std::unique_ptr<TLeaveFixture> m_rows;
    std::unique_ptr<TDM> m_dm;
    TDMAbsence* m_absence = nullptr;
};

void tst_TDMAbsenceGrades::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_folder.isValid());
    m_globals = std::make_unique<TGlobals>(m_folder.path());
    // The connection must be started and logged on as admin before the fixture or the data module
    // use it.
    QVERIFY2(m_connection.start(), qPrintable(m_connection.errorString()));
    m_connection.logOnAsAdmin();
    m_rows = std::make_unique<TLeaveFixture>(*m_connection.tqmb());
    m_rows->Insert(u"LVX_GRADES"_s, {grade(1, "Staff", 20), grade(2, "Senior", 23), grade(3, "Clerk", 18)});
    m_rows->Insert(u"LVX_GRDSERV"_s, {{{"GRDSERV_CODE", 1}, {"GRADE_CODE", 1}, {"YEARS", 5}, {"SERV_LEAVE", 1.0}},
                                      {{"GRDSERV_CODE", 2}, {"GRADE_CODE", 1}, {"YEARS", 10}, {"SERV_LEAVE", 2.0}}});
    // Employee 2 had an agreement for 2024; employee 3 has one over the change on 1 July 2025.
    m_rows->Insert(u"LVX_EMPYEAR"_s,
                   {{{"EMPYEAR_CODE", 1}, {"EMP_HID", 2}, {"START_DATE", QDate(2024, 1, 1)},
                     {"END_DATE", QDate(2024, 12, 31)}, {"ANNUAL", 30.0}},
                    {{"EMPYEAR_CODE", 2}, {"EMP_HID", 3}, {"START_DATE", QDate(2025, 6, 1)},
                     {"END_DATE", QDate(2025, 12, 31)}, {"ANNUAL", 30.0}}});
    // Skips 100 keys of each generator, so codes drawn for new grades, service steps and
    // agreements stay clear of the hand-written codes 1 to 3.
    for (const QString& generator : {u"LVX_GRADES_G_NEW_REC"_s, u"LVX_GRDSERV_G_NEW_REC"_s, u"LVX_EMPYEAR_G_NEW_REC"_s})
        m_rows->SkipKeys(generator, 100);
    m_dm = std::make_unique<TDM>(m_connection.tqmb());
    QVERIFY(m_dm->Ready());
    m_absence = TDMAbsence::Of(m_dm.get());
}

void tst_TDMAbsenceGrades::cleanupTestCase()
{
    m_dm.reset();
    m_globals.reset();
    m_rows.reset();
}

// GRADE_CODE, ANNUAL, START_DATE, END_DATE of the grade's history versions.
QList<QVariantList> tst_TDMAbsenceGrades::versionsOf(int gradeCode)
{
    // History versions point at their live grade through PARENT_GRADE_CODE; ordering by code keeps
    // the list stable for comparison.
    return m_rows->Select(u"select GRADE_CODE, ANNUAL, START_DATE, END_DATE from LVX_GRADES where "
                          "PARENT_GRADE_CODE=%1 order by GRADE_CODE"_s.arg(gradeCode));
}

void tst_TDMAbsenceGrades::editGrade(int gradeCode, const char* column, const QVariant& value)
{
    // The edit stays pending in cDS_Grades_Detail until Audit_ApplyUpdates applies it or
    // CancelUpdates drops it.
    QVERIFY(m_dm->Get_Grades_Detail(gradeCode));
    m_dm->cDS_Grades_Detail->Edit();
    m_dm->cDS_Grades_Detail->FieldByName(QLatin1StringView(column))->setValue(value);
    m_dm->cDS_Grades_Detail->Post();
}

void tst_TDMAbsenceGrades::changedGradeKeepsHistory()
{
    editGrade(1, "ANNUAL", 25.0);
    // Half a day is added to the change date, yet the check below expects START_DATE at the whole
    // day, so the time part is dropped.
    QVERIFY(m_absence->Safe_Save_Grade(false, day(2026, 3, 1) + 0.5));
    // The screen applies the grade afterwards, with its new start.
    QCOMPARE(m_dm->cDS_Grades_Detail->FieldByName(u"START_DATE"_s)->AsFloat(), day(2026, 3, 1));
    QCOMPARE(m_dm->Audit_ApplyUpdates(m_dm->cDS_Grades_Detail, 0, u"Grade"_s), 0);

    // One version keeps the old values: ANNUAL 20, the start of 1 January 2000, and an end on 28
    // February 2026, the day before the new start.
    const QList<QVariantList> versions = versionsOf(1);
    QCOMPARE(versions.size(), 1);
    QCOMPARE(versions.at(0).at(1).toDouble(), 20.0);
    QCOMPARE(versions.at(0).at(2).toDouble(), day(2000, 1, 1));
    QCOMPARE(versions.at(0).at(3).toDouble(), day(2026, 2, 28));
    // The version carries its own service steps, 5 years for 1 day and 10 years for 2, under its
    // new code.
    const QList<QVariantList> steps = m_rows->Select(
        u"select YEARS, SERV_LEAVE from LVX_GRDSERV where GRADE_CODE=%1 order by YEARS"_s.arg(versions.at(0).at(0).toInt()));
    QCOMPARE(steps, (QList<QVariantList>{{5, 1.0}, {10, 2.0}}));
    const QList<QVariantList> live = m_rows->Select(u"select ANNUAL, START_DATE from LVX_GRADES where GRADE_CODE=1"_s);
    QCOMPARE(live, (QList<QVariantList>{{25.0, day(2026, 3, 1)}}));
    QVERIFY(!m_rows->Select(u"select AUDITID from LVX_AUDIT where ADESC='Insert -  added grades history'"_s).isEmpty());
}

void tst_TDMAbsenceGrades::nameChangeKeepsNoHistory_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("viewAll");

    // No version is expected when only text columns change, when ANNUAL is set to the 23 already
    // stored, or when the save runs with viewAll true.
    QTest::newRow("description") << u"DESCRIPT"_s << QVariant(u"Senior staff"_s) << false;
    QTest::newRow("abbreviation") << u"ABBREVIATE"_s << QVariant(u"SEN"_s) << false;
    QTest::newRow("the same value again") << u"ANNUAL"_s << QVariant(23.0) << false;
    QTest::newRow("all versions on view") << u"ANNUAL"_s << QVariant(30.0) << true;
}

void tst_TDMAbsenceGrades::nameChangeKeepsNoHistory()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(bool, viewAll);

    editGrade(2, column.toLatin1().constData(), value);
    QVERIFY(m_absence->Safe_Save_Grade(viewAll, day(2026, 3, 1)));
    QVERIFY(versionsOf(2).isEmpty());
    // Drops the pending edit so the next data row starts from the seeded grade 2 again.
    m_dm->cDS_Grades_Detail->CancelUpdates();
}

// Employees leave Clerk (18 days) on 1 July 2025. Employee 1 is frozen from its start; employee 2
// from 1 January 2025, after its 2024 agreement; employee 3's agreement spans the change, so
// nothing is stored and help context 100100 is shown; employee 4, started on 30 June, gets nothing
// and no warning.
void tst_TDMAbsenceGrades::gradeOfEmployeeChanged_data()
{
    QTest::addColumn<qint64>("employee");
    QTest::addColumn<double>("start");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<double>("frozenFrom");
    QTest::addColumn<int>("warning");

    QTest::newRow("no individual entitlement") << qint64(1) << day(2024, 1, 1) << true << day(2024, 1, 1) << 0;
    QTest::newRow("after an earlier agreement") << qint64(2) << day(2023, 1, 1) << true << day(2025, 1, 1) << 0;
    QTest::newRow("an agreement over the change") << qint64(3) << day(2023, 1, 1) << false << 0.0 << 100100;
    QTest::newRow("started the day before") << qint64(4) << day(2025, 6, 30) << false << 0.0 << 0;
}

void tst_TDMAbsenceGrades::gradeOfEmployeeChanged()
{
    QFETCH(qint64, employee);
    QFETCH(double, start);
    QFETCH(bool, stored);
    QFETCH(double, frozenFrom);
    QFETCH(int, warning);

    TScriptedDialogs dialogs;
    QCOMPARE(m_absence->Safe_Save_Grade_Employee(employee, 3, day(2025, 7, 1), start), stored);
    // The dialogs shown while this object lives are collected; 0 stands for none, otherwise the
    // last one's help context is compared.
    QCOMPARE(dialogs.Shown().isEmpty() ? 0 : dialogs.Last().helpContext, warning);
    // Filtering on ANNUAL=18 leaves out the employees' own 30-day agreements.
    const QList<QVariantList> frozen = m_rows->Select(
        u"select START_DATE, END_DATE, ANNUAL, DESCRIPT from LVX_EMPYEAR where EMP_HID=%1 and ANNUAL=18"_s.arg(employee));
    if (!stored) {
        QVERIFY(frozen.isEmpty());
        return;
    }
    // The frozen row ends the day before the change and takes grade 3's ANNUAL and name.
    QCOMPARE(frozen, (QList<QVariantList>{{frozenFrom, day(2025, 6, 30), 18.0, u"Clerk"_s}}));
}

QTEST_GUILESS_MAIN(tst_TDMAbsenceGrades)
#include "tst_TDMAbsenceGrades.moc"
