/*
 * Works out an employee's entitlement stretches over a period and their pro-rated totals for a
 * leave year. Get_Entitlement_Detail_List moves a cursor from the period's first day to its last.
 * The employee's individual entitlements, taken in start order, cover their own days, and
 * TStretchWalk fills each gap before, between or after them with the grade's versions, each
 * carrying its service step. A gap that no grade version covers throws EGradeMissing inside the
 * walk; the list catches it and reports the grade error instead of rows.
 * Get_Entitlement_Detail_Summary builds that list and scales each stretch by its share of the
 * leave year.
 */
#include "TEntitlementCalc.h"

#include "DateFunctions.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using DateFunctions::WholeDay;

namespace {
// Raised inside the stretch walk when a grade stretch finds no version; becomes the list's error.
struct EGradeMissing
{
};

// Appends the stretches of one period, the cursor being the first day not yet covered.
class TStretchWalk
{
public:
    // Holds references to the data and the query, so both must outlive the walk; the period end is
    // kept as a whole day for clipping.
    TStretchWalk(const TBalanceData& data, const TEntitlementQuery& query)
        : m_data(data)
        , m_query(query)
        , m_periodEnd(WholeDay(query.periodEnd))
    {
    }

    // The grade's versions over first ... last, each cut to the stretch.
    void AddGradeStretches(double first, double last);
    // Adds a copy of the entitlement that starts at the cursor and ends no later than the period
    // end.
    void AddIndividual(const TEntitlementRow& entitlement, double start);

    // The stretches in day order, each starting the day after the one before; the list's caller
    // reads them once the walk is done.
    QList<TEntitlementRow> rows;

private:
    TEntitlementRow gradeStretch(const TGradeRow& version, double first, double last) const;

    const TBalanceData& m_data;
    const TEntitlementQuery& m_query;
    double m_periodEnd;
};

// Fills first ... last with grade versions; an empty result throws, so a gap can never stay
// unfilled.
void TStretchWalk::AddGradeStretches(double first, double last)
{
    QList<TGradeRow> versions =
        TEntitlementCalc::Get_Grades_History_Details(m_data.grades, m_query.GRADE_CODE, first, last);
    // A live grade whose own end lies before the stretch covers none of it.
    versions.removeIf([first](const TGradeRow& version) { return version.END_DATE && *version.END_DATE < first; });
    // Thrown rather than returned, so the whole list stops at the first gap without a version.
    if (versions.isEmpty())
        throw EGradeMissing();
    for (const TGradeRow& version : versions)
        rows.append(gradeStretch(version, first, last));
}

// Clips the version to the stretch. Example: a version from day 100 to day 250 on a stretch from
// 120 to 300 gives a row from 120 to 250.
TEntitlementRow TStretchWalk::gradeStretch(const TGradeRow& version, double first, double last) const
{
    TEntitlementRow row;
    // Set to -1; rows added by AddIndividual keep their own EMPYEAR_CODE.
    row.EMPYEAR_CODE = -1;
    row.EMP_HID = m_query.EMP_HID;
    row.ANNUAL = version.ANNUAL;
    row.ANNUALHRS = version.ANNUALHRS;
    row.CARRYFWD = version.CARRYFWD;
    row.CFHRS = version.CFHRS;
    row.UNSICK = version.UNSICK;
    row.UNSICKHRS = version.UNSICKHRS;
    row.START_DATE = std::max(WholeDay(version.START_DATE), first);
    // A version without an end, or one ending after the stretch, runs to the stretch's last day.
    row.END_DATE = version.END_DATE && WholeDay(*version.END_DATE) <= last ? WholeDay(*version.END_DATE) : last;
    // Calendar years, not completed ones: the year of the period end minus the year of the start.
    const int serviceYears =
        m_query.empStart ? DateFunctions::YearOf(m_periodEnd) - DateFunctions::YearOf(*m_query.empStart) : 0;
    // The version's own steps: a history version keeps the steps it had when it was made.
    const TServiceDays step = TEntitlementCalc::Get_Service_days(m_data.serviceSteps, version.GRADE_CODE, serviceYears);
    // Only a step with YEARS above 0 sets an expiry, and only when the start is known. Example:
    // YEARS 5 gives the start plus 60 months.
    if (step.YEARS > 0 && m_query.empStart)
        row.EXPIRE_DATE = DateFunctions::AddMonths(*m_query.empStart, step.YEARS * 12);
    row.SERV_DAYS = step.SERV_LEAVE;
    row.SERV_HOURS = step.SERV_LEAVE;
    // For example "2026 (3 - 6) derived from " followed by the version's description, for a
    // stretch from March to June 2026.
    row.DESCRIPT = u"%1 (%2 - %3) derived from %4"_s.arg(DateFunctions::YearOf(row.START_DATE))
                       .arg(DateFunctions::MonthOf(row.START_DATE))
                       .arg(DateFunctions::MonthOf(row.END_DATE))
                       .arg(version.DESCRIPT);
    return row;
}

// The caller moves the cursor to the day after this row's end, so the end is clipped to the period
// to let the walk stop.
void TStretchWalk::AddIndividual(const TEntitlementRow& entitlement, double start)
{
    TEntitlementRow row = entitlement;
    row.START_DATE = start;
    row.END_DATE = std::min(WholeDay(entitlement.END_DATE), m_periodEnd);
    rows.append(row);
}

// Rows of the employee that overlap start ... end by whole days; the stable sort keeps rows with
// equal starts in their input order.
QList<TEntitlementRow> individualEntitlements(const TBalanceData& data, const TEntitlementQuery& query, double start,
                                              double end)
{
    QList<TEntitlementRow> found;
    for (const TEntitlementRow& row : data.entitlements) {
        if (row.EMP_HID == query.EMP_HID && WholeDay(row.START_DATE) <= end && WholeDay(row.END_DATE) >= start)
            found.append(row);
    }
    std::stable_sort(found.begin(), found.end(), [](const TEntitlementRow& a, const TEntitlementRow& b) {
        return a.START_DATE < b.START_DATE;
    });
    return found;
}
}

// The numbered text the list reports when a stretch finds no grade version.
QString TEntitlementCalc::GradeMissingError()
{
    return u"100030|Get_Entitlement_Detail_Summary - Grade wasn't founded!"_s;
}

// Result stays {0, 0} when no step of the grade has YEARS at or below the service years. Example:
// steps of 0, 5 and 10 years with 7 service years give the 5-year step; among steps with equal
// YEARS the first in the list wins, as only a strictly larger YEARS replaces it.
TServiceDays TEntitlementCalc::Get_Service_days(const QList<TServiceStep>& steps, qint64 gradeCode, int serviceYears)
{
    TServiceDays best;
    bool found = false;
    for (const TServiceStep& step : steps) {
        if (step.GRADE_CODE != gradeCode || step.YEARS > serviceYears)
            continue;
        if (!found || step.YEARS > best.YEARS) {
            best = {step.SERV_LEAVE, step.YEARS};
            found = true;
        }
    }
    return best;
}

QList<TGradeRow> TEntitlementCalc::Get_Grades_History_Details(const QList<TGradeRow>& grades, qint64 gradeCode,
                                                              double periodStart, double periodEnd)
{
    QList<TGradeRow> versions;
    for (const TGradeRow& grade : grades) {
        // Both kinds must have started by the period end; only history rows must also have ended
        // on or after the period start.
        const bool startsInTime = WholeDay(grade.START_DATE) <= periodEnd;
        const bool live = grade.GRADE_CODE == gradeCode;
        const bool history = grade.PARENT_GRADE_CODE == gradeCode && grade.END_DATE && *grade.END_DATE >= periodStart;
        if (startsInTime && (live || history))
            versions.append(grade);
    }
    std::stable_sort(versions.begin(), versions.end(), [](const TGradeRow& a, const TGradeRow& b) {
        return a.START_DATE < b.START_DATE;
    });
    return versions;
}

// A period whose first day lies after its last gives an empty result with no error.
TEntitlementList TEntitlementCalc::Get_Entitlement_Detail_List(const TBalanceData& data,
                                                               const TEntitlementQuery& query,
                                                               const DateFormatter& formatDate)
{
    const double first = WholeDay(query.periodStart);
    const double last = WholeDay(query.periodEnd);
    TEntitlementList result;
    if (first > last)
        return result;
    TStretchWalk walk(data, query);
    // The first day not yet covered by a row.
    double cursor = first;
    try {
        for (const TEntitlementRow& entitlement : individualEntitlements(data, query, first, last)) {
            // Entitlements after the one reaching the period end add nothing.
            if (cursor > last)
                break;
            const double start = WholeDay(entitlement.START_DATE);
            // The days before this entitlement go to the grade.
            if (start > cursor) {
                walk.AddGradeStretches(cursor, start - 1);
                cursor = start;
            } else if (start < cursor && !walk.rows.isEmpty()) {
                result.warnings.append(u"1000200|Get_Entitlement_Detail_List has failed!\nAn Individual entitlement "
                                       u"for the user (%1) is overlapped! (%2-%3) / %4"_s.arg(query.EMP_HID)
                                           .arg(formatDate(first), formatDate(last), formatDate(cursor)));
            }
            // An entitlement lying wholly inside the one before it adds nothing.
            if (WholeDay(entitlement.END_DATE) < cursor)
                continue;
            walk.AddIndividual(entitlement, cursor);
            // Rows end at most at the period end, so the cursor passes it when the last
            // entitlement reaches that far.
            cursor = walk.rows.last().END_DATE + 1;
        }
        // Days after the last entitlement go to the grade.
        if (cursor <= last)
            walk.AddGradeStretches(cursor, last);
    } catch (const EGradeMissing&) {
        // Rows already gathered are dropped; warnings gathered so far stay in the result.
        result.error = GradeMissingError();
        return result;
    }
    result.rows = walk.rows;
    return result;
}

// Each value is multiplied by the row's days over the year's days, both counted inclusively.
// Example: ANNUAL 20 over a row of 182 days in a year of 365 adds about 9.97.
TEntitlementTotals TEntitlementCalc::Get_Entitlement_Detail_Summary(const TBalanceData& data,
                                                                    const TEntitlementQuery& query, double yearStart,
                                                                    double yearEnd, const DateFormatter& formatDate)
{
    TEntitlementTotals result;
    const TEntitlementList list = Get_Entitlement_Detail_List(data, query, formatDate);
    result.warnings = list.warnings;
    result.error = list.error;
    const double yearDays = std::trunc(yearEnd - yearStart) + 1;
    // On an error, or a year of no days, only the warnings and the error come back, with zero
    // totals.
    if (!list.error.isEmpty() || yearDays <= 0)
        return result;
    TEntitlementRow& totals = result.totals;
    for (const TEntitlementRow& row : list.rows) {
        const double days = std::trunc(row.END_DATE - row.START_DATE) + 1;
        totals.UNSICK += row.UNSICK / yearDays * days;
        totals.ANNUAL += row.ANNUAL / yearDays * days;
        totals.SERV_DAYS += row.SERV_DAYS / yearDays * days;
        totals.UNSICKHRS += row.UNSICKHRS / yearDays * days;
        totals.ANNUALHRS += row.ANNUALHRS / yearDays * days;
        totals.SERV_HOURS += row.SERV_HOURS / yearDays * days;
        // Carry-forward values are not pro-rated: the last row's value stands.
        totals.CARRYFWD = row.CARRYFWD;
        totals.CFHRS = row.CFHRS;
    }
    return result;
}
