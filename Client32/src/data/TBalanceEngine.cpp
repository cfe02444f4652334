/*
 * Computes one employee's leave balances from rows read beforehand. For each year it takes the
 * figures of an LVX_CLOSED_YEAR row while they still hold; otherwise it gets the entitlement from
 * TEntitlementCalc and adds up the absences lying wholly in the year. Calculate_Absence_Full
 * either hands the request to a plug-in, serves a single cached year, or walks the years from the
 * employee's first up to the as-of date. In that walk each year's capped remainder becomes the
 * next year's carry forward. Computed years can yield TCacheWrite rows, which the caller stores.
 */
#include "TBalanceEngine.h"

#include "DateFunctions.h"
#include "TDaySerial.h"
#include "TEntitlementCalc.h"
#include "TLeaveCalcPlugin.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using DateFunctions::WholeDay;

// The outcome of one year. summary is reset when the entitlement fails, cacheRow is the year's
// stored row if there is one, and loadedFromCache is true when applyCacheRow took the cached
// figures so no recalculation ran.
struct TBalanceEngine::TYearStep
{
    std::optional<TAbsenceSummary> summary;
    std::optional<TClosedYearRow> cacheRow;
    bool loadedFromCache = false;
    QStringList warnings;
    QString error;
};

namespace {
// Trims and ignores case, so " n " matches "N", but a value must match as a whole: "NR" does not
// match "N".
bool isStatus(const QString& value, QLatin1StringView letters)
{
    return value.trimmed().compare(letters, Qt::CaseInsensitive) == 0;
}

// Balances ignore absences not taken ("N") and rejected requests ("R").
bool countsInBalance(const TBalanceAbsence& absence)
{
    return !isStatus(absence.TAKEN, "N"_L1) && !isStatus(absence.TAKEN, "R"_L1) && !isStatus(absence.TAKEN, "NR"_L1);
}

// Adds the absence to the category total named by LINKTO (US, CS, EX or OP after trimming and
// upper-casing); any other category adds nothing. This runs on top of the DEDUCTABLE totals, so
// one absence can count in both.
void addCategory(TAbsenceSummary& summary, const TBalanceAbsence& absence)
{
    const QString category = absence.LINKTO.trimmed().toUpper();
    double* days = nullptr;
    double* minutes = nullptr;
    if (category == "US"_L1) {
        days = &summary.UNSICK_TAKEN;
        minutes = &summary.UNSICKHRS_TAKEN;
    } else if (category == "CS"_L1) {
        days = &summary.CERTSICK;
        minutes = &summary.CERTSICKHRS;
    } else if (category == "EX"_L1) {
        days = &summary.EXAM_STUDY;
        minutes = &summary.EXAM_STUDY_HRS;
    } else if (category == "OP"_L1) {
        days = &summary.OTHER_PLANABLE;
        minutes = &summary.OTHER_PLANABLE_HRS;
    }
    if (days) {
        *days += absence.DURATION;
        *minutes += absence.HOURS;
    }
}
}

TBalanceEngine::TBalanceEngine(DateFormatter formatDate)
    : m_formatDate(std::move(formatDate))
{
    // An empty std::function throws bad_function_call when called, so a dd/MM/yyyy formatter takes
    // its place.
    if (!m_formatDate)
        m_formatDate = [](double serial) { return TDaySerial::toDate(serial).toString(u"dd/MM/yyyy"_s); };
}

// A row counts only when it lies wholly within the year. A row for 1 Jan-31 Dec is found for the
// year 1 Jan-31 Dec but not for a year 1 Jan-30 Jun.
std::optional<TClosedYearRow> TBalanceEngine::Get_Closed_Year_Detail(const QList<TClosedYearRow>& rows,
                                                                     double yearStart, double yearEnd)
{
    for (const TClosedYearRow& row : rows) {
        if (row.START_DATE >= yearStart && row.END_DATE <= yearEnd)
            return row;
    }
    return std::nullopt;
}

bool TBalanceEngine::Is_Year_Cached(const QList<TClosedYearRow>& rows, double yearStart, double yearEnd)
{
    const auto within = [&](const TClosedYearRow& row) { return row.START_DATE >= yearStart && row.END_DATE <= yearEnd; };
    // No matching row and several matching rows both mean not cached, so duplicate rows send
    // Calculate_Absence_Full down the full walk.
    if (std::count_if(rows.cbegin(), rows.cend(), within) != 1)
        return false;
    return std::find_if(rows.cbegin(), rows.cend(), within)->CACHED;
}

TCacheWrite TBalanceEngine::Close_Year(const std::optional<TClosedYearRow>& stored, TAbsenceSummary& summary,
                                       bool close, qint64 empHid)
{
    TCacheWrite write;
    write.isNew = !stored;
    // Starting from the stored row, or a default one when there is none, keeps its key and other
    // columns; the summary's figures are then laid over it.
    const TClosedYearRow before = stored.value_or(TClosedYearRow{});
    TClosedYearRow& row = write.row;
    row = before;
    // Slices the summary to its TBalanceFigures base, copying every cached figure over the row's.
    static_cast<TBalanceFigures&>(row) = summary;
    // A closed year's carry forward is fixed for good.
    if (stored && stored->CLOSED) {
        row.CARRYFWD = before.CARRYFWD;
        row.CFHRS = before.CFHRS;
    }
    row.EMP_HID = empHid;
    row.START_DATE = summary.YearStart;
    row.END_DATE = summary.YearEnd;
    row.CACHED = true;
    // Once closed a row stays closed; close can only set the flag, never clear it.
    row.CLOSED = row.CLOSED || close;
    // The as-of date the figures hold for; a summary read from this row keeps the row's date.
    row.CREATED = summary.CREATED;
    // The defaulted == compares every column, so recalculating unchanged figures gives a write
    // with changed false.
    write.changed = write.isNew || row != before;
    // The summary mirrors the row as it now stands, so it reads Closed when the stored row was
    // already closed even if close is false.
    summary.Cached = row.CACHED;
    summary.Closed = row.CLOSED;
    return write;
}

QList<TLeaveYear> TBalanceEngine::AnniversaryYears(double empStart, double upTo)
{
    QList<TLeaveYear> years;
    // Years start on whole days, and each one starts the day after the previous end, so the
    // generated years never overlap.
    for (double start = WholeDay(empStart); start <= upTo;) {
        const double end = DateFunctions::AnniversaryYearEnd(start);
        if (end < start)
            break; // a start outside the calendar
        years.append({-1, start, end});
        start = end + 1;
    }
    return years;
}

QList<TLeaveYear> TBalanceEngine::CompanyYears(const QList<TLeaveYear>& years, double asOf,
                                               const std::optional<double>& empStart)
{
    QList<TLeaveYear> found;
    for (const TLeaveYear& year : years) {
        // Drops a year that ended before the employee started; with no start date every year
        // starting by asOf is kept.
        if (year.YEAR_START <= asOf && (!empStart || year.YEAR_END >= *empStart))
            found.append(year);
    }
    // stable_sort keeps the input order among years with equal ends.
    std::stable_sort(found.begin(), found.end(),
                     [](const TLeaveYear& a, const TLeaveYear& b) { return a.YEAR_END < b.YEAR_END; });
    return found;
}

bool TBalanceEngine::cacheIsStale(const TBalanceData& data, double created, double asOf)
{
    // An absence that ended since the figures were made, or one that started since then and so
    // moved from planned to taken.
    return std::any_of(data.absences.cbegin(), data.absences.cend(), [&](const TBalanceAbsence& absence) {
        // With figures made on day 100 and asOf 110, an absence ending on day 105 or starting on
        // day 101 makes them stale. One starting on day 100 and ending on day 120 does not.
        const bool ended = absence.END_DATE >= created && absence.END_DATE <= asOf;
        const bool started = absence.START_DATE > created && absence.START_DATE <= asOf;
        return ended || started;
    });
}

// Replaces every figure, carry forward included. YearStart, YearEnd and AsOf keep the query's
// values, while CREATED takes the row's older date.
void TBalanceEngine::loadCache(TAbsenceSummary& summary, const TClosedYearRow& row)
{
    static_cast<TBalanceFigures&>(summary) = row;
    summary.CREATED = row.CREATED;
    summary.EXPIRE_DATE = row.EXPIRE_DATE;
    summary.Cached = true;
}

void TBalanceEngine::countAbsences(TAbsenceSummary& summary, const TBalanceData& data, double first, double last)
{
    for (const TBalanceAbsence& absence : data.absences) {
        // Only absences lying wholly inside the period count.
        if (WholeDay(absence.START_DATE) < first || WholeDay(absence.END_DATE) > last || !countsInBalance(absence))
            continue;
        const QString deductable = absence.DEDUCTABLE.trimmed().toUpper();
        if (deductable == "I"_L1) {
            summary.OTHERPOS += absence.DURATION;
            summary.OTHERPOS_HRS += absence.HOURS;
        } else if (deductable == "D"_L1 && absence.START_DATE > summary.AsOf) {
            summary.PLANNED += absence.DURATION;
            summary.PLANNED_HRS += absence.HOURS;
        } else if (deductable == "D"_L1) {
            summary.OTHERNEG += absence.DURATION;
            summary.OTHERNEG_HRS += absence.HOURS;
        }
        addCategory(summary, absence);
    }
}

bool TBalanceEngine::applyCacheRow(TAbsenceSummary& summary, const TClosedYearRow& row, const TYearQuery& query,
                                   const TBalanceData& data)
{
    // A closed row's carry forward is fixed, so it is taken even when the cache is switched off or
    // the row's figures turn out stale.
    if (row.CLOSED) {
        summary.CARRYFWD = row.CARRYFWD;
        summary.CFHRS = row.CFHRS;
        summary.Closed = true;
    }
    // A row not marked CACHED, or the setting switched off, leaves only that closed carry forward
    // and forces a recalculation.
    if (!row.CACHED || !query.allowCachedAbs)
        return false;
    // holds stays true for a year that ended before asOf, so its cached figures load however old
    // they are.
    bool holds = true;
    // A year not yet over may have changed since the figures were made.
    if (query.yearEnd >= query.asOf) {
        // An EXPIRE_DATE of 0 means no expiry; otherwise the figures are trusted only up to and
        // including that day.
        const bool trusted = row.EXPIRE_DATE == 0 || query.asOf <= row.EXPIRE_DATE;
        holds = trusted && !cacheIsStale(data, row.CREATED, query.asOf);
    }
    if (holds) {
        loadCache(summary, row);
    } else if (!row.CLOSED) {
        // The carry forward chained into the year when it was cached still holds: only this year's
        // own absences made the row stale.
        summary.CARRYFWD = row.CARRYFWD;
        summary.CFHRS = row.CFHRS;
    }
    return holds;
}

void TBalanceEngine::recalculate(TYearStep& step, const TYearQuery& query, const TBalanceData& data) const
{
    // Clips the counted period to employment: a year 1 Jan-31 Dec with a start on 1 Mar and an end
    // on 30 Sep counts 1 Mar to 30 Sep.
    const double first = query.empStart ? std::max(WholeDay(query.yearStart), WholeDay(*query.empStart))
                                        : WholeDay(query.yearStart);
    const double last = query.empEnd && *query.empEnd < query.yearEnd ? WholeDay(*query.empEnd)
                                                                       : WholeDay(query.yearEnd);
    const TEntitlementQuery entitlementQuery{query.EMP_HID, query.GRADE_CODE, query.empStart, first, last};
    const TEntitlementTotals entitlement = TEntitlementCalc::Get_Entitlement_Detail_Summary(
        data, entitlementQuery, query.yearStart, query.yearEnd, m_formatDate);
    step.warnings = entitlement.warnings;
    // On an entitlement error the summary is dropped, so callers see the error and no summary.
    if (!entitlement.error.isEmpty()) {
        step.error = entitlement.error;
        step.summary.reset();
        return;
    }
    TAbsenceSummary& summary = *step.summary;
    const TEntitlementRow& totals = entitlement.totals;
    summary.ANNUAL = totals.ANNUAL;
    summary.ANNUALHRS = totals.ANNUALHRS;
    summary.SERV_DAYS = totals.SERV_DAYS;
    summary.SERV_HOURS = totals.SERV_HOURS;
    summary.UNSICK = totals.UNSICK;
    summary.UNSICKHRS = totals.UNSICKHRS;
    // The entitlement's CARRYFWD is the maximum carry out of the year; the carry brought in stays
    // as applyCacheRow set it, or 0.
    summary.MCARRYFWD = totals.CARRYFWD;
    summary.MCARRYFWD_HRS = totals.CFHRS;
    summary.EXPIRE_DATE = totals.EXPIRE_DATE;
    countAbsences(summary, data, first, last);
}

TBalanceEngine::TYearStep TBalanceEngine::calculateYear(const TYearQuery& query, const TBalanceData& data) const
{
    TYearStep step;
    step.summary.emplace(query.asOf, query.yearEnd, query.yearStart);
    step.cacheRow = Get_Closed_Year_Detail(data.closedYears, query.yearStart, query.yearEnd);
    // recalculate runs only when no row exists or the row's figures did not hold, and it keeps any
    // carry forward applyCacheRow set.
    step.loadedFromCache = step.cacheRow && applyCacheRow(*step.summary, *step.cacheRow, query, data);
    if (!step.loadedFromCache)
        recalculate(step, query, data);
    return step;
}

TBalanceOutcome TBalanceEngine::Calculate_Absence(const TYearQuery& query, const TBalanceData& data) const
{
    TYearStep step = calculateYear(query, data);
    TBalanceOutcome outcome;
    outcome.warnings = step.warnings;
    outcome.error = step.error;
    if (step.summary) {
        // Totals are derived here, and no cache write is produced whatever state the row is in.
        step.summary->Calculate();
        outcome.summary = step.summary;
    }
    return outcome;
}

TBalanceOutcome TBalanceEngine::Calculate_Absence_Full(const TBalanceRequest& request, const TBalanceData& data) const
{
    if (m_plugin) {
        TBalanceOutcome outcome;
        // The plug-in's summary replaces the whole outcome, so no warnings, error or cache writes
        // come back.
        outcome.summary = m_plugin->CalculateAbsence(request);
        return outcome;
    }
    // With the cache switched off the chain is always walked, so that a cache row written on
    // another workstation cannot stand in for the carry forward.
    if (request.allowCachedAbs && Is_Year_Cached(data.closedYears, request.yearStart, request.yearEnd))
        return cachedYearOnly(request, data);
    return walkYears(request, data);
}

TYearQuery TBalanceEngine::yearQuery(const TBalanceRequest& request)
{
    return {request.EMP_HID,  request.GRADE_CODE, request.asOf,   request.yearStart,
            request.yearEnd,  request.empStart,   request.empEnd, request.allowCachedAbs};
}

TBalanceOutcome TBalanceEngine::cachedYearOnly(const TBalanceRequest& request, const TBalanceData& data) const
{
    TYearStep step = calculateYear(yearQuery(request), data);
    TBalanceOutcome outcome;
    outcome.warnings = step.warnings;
    outcome.error = step.error;
    if (!step.summary)
        return outcome;
    TAbsenceSummary& summary = *step.summary;
    summary.Calculate();
    const bool close = request.closeMode == 1;
    // Figures freshly loaded from the cache need no write unless the year is being closed; a
    // recalculated year always yields one.
    if (!step.loadedFromCache || close)
        outcome.cacheWrites.append(Close_Year(step.cacheRow, summary, close, request.EMP_HID));
    outcome.summary = summary;
    return outcome;
}

TBalanceOutcome TBalanceEngine::walkYears(const TBalanceRequest& request, const TBalanceData& data) const
{
    // With anniversary years but no start date there are no years to walk, and the outcome has no
    // summary.
    const QList<TLeaveYear> years =
        request.anniversaryYears
            ? (request.empStart ? AnniversaryYears(*request.empStart, request.asOf) : QList<TLeaveYear>{})
            : CompanyYears(data.years, request.asOf, request.empStart);
    TBalanceOutcome outcome;
    TYearQuery query = yearQuery(request);
    double carry = 0;
    double carryMinutes = 0;
    for (qsizetype i = 0; i < years.size(); ++i) {
        // Reset on every pass, so the result is the summary of the last year walked, or none when
        // that year is skipped.
        outcome.summary.reset();
        const TLeaveYear& year = years.at(i);
        const bool leftBefore = request.empEnd && *request.empEnd < year.YEAR_START;
        query.yearStart = year.YEAR_START;
        // For an employee who left before the year began, the year shrinks to its first day, and
        // the length test below skips it. A year under one day long is skipped too, and the carry
        // passes on unchanged.
        query.yearEnd = leftBefore ? year.YEAR_START : year.YEAR_END;
        if (std::trunc(query.yearEnd - query.yearStart) <= 0)
            continue;
        TYearStep step = calculateYear(query, data);
        outcome.warnings += step.warnings;
        // An error stops the walk. The outcome keeps the warnings and the earlier years' cache
        // writes but has no summary.
        if (!step.error.isEmpty()) {
            outcome.error = step.error;
            return outcome;
        }
        TAbsenceSummary& summary = *step.summary;
        // The first year keeps whatever carry forward the cache gave it (0 otherwise), and a
        // closed year keeps its fixed one. Every other year takes the carry chained from the year
        // before, even over cached figures.
        if (i > 0 && !summary.Closed) {
            summary.CARRYFWD = carry;
            summary.CFHRS = carryMinutes;
        }
        summary.Calculate();
        // The remainder, capped by the maximum; a negative remainder is carried as it is.
        carry = summary.REMAINING > summary.MCARRYFWD ? summary.MCARRYFWD : summary.REMAINING;
        // Minutes are capped on their own: 450 remaining minutes against a 300 maximum carries
        // 300, whatever happened to the days.
        carryMinutes = summary.REMAINING_HRS > summary.MCARRYFWD_HRS ? summary.MCARRYFWD_HRS : summary.REMAINING_HRS;
        if (request.allowCachedAbs) {
            // A year closes only once the server's date is past its end. With YearEnd at day 500,
            // serverNow 500.7 does not close it and 501 does.
            const bool close = request.closeMode != 0 && WholeDay(request.serverNow) > summary.YearEnd;
            outcome.cacheWrites.append(Close_Year(step.cacheRow, summary, close, request.EMP_HID));
        }
        outcome.summary = summary;
    }
    return outcome;
}
