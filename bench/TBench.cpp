/*
 * Helpers the benchmark programs share: environment setup before a TTestServer starts, error
 * reporting and the median of timings. It also provides a bulk employee insert script, logging on
 * through TdmTQMB over a socket, and timing of the sqlite3 shell on the server's database file for
 * comparison.
 */
#include "TBench.h"

#include "TTestServer.h"
#include "TdmTQMB.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

using namespace Qt::StringLiterals;

void TBench::Prepare(const char* tqmbsrvPath)
{
    QStandardPaths::setTestModeEnabled(true);
    // An LVX_TQMBSRV already set in the environment wins over the built-in path, while LVX_TEST_DB
    // is always forced to sqlite.
    if (qEnvironmentVariableIsEmpty("LVX_TQMBSRV"))
        qputenv("LVX_TQMBSRV", tqmbsrvPath);
    qputenv("LVX_TEST_DB", "sqlite");
}

int TBench::Fail(const char* name, const QString& message)
{
    std::fprintf(stderr, "%s: %s\n", name, qPrintable(message));
    return 1;
}

double TBench::Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    // Sorts a copy and takes the element at size/2, the upper middle for an even count, so {3, 1,
    // 4, 2} gives 3.
    return values.at(values.size() / 2);
}

QStringList TBench::EmployeeRows(int count)
{
    QStringList sql{u"BEGIN"_s};
    for (int i = 1; i <= count; ++i) {
        // The first arg fills both %1 markers, the key and the e-mail. For i = 7 the row gets key
        // 100007, number 000007, surname Surname7, start serial 40007, department 8, location 1
        // and 0.7 days left.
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

std::unique_ptr<TdmTQMB> TBench::LogOn(const TTestServer& server, const QString& user, const QString& password)
{
    auto tqmb = std::make_unique<TdmTQMB>(TdmTQMB::TTransport::Socket,
                                          u"%1:%2"_s.arg(server.host()).arg(server.port()), TTestServer::application());
    if (!tqmb->Login(TTestServer::application(), user, password))
        throw std::runtime_error("the server refused the user");
    return tqmb;
}

std::unique_ptr<TdmTQMB> TBench::LogOnAsAdmin(const TTestServer& server)
{
    return LogOn(server, TTestServer::adminUser(), TTestServer::adminPassword());
}

QList<double> TBench::TimeSqliteShell(const TTestServer& server, const QString& query, int runs, QString& error)
{
    const QString file = QFileInfo(server.configPath()).absolutePath() + u"/lvx.db"_s;
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        QProcess shell;
        QElapsedTimer timer;
        timer.start();
        // A fresh process runs each time, so every timing includes starting sqlite3 and opening
        // the file.
        shell.start(u"sqlite3"_s, {file, query});
        if (!shell.waitForFinished(60000) || shell.exitCode() != 0) {
            error = u"sqlite3 failed: "_s + QString::fromUtf8(shell.readAllStandardError());
            // One failed run discards the times already taken.
            return {};
        }
        shell.readAllStandardOutput();
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    return times;
}

void TBench::PrintAgainstShell(const QString& heading, const char* way, const char* ratio, const QList<double>& ms,
                               const QList<double>& shellMs, const char* tripsCaption, qint64 trips)
{
    const double measured = Median(ms);
    const double shell = Median(shellMs);
    std::printf("%s\n", qPrintable(heading));
    std::printf("  %-21s %8.1f ms\n", way, measured);
    std::printf("  sqlite3 shell:        %8.1f ms\n", shell);
    // A ratio above 1 means the measured way was slower than the shell.
    std::printf("  ratio %s/sqlite3: %.2f\n", ratio, measured / shell);
    std::printf("  %s: %lld\n", tripsCaption, static_cast<long long>(trips));
}
