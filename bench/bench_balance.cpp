// Balances of many employees with years of absences behind them: Calculate_Absence_Full of every
// employee once with an empty balance cache (cold: every year walked, the cache written), once
// more answered from the cache (warm), and once with the cache switched off. Prints the time per
// employee, the cold/warm ratio and the round trips per calculation.
//   bench_balance [employees]     (1000 by default)
#include "TBench.h"
#include "TBenchStaff.h"
#include "TDM.h"
#include "TDMAbsence.h"
#include "TDaySerial.h"
#include "TTestServer.h"
#include "TdmTQMB.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
const char* const kName = "bench_balance";
// Ten leave years, ending with the current calendar year.
constexpr int kYears = 10;

struct TPass {
    double msPerEmployee = 0;
    double tripsPerCalculation = 0;
};

// Times every employee's Calculate_Absence_Full in one sweep and divides both the elapsed
// milliseconds and the rise in RoundTrips by the staff count. For example, 2000 ms and 6000 trips
// over 1000 employees give 2 ms and 6 trips per calculation.
TPass measure(TDMAbsence& absence, const QList<TBenchStaff::TEmployee>& staff, double yearStart, double yearEnd, double asOf)
{
    QElapsedTimer timer;
    timer.start();
    const qint64 trips = absence.RoundTrips();
    for (const TBenchStaff::TEmployee& e : staff) {
        const std::unique_ptr<TAbsenceSummary> summary =
            absence.Calculate_Absence_Full(e.id, e.grade, e.start, 0, yearStart, yearEnd, asOf, false, 0);
        // A calculation that returns no summary aborts the whole run through main's catch.
        if (!summary)
            throw std::runtime_error("an employee without a balance");
    }
    const double count = double(staff.size());
    return {double(timer.nsecsElapsed()) / 1e6 / count, double(absence.RoundTrips() - trips) / count};
}
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    TBench::Prepare(LVX_TQMBSRV_PATH);
    // A non-numeric argument converts to 0 and is rejected below.
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    if (count <= 0)
        return TBench::Fail(kName, u"the number of employees must be above 0"_s);

    const QDate today = QDate::currentDate();
    const int lastYear = today.year();
    // With kYears at 10, firstYear is nine years before the current one, so the generated years
    // end with this year.
    const int firstYear = lastYear - kYears + 1;
    const TBenchStaff staff(count, firstYear, kYears);

    TTestServer server;
    if (!server.start())
        return TBench::Fail(kName, server.errorString());
    // The organisation goes in before the employees' script, and if either fails the program stops
    // with the server's error.
    if (!server.execSql(staff.Organisation()) || !server.execSql(staff.EmployeeRows()))
        return TBench::Fail(kName, server.errorString());
    try {
        // tqmb is declared before dm, so it outlives the data module that receives its raw
        // pointer.
        const std::unique_ptr<TdmTQMB> tqmb = TBench::LogOnAsAdmin(server);
        TDM dm(tqmb.get());
        if (!dm.Ready())
            return TBench::Fail(kName, u"the data module is not ready"_s);
        TDMAbsence& absence = *TDMAbsence::Of(&dm);
        const double yearStart = TDaySerial::fromDate(QDate(lastYear, 1, 1));
        const double yearEnd = TDaySerial::fromDate(QDate(lastYear, 12, 31));
        // The balance is taken as of today, capped at the last year's end.
        const double asOf = std::min(TDaySerial::fromDate(today), yearEnd);

        absence.setAllowCachedAbs(true);
        // Pass order matters: the cold pass fills the cache that the warm pass reads, and the
        // uncached pass runs only after the cache is switched off.
        const TPass cold = measure(absence, staff.Employees(), yearStart, yearEnd, asOf);
        const TPass warm = measure(absence, staff.Employees(), yearStart, yearEnd, asOf);
        absence.setAllowCachedAbs(false);
        const TPass uncached = measure(absence, staff.Employees(), yearStart, yearEnd, asOf);

        std::printf("Calculate_Absence_Full for %d employees, %d leave years, %d absences a year each\n", count, kYears,
                    TBenchStaff::kAbsencesPerYear);
        std::printf("  cold (cache written):   %8.2f ms per employee, %7.1f round trips per calculation\n",
                    cold.msPerEmployee, cold.tripsPerCalculation);
        std::printf("  warm (from the cache):  %8.2f ms per employee, %7.1f round trips per calculation\n",
                    warm.msPerEmployee, warm.tripsPerCalculation);
        std::printf("  cache switched off:     %8.2f ms per employee, %7.1f round trips per calculation\n",
                    uncached.msPerEmployee, uncached.tripsPerCalculation);
        // How many times faster the cached calculation is than the first one.
        std::printf("  ratio cold/warm: %.1f\n", cold.msPerEmployee / warm.msPerEmployee);
    } catch (const std::exception& error) {
        return TBench::Fail(kName, QString::fromUtf8(error.what()));
    }
    return 0;
}
