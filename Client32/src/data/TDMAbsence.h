#pragma once

#include "TBalanceEngine.h"
#include "TEntitlementCalc.h"

#include <QObject>

#include <array>
#include <memory>
#include <optional>

class TClientDataSet;
class TDM;
class TLeaveCalcPlugin;
class TTempDataSet;
struct TDurationRequest;

// The absence calculations of the main data module: durations of absences, overlap checks,
// entitlement, balances with their cache (LVX_CLOSED_YEAR), and the grade and entitlement
// history kept when grades change. A child of TDM (object name "DMAbsence"); the arithmetic is
// the pure engines', this class reads their rows through the open pattern and stores what they
// return. A balance calculation reads all rows of the employee with one round trip.
//
// Dates are day serials; an employee's start or end of 0 is not set. Summaries and datasets
// returned "new" belong to the caller (datasets are freed with TDM::Destroy_Dataset).
class TDMAbsence : public QObject
{
    Q_OBJECT

public:
    explicit TDMAbsence(TDM* dm);
    ~TDMAbsence() override;

    // The module's absence calculations, created on first use.
    static TDMAbsence* Of(TDM* dm);

    // The setting Allow_cached_ABS as it stands, unless set here for this module.
    bool AllowCachedAbs() const;
    void setAllowCachedAbs(bool allow) { m_allowCachedAbs = allow; }
    // A leave-calculation module that takes over Calculate_Absence_Full (not owned; nullptr: none).
    void SetPlugin(TLeaveCalcPlugin* plugin) { m_engine.SetPlugin(plugin); }

    // ---- durations ----
    // Days (two decimals) of an absence; 0 when it cannot be computed (the 1000569 warning is
    // reported). ratio: the part of the day, 0 for none.
    double Get_Duration_Days(qint64 empHid, qint64 gradeCode, double ratio, bool workingDays, double endDate,
                             double startDate, std::optional<qint64> locCode);
    double Get_Duration_Days(qint64 empHid, bool workingDays, double ratio, double endDate, double startDate);
    // Minutes of an absence; errors reach the caller. The ratio is not used for minutes.
    qint64 Get_Duration_Hours(qint64 empHid, qint64 gradeCode, double ratio, bool workingDays, double endDate,
                              double startDate, std::optional<qint64> locCode);
    qint64 Get_Duration_Hours(qint64 empHid, bool workingDays, double endDate, double startDate);
    // RATIO of the period, 0 when it is not found.
    double Get_Period_Ratio(qint64 prdCode);
    // Slots 0-6 the grade's week table, slot 7 EFECTIVE; all 0 for a grade without a scheme.
    std::array<double, 8> Get_Scheme_Day_Hours(qint64 gradeCode);
    // Opens cDS_HOL_QRY on the holiday of that day for the location (or all); true when there is one.
    bool Get_Holiday(double date, std::optional<qint64> locCode);
    TClientDataSet* cDS_HOL_QRY() const { return m_holiday; }
    // An absence of the employee ends within start ... end.
    bool Is_Transaction_Between(qint64 empHid, double start, double end);
    // An absence of the employee other than transHid overlaps start ... end.
    bool Is_Transaction_Between(qint64 empHid, qint64 transHid, double start, double end);
    // One "start - end" line per pending inserted or modified absence of the dataset that overlaps
    // another one (as the list stands once saved); true when there is such a line.
    bool Check_Transactions_Overlaps(TClientDataSet* absences, QString& text);
    static double RoundDecimals(int digits, double value);

    // ---- entitlement ----
    TServiceDays Get_Service_days(qint64 gradeCode, int serviceYears);
    // New dataset: the grade's versions that apply in the period, by START_DATE.
    TClientDataSet* Get_Grades_History_Details(qint64 gradeCode, double periodStart, double periodEnd);
    // New in-memory dataset of the stretches of the period (columns of LVX_EMPYEAR plus EXPIRE_DATE).
    TClientDataSet* Get_Entitlement_Detail_List(qint64 empHid, qint64 gradeCode, double empStart, double periodStart,
                                                double periodEnd);
    // New one-row in-memory dataset with the stretches' values pro-rated over the leave year.
    TClientDataSet* Get_Entitlement_Detail_Summary(qint64 empHid, qint64 gradeCode, double empStart,
                                                   double periodStart, double periodEnd, double yearStart,
                                                   double yearEnd);

    // ---- balances and their cache ----
    // The cache row of the year becomes the current row of TDM's cDS_Closed_Year_Detail; a server
    // error counts as no row.
    bool Get_Closed_Year_Detail(qint64 empHid, double yearStart, double yearEnd);
    bool Is_Year_Cached(qint64 empHid, double yearStart, double yearEnd);
    // One year on its own (the carry forward is 0 or the closed or cached value).
    std::unique_ptr<TAbsenceSummary> Calculate_Absence(qint64 empHid, qint64 gradeCode, double asOf, double yearEnd,
                                                       double yearStart, double empEnd, double empStart);
    // The requested year with the carry forward chained from the employee's first year; writes the
    // cache when it is allowed. Empty when the year has no days.
    std::unique_ptr<TAbsenceSummary> Calculate_Absence_Full(qint64 empHid, qint64 gradeCode, double empStart,
                                                            double empEnd, double yearStart, double yearEnd,
                                                            double asOf, bool anniversaryYears, int closeMode);
    // Writes the summary into the cache; true when saved without refused rows.
    bool Close_Year(qint64 empHid, TAbsenceSummary& summary, bool close);
    void Delete_Closed_Year(qint64 empHid, double fromDate);
    void Delete_Closed_Year(qint64 empHid);
    void Delete_Closed_Year();

    // ---- grade history ----
    // After the grade screen posted a change of cDS_Grades_Detail: keeps the old values as a
    // history version ending the day before changeDate. False on any error.
    bool Safe_Save_Grade(bool viewAll, double changeDate);
    bool Safe_Save_Service(qint64 gradeCode, qint64 versionCode);
    // When an employee changes grade: freezes the old grade as an individual entitlement up to the
    // day before changeDate. False when nothing was stored.
    bool Safe_Save_Grade_Employee(qint64 empHid, qint64 oldGradeCode, double changeDate, double empStart);

    // The round trips to the server so far (for measurements).
    qint64 RoundTrips() const;

private:
    struct TEmployeeCodes {
        qint64 gradeCode = 0;
        std::optional<qint64> locCode;
    };
    TEmployeeCodes ReadEmployeeCodes(qint64 empHid);
    TDurationRequest DurationRequest(qint64 gradeCode, bool workingDays, double ratio, double endDate,
                                     double startDate, std::optional<qint64> locCode);
    TBalanceData LoadBalanceData(qint64 empHid, qint64 gradeCode, bool companyYears, TTempDataSet& closedYears);
    TBalanceData LoadEntitlementData(qint64 empHid, qint64 gradeCode);
    void ReportWarnings(const QStringList& warnings);
    void StoreCacheWrites(TClientDataSet* closedYears, const QList<TCacheWrite>& writes);
    TClientDataSet* NewEntitlementDataSet(const QString& name);
    bool GradeValuesChanged(TClientDataSet* grades) const;
    void AddGradeHistory(qint64 gradeCode, double changeDate);
    bool FreezeOldGrade(qint64 empHid, qint64 oldGradeCode, double changeDate, double empStart);
    static QString ShortDate(double serial);

    TDM* m_dm;
    TBalanceEngine m_engine;
    std::optional<bool> m_allowCachedAbs;
    TClientDataSet* m_holiday;
};
