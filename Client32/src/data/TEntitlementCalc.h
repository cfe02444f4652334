#pragma once

#include "TBalanceData.h"

#include <QStringList>

#include <functional>
#include <optional>

// The service step that applies: SERV_LEAVE and its YEARS, both 0 when none does.
struct TServiceDays
{
    double SERV_LEAVE = 0;
    int YEARS = 0;
};

// The stretches of a period, or why there are none.
struct TEntitlementList
{
    QList<TEntitlementRow> rows;
    // Numbered texts to report without stopping (overlapping individual entitlements).
    QStringList warnings;
    // A numbered text that stopped the calculation; empty on success.
    QString error;
};

// The stretches' values pro-rated by the days each covers of the leave year.
struct TEntitlementTotals
{
    TEntitlementRow totals;
    QStringList warnings;
    QString error;
};

// Who and which period an entitlement is asked for.
struct TEntitlementQuery
{
    qint64 EMP_HID = 0;
    qint64 GRADE_CODE = 0;
    std::optional<double> empStart;
    double periodStart = 0;
    double periodEnd = 0;
};

// An employee's entitlement over a period: individual entitlements where they exist, otherwise the
// grade's versions with their service steps, each stretch with the values that apply to it.
class TEntitlementCalc
{
public:
    using DateFormatter = std::function<QString(double)>;

    static QString GradeMissingError();

    // The step with the largest YEARS not above the service years.
    static TServiceDays Get_Service_days(const QList<TServiceStep>& steps, qint64 gradeCode, int serviceYears);
    // The live grade when it started by the period end, and every history version overlapping the
    // period, ordered by START_DATE.
    static QList<TGradeRow> Get_Grades_History_Details(const QList<TGradeRow>& grades, qint64 gradeCode,
                                                       double periodStart, double periodEnd);
    static TEntitlementList Get_Entitlement_Detail_List(const TBalanceData& data, const TEntitlementQuery& query,
                                                        const DateFormatter& formatDate);
    static TEntitlementTotals Get_Entitlement_Detail_Summary(const TBalanceData& data,
                                                             const TEntitlementQuery& query, double yearStart,
                                                             double yearEnd, const DateFormatter& formatDate);
};
