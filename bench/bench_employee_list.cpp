// Opens a 10,000-row employee list through the protocol, the way a dataset opens (provider,
// parameters, all records), and the same query with the sqlite3 shell on the same file; prints
// both times, their ratio and the round trips one open takes.
#include "TRemoteProvider.h"
#include "TServerLink.h"
#include "TTestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
constexpr int kEmployees = 10000;
constexpr int kRuns = 7;
const QString kQuery = u"select EMP_HID, EMP_NUM, SURNAME, FIRSTNAME, START_DATE, END_DATE, GRADE_CODE, DEPT_CODE, "
                       "LOC_CODE, EMP_ACTIVE, DAYS_SYSTEM, DAYSLEFT, EMAIL from LVX_EMPLOYEE order by SURNAME, FIRSTNAME"_s;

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

int fail(const QString& message)
{
    std::fprintf(stderr, "bench_employee_list: %s\n", qPrintable(message));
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

    const QString file = QFileInfo(server.configPath()).absolutePath() + u"/lvx.db"_s;
    QList<double> shellMs;
    for (int run = 0; run < kRuns; ++run) {
        QProcess shell;
        QElapsedTimer timer;
        timer.start();
        shell.start(u"sqlite3"_s, {file, kQuery});
        if (!shell.waitForFinished(60000) || shell.exitCode() != 0)
            return fail(u"sqlite3 failed: "_s + QString::fromUtf8(shell.readAllStandardError()));
        shell.readAllStandardOutput();
        shellMs.append(double(timer.nsecsElapsed()) / 1e6);
    }

    const double protocol = median(protocolMs);
    const double shell = median(shellMs);
    std::printf("Employee list of %d rows (median of %d runs)\n", rows, kRuns);
    std::printf("  through the protocol: %8.1f ms\n", protocol);
    std::printf("  sqlite3 shell:        %8.1f ms\n", shell);
    std::printf("  ratio protocol/sqlite3: %.2f\n", protocol / shell);
    std::printf("  round trips per dataset open: %lld\n", static_cast<long long>(roundTrips));
    return 0;
}
