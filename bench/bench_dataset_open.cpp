// Opens a 10,000-row employee list the way the data layer does (TdmTQMB provider request,
// parameters fetched and set, all records, TClientDataSet) and the same query with the sqlite3
// shell on the same file; prints both times, their ratio and the round trips one open takes.
#include "TBench.h"
#include "TClientDataSet.h"
#include "TField.h"
#include "TTestServer.h"
#include "TdmTQMB.h"

#include <QCoreApplication>
#include <QElapsedTimer>


using namespace Qt::StringLiterals;

namespace {
const char* const kName = "bench_dataset_open";
constexpr int kEmployees = 10000;
constexpr int kRuns = 7;
const QString kColumns = u"EMP_HID, EMP_NUM, SURNAME, FIRSTNAME, START_DATE, END_DATE, GRADE_CODE, DEPT_CODE, LOC_CODE, "
                         "EMP_ACTIVE, DAYS_SYSTEM, DAYSLEFT, EMAIL"_s;
const QString kStatement = u"select %1 from LVX_EMPLOYEE where EMP_ACTIVE = :EMP_ACTIVE order by SURNAME, FIRSTNAME"_s.arg(kColumns);
const QString kShellQuery = u"select %1 from LVX_EMPLOYEE where EMP_ACTIVE = 'T' order by SURNAME, FIRSTNAME"_s.arg(kColumns);

// The data layer's sequence: close, clear the parameters, bind, request the provider, fetch
// and set the parameters, all records, open.
int openList(TdmTQMB& module, TClientDataSet& dataSet)
{
    dataSet.Close();
    dataSet.Params().Clear();
    dataSet.setRemoteServer(module.ActiveConnection());
    dataSet.setProviderName(module.RequestProvider(&dataSet, u"EMP_HID"_s, u"Get_Employee_List"_s, kStatement,
                                                   u"dbLVX_NCHD"_s, QString()));
    dataSet.FetchParams();
    dataSet.Params().ParamByName(u"EMP_ACTIVE"_s).setAsString(u"T"_s);
    dataSet.setPacketRecords(-1);
    dataSet.Open();
    return dataSet.RecordCount();
}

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

    QList<double> datasetMs;
    qint64 roundTrips = 0;
    int rows = 0;
    try {
        const std::unique_ptr<TdmTQMB> connection = TBench::LogOnAsAdmin(server);
        TdmTQMB& module = *connection;
        TClientDataSet dataSet;
        dataSet.setObjectName(u"cDS_Emp_list"_s);
        for (int run = 0; run < kRuns; ++run) {
            module.ActiveConnection()->ResetRoundTrips();
            QElapsedTimer timer;
            timer.start();
            rows = openList(module, dataSet);
            datasetMs.append(double(timer.nsecsElapsed()) / 1e6);
            roundTrips = module.ActiveConnection()->RoundTrips();
        }
        module.ReleaseDataSet(&dataSet);
    } catch (const std::exception& error) {
        return TBench::Fail(kName, QString::fromUtf8(error.what()));
    }

    QString error;
    const QList<double> shellMs = TBench::TimeSqliteShell(server, kShellQuery, kRuns, error);
    if (shellMs.isEmpty())
        return TBench::Fail(kName, error);

    TBench::PrintAgainstShell(
        u"Employee list of %1 rows opened through TdmTQMB and TClientDataSet (median of %2 runs)"_s.arg(rows).arg(kRuns),
        "TClientDataSet open:", "dataset", datasetMs, shellMs, "round trips per open (provider, parameters, records)",
        roundTrips);
    return 0;
}
