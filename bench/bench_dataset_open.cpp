// Opens a 10,000-row employee list the way the data layer does (TdmTQMB provider request,
// parameters fetched and set, all records, TClientDataSet) and the same query with the sqlite3
// shell on the same file; prints both times, their ratio and the round trips one open takes.
#include "TClientDataSet.h"
#include "TField.h"
#include "TTestServer.h"
#include "TdmTQMB.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
constexpr int kEmployees = 10000;
constexpr int kRuns = 7;
const QString kColumns = u"EMP_HID, EMP_NUM, SURNAME, FIRSTNAME, START_DATE, END_DATE, GRADE_CODE, DEPT_CODE, LOC_CODE, "
                         "EMP_ACTIVE, DAYS_SYSTEM, DAYSLEFT, EMAIL"_s;
const QString kStatement = u"select %1 from LVX_EMPLOYEE where EMP_ACTIVE = :EMP_ACTIVE order by SURNAME, FIRSTNAME"_s.arg(kColumns);
const QString kShellQuery = u"select %1 from LVX_EMPLOYEE where EMP_ACTIVE = 'T' order by SURNAME, FIRSTNAME"_s.arg(kColumns);

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

QStringList employees()
{
    QStringList sql{u"BEGIN"_s};
    for (int i = 1; i <= kEmployees; ++i) {
        sql.append(u"INSERT INTO LVX_EMPLOYEE (EMP_HID, EMP_NUM, SURNAME, FIRSTNAME, START_DATE, GRADE_CODE, DEPT_CODE, "
                   "LOC_CODE, EMP_ACTIVE, DAYS_SYSTEM, DAYSLEFT, EMAIL) VALUES (%1, '%2', 'Surname%3', 'First%4', "
                   "%5, 1, %6, %7, 'T', 'T', %8, 'employee%1@example.org')"_s.arg(100000 + i)
                       .arg(i, 6, 10, QLatin1Char('0'))
                       .arg(i % 977)
                       .arg(i)
                       .arg(40000 + i % 5000)
                       .arg(1 + i % 12)
                       .arg(1 + i % 7)
                       .arg(double(i % 300) / 10.0));
    }
    sql.append(u"COMMIT"_s);
    return sql;
}

void logOn(TdmTQMB& module)
{
    TClientDataSet dataSet;
    const auto release = qScopeGuard([&] { module.ReleaseDataSet(&dataSet); });
    dataSet.setRemoteServer(module.ActiveConnection());
    dataSet.setProviderName(module.RequestProvider(&dataSet, u"#"_s, u"SYS_Security_AuthenticateUser"_s, QString(),
                                                   u"dbRidiDuva"_s, QString()));
    dataSet.Params().CreateParam(ftString, u"UserID"_s).setAsString(TTestServer::adminUser());
    dataSet.Params().CreateParam(ftString, u"EncryptedPassword"_s).setAsString(TTestServer::adminPassword());
    dataSet.Params().CreateParam(ftString, u"Application"_s).setAsString(TTestServer::application());
    dataSet.Open();
    module.setUserID(TTestServer::adminUser());
}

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

int fail(const QString& message)
{
    std::fprintf(stderr, "bench_dataset_open: %s\n", qPrintable(message));
    return 1;
}
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("LVX_TQMBSRV"))
        qputenv("LVX_TQMBSRV", LVX_TQMBSRV_PATH);
    qputenv("LVX_TEST_DB", "sqlite");
    TTestServer server;
    if (!server.start())
        return fail(server.errorString());
    if (!server.execSql(employees()))
        return fail(server.errorString());

    QList<double> datasetMs;
    qint64 roundTrips = 0;
    int rows = 0;
    try {
        TdmTQMB module(TdmTQMB::TTransport::Socket, u"%1:%2"_s.arg(server.host()).arg(server.port()), u"LVX"_s);
        logOn(module);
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
        return fail(QString::fromUtf8(error.what()));
    }

    const QString file = QFileInfo(server.configPath()).absolutePath() + u"/lvx.db"_s;
    QList<double> shellMs;
    for (int run = 0; run < kRuns; ++run) {
        QProcess shell;
        QElapsedTimer timer;
        timer.start();
        shell.start(u"sqlite3"_s, {file, kShellQuery});
        if (!shell.waitForFinished(60000) || shell.exitCode() != 0)
            return fail(u"sqlite3 failed: "_s + QString::fromUtf8(shell.readAllStandardError()));
        shell.readAllStandardOutput();
        shellMs.append(double(timer.nsecsElapsed()) / 1e6);
    }

    const double dataset = median(datasetMs);
    const double shell = median(shellMs);
    std::printf("Employee list of %d rows opened through TdmTQMB and TClientDataSet (median of %d runs)\n", rows, kRuns);
    std::printf("  TClientDataSet open:  %8.1f ms\n", dataset);
    std::printf("  sqlite3 shell:        %8.1f ms\n", shell);
    std::printf("  ratio dataset/sqlite3: %.2f\n", dataset / shell);
    std::printf("  round trips per open (provider, parameters, records): %lld\n", static_cast<long long>(roundTrips));
    return 0;
}
