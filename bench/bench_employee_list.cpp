// Opens a 10,000-row employee list through the protocol, the way a dataset opens (provider,
// parameters, all records), and the same query with the sqlite3 shell on the same file; prints
// both times, their ratio and the round trips one open takes.
#include "TBench.h"
#include "TRemoteProvider.h"
#include "TServerLink.h"
#include "TTestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
const char* const kName = "bench_employee_list";
constexpr int kEmployees = 10000;
constexpr int kRuns = 7;
const QString kQuery = u"select EMP_HID, EMP_NUM, SURNAME, FIRSTNAME, START_DATE, END_DATE, GRADE_CODE, DEPT_CODE, "
                       "LOC_CODE, EMP_ACTIVE, DAYS_SYSTEM, DAYSLEFT, EMAIL from LVX_EMPLOYEE order by SURNAME, FIRSTNAME"_s;

}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    TBench::Prepare(LVX_TQMBSRV_PATH);
    TTestServer server;
    if (!server.start())
        return TBench::Fail(kName, server.errorString());
    if (!server.execSql(TBench::EmployeeRows(kEmployees)))
        return TBench::Fail(kName, server.errorString());
    auto link = server.connectAsAdmin();

    QList<double> protocolMs;
    qint64 roundTrips = 0;
    int rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        link->resetRoundTrips();
        QElapsedTimer timer;
        timer.start();
        TRemoteProvider provider(*link, u"cDS_Emp_list"_s, kQuery);
        provider.params();
        rows = int(provider.fetch(-1).rows.size());
        protocolMs.append(double(timer.nsecsElapsed()) / 1e6);
        roundTrips = link->roundTrips();
    }

    QString error;
    const QList<double> shellMs = TBench::TimeSqliteShell(server, kQuery, kRuns, error);
    if (shellMs.isEmpty())
        return TBench::Fail(kName, error);

    const double protocol = TBench::Median(protocolMs);
    const double shell = TBench::Median(shellMs);
    std::printf("Employee list of %d rows (median of %d runs)\n", rows, kRuns);
    std::printf("  through the protocol: %8.1f ms\n", protocol);
    std::printf("  sqlite3 shell:        %8.1f ms\n", shell);
    std::printf("  ratio protocol/sqlite3: %.2f\n", protocol / shell);
    std::printf("  round trips per dataset open: %lld\n", static_cast<long long>(roundTrips));
    return 0;
}
