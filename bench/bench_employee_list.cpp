// Opens a 10,000-row employee list through the protocol, the way a dataset opens (provider,
// parameters, all records), and the same query with the sqlite3 shell on the same file; prints
// both times, their ratio and the round trips one open takes.
#include "TBench.h"
#include "TRemoteProvider.h"
#include "TServerLink.h"
#include "TTestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>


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

    TBench::PrintAgainstShell(u"Employee list of %1 rows (median of %2 runs)"_s.arg(rows).arg(kRuns),
                              "through the protocol:", "protocol", protocolMs, shellMs, "round trips per dataset open",
                              roundTrips);
    return 0;
}
