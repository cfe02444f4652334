#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TTestServer;
class TdmTQMB;

// What every benchmark shares: a private tqmbsrv over SQLite, a generated organisation, the
// administrator's connection and the sqlite3 shell as the yardstick.
class TBench
{
public:
    // Test-mode paths, the server built with the benchmarks (unless LVX_TQMBSRV names one), SQLite.
    static void Prepare(const char* tqmbsrvPath);
    // Prints "<name>: <message>" on stderr; returns the exit code 1.
    static int Fail(const char* name, const QString& message);
    static double Median(QList<double> values);

    // One transaction inserting count employees (keys from 100001), spread over 12 departments,
    // 7 locations and 977 surnames.
    static QStringList EmployeeRows(int count);
    // The connection module logged on as the user (or the test server's administrator); throws
    // when refused.
    static std::unique_ptr<TdmTQMB> LogOn(const TTestServer& server, const QString& user, const QString& password);
    static std::unique_ptr<TdmTQMB> LogOnAsAdmin(const TTestServer& server);
    // Times of the sqlite3 shell running the query on the server's database file; an empty list
    // and the error when the shell fails.
    static QList<double> TimeSqliteShell(const TTestServer& server, const QString& query, int runs, QString& error);
    // The medians of both, their ratio and the round trips, under a heading; way names the
    // measured way ("through the protocol:"), ratio its short name in the ratio line.
    static void PrintAgainstShell(const QString& heading, const char* way, const char* ratio, const QList<double>& ms,
                                  const QList<double>& shellMs, const char* tripsCaption, qint64 trips);
};
