#pragma once

#include "TAbsenceSummary.h"
#include "TBalanceData.h"
#include "TBalanceRequest.h"

#include <QStringList>

#include <functional>
#include <optional>

class TLeaveCalcPlugin;

// A balance cache row to store: insert it (isNew, the key still to be generated) or update the
// stored row. Nothing needs applying when changed is false.
struct TCacheWrite
{
    TClosedYearRow row;
    bool isNew = false;
    bool changed = false;
};

// The result of a calculation: the summary (none when the year has no days), the cache rows to
// write, numbered warnings to report without stopping, and the numbered error that stopped it.
struct TBalanceOutcome
{
    std::optional<TAbsenceSummary> summary;
    QList<TCacheWrite> cacheWrites;
    QStringList warnings;
    QString error;

    bool Ok() const { return error.isEmpty(); }
};

// One year's step of the calculation.
struct TYearQuery
{
    qint64 EMP_HID = 0;
    qint64 GRADE_CODE = 0;
    double asOf = 0;
    double yearStart = 0;
    double yearEnd = 0;
    std::optional<double> empStart;
    std::optional<double> empEnd;
    bool allowCachedAbs = true;
};

// Entitlement, carry forward, taken, planned and remaining leave of an employee's leave years, from
// rows the caller has read. The caller stores the cache writes and reports warnings and errors.
class TBalanceEngine
{
public:
    using DateFormatter = std::function<QString(double)>;

    // formatDate writes dates into messages (the short date format); dd/MM/yyyy when empty.
    explicit TBalanceEngine(DateFormatter formatDate = {});

    // While a plug-in is set it takes over Calculate_Absence_Full and no rows are needed.
    void SetPlugin(TLeaveCalcPlugin* plugin) { m_plugin = plugin; }
    TLeaveCalcPlugin* Plugin() const { return m_plugin; }

    // The requested year with its carry forward chained from the employee's first year.
    TBalanceOutcome Calculate_Absence_Full(const TBalanceRequest& request, const TBalanceData& data) const;
    // One year on its own: the carry forward is 0 or the closed or cached value.
    TBalanceOutcome Calculate_Absence(const TYearQuery& query, const TBalanceData& data) const;

    // The cache row of a year: the first row lying within start ... end.
    static std::optional<TClosedYearRow> Get_Closed_Year_Detail(const QList<TClosedYearRow>& rows, double yearStart,
                                                                double yearEnd);
    // Exactly one cache row lies within the year and it is marked CACHED.
    static bool Is_Year_Cached(const QList<TClosedYearRow>& rows, double yearStart, double yearEnd);
    // The cache row that stores a summary, and the summary marked Cached (and Closed).
    static TCacheWrite Close_Year(const std::optional<TClosedYearRow>& stored, TAbsenceSummary& summary, bool close,
                                  qint64 empHid);
    // Anniversary years from the employee's start, each from the day after the previous one, up to
    // the one that starts on or before upTo.
    static QList<TLeaveYear> AnniversaryYears(double empStart, double upTo);
    // Company years starting on or before asOf and ending on or after the employee's start, by end.
    static QList<TLeaveYear> CompanyYears(const QList<TLeaveYear>& years, double asOf,
                                          const std::optional<double>& empStart);

private:
    struct TYearStep;
    static TYearQuery yearQuery(const TBalanceRequest& request);
    TBalanceOutcome cachedYearOnly(const TBalanceRequest& request, const TBalanceData& data) const;
    TBalanceOutcome walkYears(const TBalanceRequest& request, const TBalanceData& data) const;
    TYearStep calculateYear(const TYearQuery& query, const TBalanceData& data) const;
    // Takes a closed row's carry forward, and the cached figures when they still hold; true when
    // the figures were loaded.
    static bool applyCacheRow(TAbsenceSummary& summary, const TClosedYearRow& row, const TYearQuery& query,
                              const TBalanceData& data);
    void recalculate(TYearStep& step, const TYearQuery& query, const TBalanceData& data) const;
    static void countAbsences(TAbsenceSummary& summary, const TBalanceData& data, double first, double last);
    static bool cacheIsStale(const TBalanceData& data, double created, double asOf);
    static void loadCache(TAbsenceSummary& summary, const TClosedYearRow& row);

    DateFormatter m_formatDate;
    TLeaveCalcPlugin* m_plugin = nullptr;
};
