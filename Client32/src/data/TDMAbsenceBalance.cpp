// The entitlement and balance operations of the absence calculations, and the balance cache.
#include "TDMAbsence.h"

#include "BalanceRowIO.h"
#include "ELvxError.h"
#include "Logging.h"
#include "TClientDataSet.h"
#include "TDM.h"
#include "TField.h"
#include "TPipelinedOpen.h"
#include "TTempDataSet.h"
#include "TtqStopWatch.h"

using namespace Qt::StringLiterals;

namespace {
// The grade and every history version of it.
const QString kGradeVersions =
    u"select * from LVX_GRADES where GRADE_CODE=:GRADE_CODE or PARENT_GRADE_CODE=:GRADE_CODE"_s;
// The service steps of the grade and of its versions: a version keeps the steps it had.
const QString kVersionServiceSteps =
    u"select LVX_GRDSERV.GRDSERV_CODE,LVX_GRDSERV.GRADE_CODE,LVX_GRDSERV.YEARS,LVX_GRDSERV.SERV_LEAVE "
    "from LVX_GRDSERV,LVX_GRADES where LVX_GRDSERV.GRADE_CODE=LVX_GRADES.GRADE_CODE and "
    "(LVX_GRADES.GRADE_CODE=:GRADE_CODE or LVX_GRADES.PARENT_GRADE_CODE=:GRADE_CODE)"_s;
// Ordered by START_DATE so that the entitlements arrive in date order.
const QString kEmployeeEntitlements = u"select * from LVX_EMPYEAR where EMP_HID=:EMP_HID order by START_DATE"_s;
// The absences of codes with a balance category, of every year: the walk picks each year's own.
const QString kBalanceAbsences =
    u"SELECT LVX_TRANSACT.EMP_HID, LVX_TRANSACT.TRANS_HID, LVX_TRANSACT.START_DATE, LVX_TRANSACT.END_DATE, "
    "LVX_TRANSACT.DURATION, LVX_TRANSACT.HOURS,LVX_TRANSACT.TAKEN,LVX_TRANSCOD.DEDUCTABLE,LVX_LINKTO_TR.LINKTO "
    "FROM LVX_TRANSACT,LVX_TRANSCOD,LVX_LINKTO_TR WHERE EMP_HID=:EMP_HID AND "
    "LVX_TRANSACT.TRANS_CODE=LVX_TRANSCOD.TRANS_CODE AND LVX_TRANSCOD.LINKTO_PRINT_CODE=LVX_LINKTO_TR.LINKTO_CODE"_s;
// Every cache row of the employee, of any year.
const QString kClosedYearsOfEmployee = u"select * from LVX_CLOSED_YEAR where EMP_HID=:EMP_HID"_s;
// Only rows whose whole range lies inside the given period match.
const QString kClosedYearOfPeriod =
    u"SELECT * FROM  LVX_CLOSED_YEAR where EMP_HID=:EMP_HID AND START_DATE>=:START_DATE AND END_DATE<=:END_DATE"_s;
// Key column and generator used by NewRecord when a new cache row is added.
const QString kClosedYearKey = u"CLOSED_YEAR_CODE"_s;
const QString kClosedYearGenerator = u"LVX_CLOSED_YEAR_G_NEW_REC"_s;
// Rows without CLOSED (written before the flag was always set) count as not closed.
const QString kNotClosed = u"(CLOSED IS NULL OR CLOSED<>'T')"_s;

// Maps the convention "0 is not set" to an empty optional for the engines. Every other serial
// passes through unchanged.
std::optional<double> dateOrNone(double serial)
{
    return serial != 0 ? std::optional<double>(serial) : std::nullopt;
}

TDM::TParamValues employeeParam(qint64 empHid)
{
    return {{u"EMP_HID"_s, qlonglong(empHid)}};
}

// Both dates are bound through TDM::DateParam.
TDM::TParamValues periodParams(qint64 empHid, double start, double end)
{
    return {{u"EMP_HID"_s, qlonglong(empHid)}, {u"START_DATE"_s, TDM::DateParam(start)},
            {u"END_DATE"_s, TDM::DateParam(end)}};
}
}

// ---- loading the rows -----------------------------------------------------------------------

namespace {
// What an entitlement needs, and the first part of what a balance needs: the grade's versions,
// their service steps and the employee's entitlements, opened in the caller's pipeline.
class TEntitlementSources
{
public:
    // The three datasets live as long as this object. Add must be called before the pipeline's
    // Open, and ReadInto after it.
    explicit TEntitlementSources(TDM& dm)
        : m_grades(dm, u"cDS_Balance_Grades"_s)
        , m_service(dm, u"cDS_Balance_ServiceYears"_s)
        , m_entitlements(dm, u"cDS_Balance_Entitlements"_s)
    {
    }

    void Add(TPipelinedOpen& open, qint64 empHid, qint64 gradeCode)
    {
        // One binding serves both statements, and each of them uses :GRADE_CODE twice.
        const TDM::TParamValues grade{{u"GRADE_CODE"_s, qlonglong(gradeCode)}};
        open.Add(m_grades.get(), {.operation = u"cDS_Balance_Grades"_s, .statement = kGradeVersions}, grade);
        open.Add(m_service.get(), {.operation = u"cDS_Balance_ServiceYears"_s, .statement = kVersionServiceSteps},
                 grade);
        open.Add(m_entitlements.get(),
                 {.operation = u"cDS_Balance_Entitlements"_s, .statement = kEmployeeEntitlements},
                 employeeParam(empHid));
    }

    // Converts each opened dataset into the engine's row lists. This is only valid once the
    // pipeline has been opened.
    void ReadInto(TBalanceData& data) const
    {
        data.grades = BalanceRowIO::ReadGrades(*m_grades);
        data.serviceSteps = BalanceRowIO::ReadServiceSteps(*m_service);
        data.entitlements = BalanceRowIO::ReadEntitlements(*m_entitlements);
    }

private:
    TTempDataSet m_grades;
    TTempDataSet m_service;
    TTempDataSet m_entitlements;
};
}

// Up to six datasets join one pipeline and open together. closedYears belongs to the caller and is
// opened with its key and keyed updates, so that StoreCacheWrites can later edit and apply it. Its
// operation name is the caller's object name.
TBalanceData TDMAbsence::LoadBalanceData(qint64 empHid, qint64 gradeCode, bool companyYears,
                                         TTempDataSet& closedYears)
{
    TEntitlementSources entitlement(*m_dm);
    TTempDataSet years(*m_dm, u"cDS_Balance_Years"_s);
    TTempDataSet absences(*m_dm, u"cDS_TRANSACT_Calculate_ABS"_s);
    TPipelinedOpen open(*m_dm);
    entitlement.Add(open, empHid, gradeCode);
    // LVX_YEARS is only read for company years. Otherwise data.years stays empty.
    if (companyYears)
        open.Add(years.get(), {.operation = u"cDS_Balance_Years"_s, .statement = u"select * from LVX_YEARS"_s});
    open.Add(absences.get(), {.operation = u"cDS_TRANSACT_Calculate_ABS"_s, .statement = kBalanceAbsences},
             employeeParam(empHid));
    open.Add(closedYears.get(),
             {.operation = closedYears->objectName(), .statement = kClosedYearsOfEmployee, .keyFields = kClosedYearKey,
              .keyedUpdates = true},
             employeeParam(empHid));
    open.Open();
    TBalanceData data;
    entitlement.ReadInto(data);
    if (companyYears)
        data.years = BalanceRowIO::ReadYears(*years);
    data.absences = BalanceRowIO::ReadAbsences(*absences);
    data.closedYears = BalanceRowIO::ReadClosedYears(*closedYears);
    return data;
}

// Loads only the three entitlement sources, with no absences, years or cache.
TBalanceData TDMAbsence::LoadEntitlementData(qint64 empHid, qint64 gradeCode)
{
    TEntitlementSources entitlement(*m_dm);
    TPipelinedOpen open(*m_dm);
    entitlement.Add(open, empHid, gradeCode);
    open.Open();
    TBalanceData data;
    entitlement.ReadInto(data);
    return data;
}

// Each warning is reported on its own and none of them stops the work. Callers check for an error
// afterwards.
void TDMAbsence::ReportWarnings(const QStringList& warnings)
{
    for (const QString& warning : warnings)
        HandleException(this, ELvxError(warning));
}

// ---- entitlement ----------------------------------------------------------------------------

TServiceDays TDMAbsence::Get_Service_days(qint64 gradeCode, int serviceYears)
{
    // Uses TDM's shared cDS_ServiceYears, so its previous contents are replaced. Because of the
    // descending order, the first row is the highest step not above serviceYears: with steps 0, 5
    // and 10 and 7 service years, step 5 is chosen. No step gives a default TServiceDays.
    TClientDataSet* steps = m_dm->cDS_ServiceYears;
    TPipelinedOpen open(*m_dm);
    open.Add(steps,
             {.operation = u"Get_Service_days"_s,
              .statement = u"select * from LVX_GRDSERV WHERE GRADE_CODE=:GRADE_CODE and YEARS<=:YEARS order by YEARS DESC"_s,
              .packetRecords = 1},
             {{u"GRADE_CODE"_s, qlonglong(gradeCode)}, {u"YEARS"_s, serviceYears}});
    open.Open();
    if (steps->IsEmpty())
        return {};
    return {steps->FieldByName(u"SERV_LEAVE"_s)->AsFloat(), steps->FieldByName(u"YEARS"_s)->AsInteger()};
}

TClientDataSet* TDMAbsence::Get_Grades_History_Details(qint64 gradeCode, double periodStart, double periodEnd)
{
    TTempDataSet versions(*m_dm, u"cDS_Grades_History_Detail"_s);
    TPipelinedOpen open(*m_dm);
    // By START_DATE: the stretch walk relies on versions in the order they applied.
    open.Add(versions.get(),
             {.operation = u"Get_Grades_History_Details"_s,
              .statement = u"SELECT * FROM LVX_GRADES WHERE ((GRADE_CODE=:GRADE_CODE and START_DATE<=:END_DATE) or "
                           "(PARENT_GRADE_CODE=:GRADE_CODE and START_DATE<=:END_DATE AND END_DATE>=:START_DATE)) "
                           "order by START_DATE"_s,
              .baseName = u"cDS_Grades_History_Detail"_s},
             {{u"GRADE_CODE"_s, qlonglong(gradeCode)}, {u"START_DATE"_s, TDM::DateParam(periodStart)},
              {u"END_DATE"_s, TDM::DateParam(periodEnd)}});
    open.Open();
    // Release hands the dataset to the caller.
    return versions.Release();
}

TClientDataSet* TDMAbsence::NewEntitlementDataSet(const QString& name)
{
    // The field definitions must be complete before CreateDataSet.
    TClientDataSet* dataSet = m_dm->NewTempDataSet(name);
    const auto add = [dataSet](const char* column, TFieldType type, int size = 0) {
        dataSet->FieldDefs().Add(QLatin1StringView(column), type, size);
    };
    add("EMPYEAR_CODE", ftLargeint);
    add("EMP_HID", ftLargeint);
    add("START_DATE", ftDate);
    add("END_DATE", ftDate);
    add("DESCRIPT", ftString, 100);
    // Pro-rated minutes keep their fractions, so every figure is a float here.
    for (const char* figure : {"ANNUAL", "ANNUALHRS", "CARRYFWD", "CFHRS", "UNSICK", "UNSICKHRS", "SERV_DAYS",
                               "SERV_HOURS"}) {
        add(figure, ftFloat);
    }
    add("EXPIRE_DATE", ftDateTime);
    dataSet->CreateDataSet();
    return dataSet;
}

TClientDataSet* TDMAbsence::Get_Entitlement_Detail_List(qint64 empHid, qint64 gradeCode, double empStart,
                                                        double periodStart, double periodEnd)
{
    TtqStopWatch watch;
    watch.Start();
    const TBalanceData data = LoadEntitlementData(empHid, gradeCode);
    const TEntitlementList list = TEntitlementCalc::Get_Entitlement_Detail_List(
        data, {empHid, gradeCode, dateOrNone(empStart), periodStart, periodEnd}, &TDMAbsence::ShortDate);
    ReportWarnings(list.warnings);
    // Warnings are reported before the error is thrown, so the user sees both.
    if (!list.error.isEmpty())
        throw ELvxError(list.error);
    // The new dataset stays in a TTempDataSet until Release hands it over at the end.
    TTempDataSet result(*m_dm, NewEntitlementDataSet(u"cDS_Entitlement_Detail_List"_s));
    for (const TEntitlementRow& row : list.rows) {
        result->Append();
        BalanceRowIO::WriteEntitlement(*result, row);
        result->Post();
    }
    // Merging turns the appended rows into plain data, with no pending inserts. First puts the
    // cursor on the first stretch.
    result->MergeChangeLog();
    result->First();
    watch.Stop();
    LogDebug(this, u" Get_Entitlement_Detail_List "_s, watch.ElapsedText());
    return result.Release();
}

TClientDataSet* TDMAbsence::Get_Entitlement_Detail_Summary(qint64 empHid, qint64 gradeCode, double empStart,
                                                           double periodStart, double periodEnd, double yearStart,
                                                           double yearEnd)
{
    TtqStopWatch watch;
    watch.Start();
    const TBalanceData data = LoadEntitlementData(empHid, gradeCode);
    const TEntitlementTotals totals = TEntitlementCalc::Get_Entitlement_Detail_Summary(
        data, {empHid, gradeCode, dateOrNone(empStart), periodStart, periodEnd}, yearStart, yearEnd,
        &TDMAbsence::ShortDate);
    ReportWarnings(totals.warnings);
    if (!totals.error.isEmpty())
        throw ELvxError(totals.error);
    TTempDataSet result(*m_dm, NewEntitlementDataSet(u"cDS_Entitlement_Detail_Summary"_s));
    // The totals fill a single row.
    result->Append();
    BalanceRowIO::WriteEntitlement(*result, totals.totals);
    result->Post();
    result->MergeChangeLog();
    watch.Stop();
    LogDebug(this, u" Get_Entitlement_Detail_Summary "_s, watch.ElapsedText());
    return result.Release();
}

// ---- the balance cache ----------------------------------------------------------------------

bool TDMAbsence::Get_Closed_Year_Detail(qint64 empHid, double yearStart, double yearEnd)
{
    // Any exception is only logged and gives false. Close_Year then takes the year as having no
    // row and inserts a new one.
    try {
        TPipelinedOpen open(*m_dm);
        open.Add(m_dm->cDS_Closed_Year_Detail,
                 {.operation = u"Get_Closed_Year_Detail"_s, .statement = kClosedYearOfPeriod,
                  .baseName = u"cDS_Closed_Year_Detail"_s, .keyFields = kClosedYearKey, .packetRecords = 1,
                  .fixedName = true, .keyedUpdates = true},
                 periodParams(empHid, yearStart, yearEnd));
        open.Open();
        return !m_dm->cDS_Closed_Year_Detail->IsEmpty();
    } catch (const std::exception& error) {
        LogException(this, error);
        return false;
    }
}

bool TDMAbsence::Is_Year_Cached(qint64 empHid, double yearStart, double yearEnd)
{
    TTempDataSet cached(*m_dm, u"cDS_Year_Cached"_s);
    TPipelinedOpen open(*m_dm);
    open.Add(cached.get(),
             {.operation = u"Is_Year_Cached"_s,
              .statement = u"SELECT CACHED,CLOSED FROM  LVX_CLOSED_YEAR where EMP_HID=:EMP_HID AND "
                           "START_DATE>=:START_DATE AND END_DATE<=:END_DATE"_s},
             periodParams(empHid, yearStart, yearEnd));
    open.Open();
    // True only with exactly one matching row whose trimmed CACHED is 'T'. Two rows inside the
    // period give false.
    return cached->RecordCount() == 1 && cached->FieldByName(u"CACHED"_s)->AsString().trimmed() == u"T"_s;
}

void TDMAbsence::StoreCacheWrites(TClientDataSet* closedYears, const QList<TCacheWrite>& writes)
{
    // Unchanged writes are skipped. A new row gets its key from the generator, and a missing key
    // throws. An existing row is found by CLOSED_YEAR_CODE and edited. A row that is not found is
    // skipped without notice.
    for (const TCacheWrite& write : writes) {
        if (!write.changed)
            continue;
        if (write.isNew) {
            if (m_dm->NewRecord(closedYears, kClosedYearKey, kClosedYearGenerator) == TDM::kMissing)
                throw ELvxError(u"No key for a new balance cache row."_s);
        } else if (closedYears->Locate(kClosedYearKey, qlonglong(write.row.CLOSED_YEAR_CODE))) {
            closedYears->Edit();
        } else {
            continue;
        }
        BalanceRowIO::WriteClosedYear(*closedYears, write.row);
        closedYears->Post();
    }
    // All posted changes are applied at once, even when none were made. The count of refused rows
    // is not checked here.
    m_dm->Audit_ApplyUpdates(closedYears, 0, u"Close year"_s);
}

bool TDMAbsence::Close_Year(qint64 empHid, TAbsenceSummary& summary, bool close)
{
    TtqStopWatch watch;
    watch.Start();
    TClientDataSet* detail = m_dm->cDS_Closed_Year_Detail;
    std::optional<TClosedYearRow> stored;
    // The current cache row, if any, is read first so the engine can decide whether to update it
    // or add a new one.
    if (Get_Closed_Year_Detail(empHid, summary.YearStart, summary.YearEnd))
        stored = BalanceRowIO::ReadClosedYear(*detail);
    const TCacheWrite write = TBalanceEngine::Close_Year(stored, summary, close, empHid);
    if (write.changed) {
        if (stored)
            detail->Edit();
        else if (m_dm->NewRecord(detail, kClosedYearKey, kClosedYearGenerator) == TDM::kMissing)
            throw ELvxError(u"No key for a new balance cache row."_s);
        BalanceRowIO::WriteClosedYear(*detail, write.row);
        detail->Post();
    }
    // Applies even when nothing changed. The result is true only when the server refused no row.
    const int refused = m_dm->Audit_ApplyUpdates(detail, 0, u"Close year"_s);
    watch.Stop();
    LogDebug(this, u" Close_Year "_s, watch.ElapsedText());
    return refused == 0;
}

void TDMAbsence::Delete_Closed_Year(qint64 empHid, double fromDate)
{
    const QString id = QString::number(empHid);
    // Two statements share these parameters. Their conditions are disjoint, since one covers
    // not-closed rows and the other closed rows, so their order does not matter.
    const TDM::TParamValues params{{u"EMP_HID"_s, qlonglong(empHid)}, {u"START_DATE"_s, TDM::DateParam(fromDate)}};
    const QString operation =
        u"Delete_Closed_Year for employee ID: "_s + id + u" from date : "_s + ShortDate(fromDate);
    TTempDataSet remove(*m_dm, u"cDS_delete_cache"_s);
    // Removes cache rows of the employee that are not closed, from fromDate on.
    TPipelinedOpen::Execute(*m_dm, remove.get(),
                            {.operation = operation,
                             .statement = u"delete from LVX_CLOSED_YEAR where (EMP_HID=:EMP_HID) and "_s + kNotClosed
                                 + u" AND (START_DATE>=:START_DATE)"_s},
                            params);
    TTempDataSet clear(*m_dm, u"cDS_delete_cache"_s);
    // Closed rows are kept, and only their CACHED flag is cleared. For example, with fromDate at
    // the start of a closed year followed by an unclosed one, the unclosed row is deleted and the
    // closed one loses CACHED.
    TPipelinedOpen::Execute(*m_dm, clear.get(),
                            {.operation = operation,
                             .statement = u"UPDATE LVX_CLOSED_YEAR SET  CACHED=NULL WHERE (EMP_HID=:EMP_HID) and "
                                          "(CLOSED='T') AND (START_DATE>=:START_DATE)"_s},
                            params);
}

void TDMAbsence::Delete_Closed_Year(qint64 empHid)
{
    // The operation text labels both statements.
    const QString operation = u"Delete_Closed_Year for employee ID: "_s + QString::number(empHid);
    TTempDataSet remove(*m_dm, u"cDS_delete_cache"_s);
    // Same as the dated overload, but across every year of the employee.
    TPipelinedOpen::Execute(
        *m_dm, remove.get(),
        {.operation = operation,
         .statement = u"delete from LVX_CLOSED_YEAR where (EMP_HID=:EMP_HID) and "_s + kNotClosed},
        employeeParam(empHid));
    TTempDataSet clear(*m_dm, u"cDS_delete_cache"_s);
    TPipelinedOpen::Execute(
        *m_dm, clear.get(),
        {.operation = operation,
         .statement = u"UPDATE LVX_CLOSED_YEAR SET CACHED=NULL WHERE (EMP_HID=:EMP_HID) and (CLOSED='T')"_s},
        employeeParam(empHid));
}

void TDMAbsence::Delete_Closed_Year()
{
    TTempDataSet remove(*m_dm, u"cDS_delete_cache"_s);
    // Removes the rows of all employees that are not closed. Unlike the per-employee overloads,
    // the CACHED flag of closed rows is left as it is.
    TPipelinedOpen::Execute(*m_dm, remove.get(),
                            {.operation = u"Delete_Closed_Year"_s,
                             .statement = u"delete from LVX_CLOSED_YEAR where "_s + kNotClosed});
}

// ---- balances -------------------------------------------------------------------------------

std::unique_ptr<TAbsenceSummary> TDMAbsence::Calculate_Absence(qint64 empHid, qint64 gradeCode, double asOf,
                                                              double yearEnd, double yearStart, double empEnd,
                                                              double empStart)
{
    TtqStopWatch watch;
    watch.Start();
    TTempDataSet closedYears(*m_dm, u"cDS_Closed_Year_Calc"_s);
    // Company years are not loaded here. closedYears is read but nothing is written back to it.
    const TBalanceData data = LoadBalanceData(empHid, gradeCode, false, closedYears);
    const TYearQuery query{empHid,  gradeCode,           asOf, yearStart, yearEnd, dateOrNone(empStart),
                           dateOrNone(empEnd), AllowCachedAbs()};
    const TBalanceOutcome outcome = m_engine.Calculate_Absence(query, data);
    ReportWarnings(outcome.warnings);
    if (!outcome.Ok())
        throw ELvxError(outcome.error);
    watch.Stop();
    LogDebug(this, u" Calculate_Absence "_s, watch.ElapsedText());
    // The caller gets its own copy, or nullptr when the engine produced no summary.
    return outcome.summary ? std::make_unique<TAbsenceSummary>(*outcome.summary) : nullptr;
}

std::unique_ptr<TAbsenceSummary> TDMAbsence::Calculate_Absence_Full(qint64 empHid, qint64 gradeCode, double empStart,
                                                                   double empEnd, double yearStart, double yearEnd,
                                                                   double asOf, bool anniversaryYears, int closeMode)
{
    TtqStopWatch watch;
    watch.Start();
    TBalanceRequest request;
    request.EMP_HID = empHid;
    request.GRADE_CODE = gradeCode;
    request.empStart = dateOrNone(empStart);
    request.empEnd = dateOrNone(empEnd);
    request.yearStart = yearStart;
    request.yearEnd = yearEnd;
    request.asOf = asOf;
    request.anniversaryYears = anniversaryYears;
    request.closeMode = closeMode;
    request.allowCachedAbs = AllowCachedAbs();
    TBalanceOutcome outcome;
    // With a plugin, no rows are loaded and no cache writes are stored.
    if (m_engine.Plugin()) {
        // The leave-calculation module does the whole calculation on its own.
        outcome = m_engine.Calculate_Absence_Full(request, {});
    } else {
        // The server's clock only decides which years close.
        if (closeMode != 0)
            request.serverNow = m_dm->Get_DatabaseDateTime();
        TTempDataSet closedYears(*m_dm, u"cDS_Closed_Year_Calc"_s);
        // Company years are loaded only when the years are not anniversary years.
        const TBalanceData data = LoadBalanceData(empHid, gradeCode, !anniversaryYears, closedYears);
        outcome = m_engine.Calculate_Absence_Full(request, data);
        // Cache writes are stored before the outcome is checked, so they reach the server even
        // when an error is thrown below.
        StoreCacheWrites(closedYears.get(), outcome.cacheWrites);
    }
    ReportWarnings(outcome.warnings);
    if (!outcome.Ok())
        throw ELvxError(outcome.error);
    watch.Stop();
    LogDebug(this, u" Calculate_Absence_Full "_s, watch.ElapsedText());
    return outcome.summary ? std::make_unique<TAbsenceSummary>(*outcome.summary) : nullptr;
}
