// The grade history kept by the absence calculations: versions of a grade whose entitlement values
// change, the service steps they keep, and the old grade frozen as an individual entitlement when
// an employee changes grade.
#include "TDMAbsence.h"

#include "DateFunctions.h"
#include "ELvxError.h"
#include "Logging.h"
#include "TAuditText.h"
#include "TClientDataSet.h"
#include "TDM.h"
#include "TField.h"
#include "TPipelinedOpen.h"
#include "TTempDataSet.h"
#include "TtqStopWatch.h"

using namespace Qt::StringLiterals;
using DateFunctions::WholeDay;

namespace {
// Keeps a history of grades and freezes an employee's old grade when the grade changes. When a
// grade's values change, Safe_Save_Grade checks the pending edit with GradeValuesChanged.
// AddGradeHistory then stores the grade as it was in the database as a dated version row under the
// grade, moves the live grade's START_DATE to the change day, and has Safe_Save_Service copy the
// grade's service steps to that version. For an employee, Safe_Save_Grade_Employee runs
// FreezeOldGrade, which adds an LVX_EMPYEAR row holding the old grade's values for the period
// before the change. kOverlappingEntitlements matches every entitlement of the employee whose
// period shares a day with the :START_DATE to :END_DATE window, earliest start first.
const QString kOverlappingEntitlements =
    u"select * from LVX_EMPYEAR WHERE EMP_HID=:EMP_HID AND  START_DATE<=:END_DATE AND END_DATE>=:START_DATE ORDER by "
    "START_DATE "_s;
// Reads the old grade's stored row, whose values are copied into the frozen entitlement.
const QString kGradeRow = u"SELECT * FROM LVX_GRADES WHERE GRADE_CODE=:GRADE_CODE"_s;

// Description and abbreviation columns, compared without regard to case.
bool isNameColumn(const QString& name)
{
    return name.compare(u"DESCRIPT"_s, Qt::CaseInsensitive) == 0
        || name.compare(u"ABBREVIATE"_s, Qt::CaseInsensitive) == 0;
}
}

// A change of a name alone keeps no history; any other value that was set does.
bool TDMAbsence::GradeValuesChanged(TClientDataSet* grades) const
{
    // Reads only the pending delta, so the edit must already be posted, as Safe_Save_Grade
    // ensures, and inserted or deleted rows never count.
    const TDeltaPacket delta = grades->Delta();
    for (const TDeltaRow& row : delta.rows) {
        if (row.kind != TDeltaRow::Modify)
            continue;
        for (qsizetype i = 0; i < delta.fields.size(); ++i) {
            const TField* field = grades->FindField(delta.fields.at(i).name);
            const QVariant now = row.newValues.value(i);
            // Skips calculated or lookup fields, name columns, fields this row left untouched, and
            // values cleared to null.
            if (!field || field->FieldKind() != fkData || isNameColumn(field->FieldName()) || !row.changed.value(i)
                || now.isNull()) {
                continue;
            }
            // Compares the audit text rather than the raw variants, so two values that render the
            // same are not a change.
            if (TAuditText::ValueText(field, now) != TAuditText::ValueText(field, row.oldValues.value(i)))
                return true;
        }
    }
    return false;
}

void TDMAbsence::AddGradeHistory(qint64 gradeCode, double changeDate)
{
    // Structure-shaped dataset that the history row is appended into.
    TTempDataSet version(*m_dm, m_dm->Get_Grades_Detail_Temp(-1));
    // Fetched from the database, so it holds the grade's values from before the pending edit in
    // cDS_Grades_Detail.
    TTempDataSet stored(*m_dm, m_dm->Get_Grades_Detail_Temp(int(gradeCode)));
    if (stored->IsEmpty())
        throw ELvxError(u"The grade %1 was not found."_s.arg(gradeCode));
    version->Append();
    m_dm->CopyDataSet(stored.get(), version.get());
    // Gives the version its own GRADE_CODE from the generator, replacing the copied code of the
    // live grade.
    const qint64 versionCode = m_dm->NewRecord(version.get(), u"GRADE_CODE"_s, u"LVX_GRADES_G_NEW_REC"_s);
    if (versionCode == TDM::kMissing)
        throw ELvxError(u"No key for the grade's history version."_s);
    version->FieldByName(u"PARENT_GRADE_CODE"_s)->setValue(qlonglong(gradeCode));
    // With a change on day 45000 the version ends on day 44999 and the live grade starts on day
    // 45000, so the two periods neither overlap nor leave a gap.
    version->FieldByName(u"END_DATE"_s)->setValue(WholeDay(changeDate) - 1);
    version->Post();
    // A positive result is the number of refused updates, and any refusal aborts before the live
    // grade is touched.
    if (m_dm->Audit_ApplyUpdates(version.get(), 0, u" added grades history"_s) > 0)
        throw ELvxError(u"The grade's history version was not stored."_s);
    TClientDataSet* grades = m_dm->cDS_Grades_Detail;
    // Edit is called only when the dataset is browsing, so an edit already open is continued
    // rather than restarted.
    if (grades->State() != dsEdit && grades->State() != dsInsert)
        grades->Edit();
    grades->FieldByName(u"START_DATE"_s)->setValue(WholeDay(changeDate));
    grades->Post();
    // The steps are still keyed by the live grade's code, and the copies are filed under the new
    // version.
    Safe_Save_Service(gradeCode, versionCode);
}

bool TDMAbsence::Safe_Save_Grade(bool viewAll, double changeDate)
{
    // Viewing all versions skips history entirely and reports success.
    if (viewAll)
        return true;
    try {
        TClientDataSet* grades = m_dm->cDS_Grades_Detail;
        // Posts any open edit so that its values reach the delta inspected next.
        grades->CheckBrowseMode();
        if (!GradeValuesChanged(grades))
            return true;
        AddGradeHistory(grades->FieldByName(u"GRADE_CODE"_s)->AsLargeInt(), changeDate);
        return true;
    } catch (const std::exception& error) {
        LogException(this, error);
        return false;
    }
}

bool TDMAbsence::Safe_Save_Service(qint64 gradeCode, qint64 versionCode)
{
    TtqStopWatch watch;
    watch.Start();
    int refused = 0;
    // If the steps cannot be loaded nothing is copied and the result is still true.
    if (m_dm->Get_ServiceYears(int(gradeCode))) {
        TTempDataSet copy(*m_dm, u"cds_Add_Service_Years"_s);
        TPipelinedOpen open(*m_dm);
        // Zero packet records fetches only the structure, giving an empty dataset to append the
        // copies into.
        open.Add(copy.get(),
                 {.operation = u"cds_Add_Service_Years"_s,
                  .statement = u"select * from LVX_GRDSERV WHERE GRADE_CODE=:GRADE_CODE order by YEARS"_s,
                  .keyFields = u"GRDSERV_CODE"_s, .packetRecords = 0},
                 {{u"GRADE_CODE"_s, qlonglong(versionCode)}});
        open.Open();
        TClientDataSet* steps = m_dm->cDS_ServiceYears;
        for (steps->First(); !steps->Eof(); steps->Next()) {
            // Each copy gets its own key. The throw is not caught here, so it reaches
            // Safe_Save_Grade's handler through AddGradeHistory.
            if (m_dm->NewRecord(copy.get(), u"GRDSERV_CODE"_s, u"LVX_GRDSERV_G_NEW_REC"_s) == TDM::kMissing)
                throw ELvxError(u"No key for a service step."_s);
            copy->FieldByName(u"GRADE_CODE"_s)->setValue(qlonglong(versionCode));
            copy->FieldByName(u"SERV_LEAVE"_s)->setValue(steps->FieldByName(u"SERV_LEAVE"_s)->Value());
            copy->FieldByName(u"YEARS"_s)->setValue(steps->FieldByName(u"YEARS"_s)->Value());
            copy->Post();
        }
        // True only when every copied step was accepted.
        refused = m_dm->Audit_ApplyUpdates(copy.get(), 0, u"copy service year"_s);
    }
    watch.Stop();
    LogDebug(this, u" Safe_Save_Service "_s, watch.ElapsedText());
    return refused == 0;
}

bool TDMAbsence::Safe_Save_Grade_Employee(qint64 empHid, qint64 oldGradeCode, double changeDate, double empStart)
{
    TtqStopWatch watch;
    watch.Start();
    bool stored = false;
    try {
        // Both dates are cut to whole days before any comparison, so a time of day cannot shift a
        // boundary.
        stored = FreezeOldGrade(empHid, oldGradeCode, WholeDay(changeDate), WholeDay(empStart));
    } catch (const std::exception& error) {
        LogException(this, error);
    }
    watch.Stop();
    LogDebug(this, u" Safe_Save_Grade_Employee "_s, watch.ElapsedText());
    return stored;
}

bool TDMAbsence::FreezeOldGrade(qint64 empHid, qint64 oldGradeCode, double changeDate, double empStart)
{
    // Everything the decision needs travels in one round trip: an individual entitlement over the
    // change, those since the start, the old grade's values and the structure to add a row to.
    TTempDataSet covering(*m_dm, u"cDS_Entitlement_Covering"_s);
    TTempDataSet earlier(*m_dm, u"cDS_Entitlement_Earlier"_s);
    TTempDataSet grade(*m_dm, u"cDS_Grades_Detail_Temp"_s);
    TTempDataSet frozen(*m_dm, u"cDS_Entitlement_Frozen"_s);
    const auto period = [empHid](double start, double end) -> TDM::TParamValues {
        return {{u"EMP_HID"_s, qlonglong(empHid)}, {u"START_DATE"_s, TDM::DateParam(start)},
                {u"END_DATE"_s, TDM::DateParam(end)}};
    };
    TPipelinedOpen open(*m_dm);
    // The window runs from the change day back to the day before it, so the query matches an
    // entitlement starting before the change and ending on or after it. For a change on day 150
    // this is START_DATE<=149 and END_DATE>=150. One packet record is enough, since only existence
    // and the first row matter.
    open.Add(covering.get(),
             {.operation = u"Safe_Save_Grade_Employee"_s, .statement = kOverlappingEntitlements, .packetRecords = 1},
             period(changeDate, changeDate - 1));
    // Entitlements touching the period from the employee's start to the change day, ordered by
    // start.
    open.Add(earlier.get(), {.operation = u"Safe_Save_Grade_Employee"_s, .statement = kOverlappingEntitlements},
             period(empStart, changeDate));
    open.Add(grade.get(), {.operation = u"Safe_Save_Grade_Employee"_s, .statement = kGradeRow, .packetRecords = 1},
             {{u"GRADE_CODE"_s, qlonglong(oldGradeCode)}});
    open.Add(frozen.get(),
             {.operation = u"Safe_Save_Grade_Employee"_s,
              .statement = u"select * from LVX_EMPYEAR WHERE EMPYEAR_CODE=:EMPYEAR_CODE"_s,
              .keyFields = u"EMPYEAR_CODE"_s, .packetRecords = 0, .keyedUpdates = true},
             {{u"EMPYEAR_CODE"_s, qlonglong(-1)}});
    open.Open();
    // An entitlement across the change blocks the freeze. The message quotes its period twice, its
    // end also being when the new grade applies.
    if (!covering->IsEmpty()) {
        const QString end = ShortDate(covering->FieldByName(u"END_DATE"_s)->AsFloat());
        HandleException(this, ELvxError(u"100100|Employee has got an individual entitlement for period (%1 - %2).\r\n"
                                        "A new grade entitlement will take an effect after %3."_s
                                            .arg(ShortDate(covering->FieldByName(u"START_DATE"_s)->AsFloat()), end, end)));
        return false;
    }
    double start = empStart;
    if (!earlier->IsEmpty()) {
        // The last row is the one that starts latest. The frozen period begins the day after it
        // ends.
        earlier->Last();
        start = WholeDay(earlier->FieldByName(u"END_DATE"_s)->AsFloat()) + 1;
    }
    // The frozen period must span at least two days. With a start of 100 and a change on day 150
    // it runs from 100 to 149. If an earlier entitlement ends on 148, the start becomes 149, and
    // 149 is not below 149, so nothing is stored.
    if (!(changeDate - 1 > start) || grade->IsEmpty())
        return false;
    // False is returned both when nothing needs freezing and on failure, so callers cannot tell
    // the two apart.
    if (m_dm->NewRecord(frozen.get(), u"EMPYEAR_CODE"_s, u"LVX_EMPYEAR_G_NEW_REC"_s) == TDM::kMissing)
        return false;
    // The grade's values come first. The employee and the dates written next override whatever the
    // copy put in those fields.
    m_dm->CopyDataSet(grade.get(), frozen.get());
    frozen->FieldByName(u"EMP_HID"_s)->setValue(qlonglong(empHid));
    frozen->FieldByName(u"START_DATE"_s)->setValue(start);
    frozen->FieldByName(u"END_DATE"_s)->setValue(changeDate - 1);
    frozen->Post();
    // Success only when the single new row was accepted.
    return m_dm->Audit_ApplyUpdates(frozen.get(), 0, u" Changed grade = new entitlement"_s) == 0;
}
