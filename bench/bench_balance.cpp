// Balances of many employees with years of absences behind them: Calculate_Absence_Full of every
// employee once with an empty balance cache (cold: every year walked, the cache written), once
// more answered from the cache (warm), and once with the cache switched off. Prints the time per
// employee, the cold/warm ratio and the round trips per calculation.
//   bench_balance [employees]     (1000 by default)
#include "TBench.h"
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
constexpr int kYears = 10;
constexpr int kAbsencesPerYear = 8;

struct TEmployee {
    qint64 id;
    qint64 grade;
    double start;
};

double serial(const QDate& date)
{
    return TDaySerial::fromDate(date);
}

// Grades (one changed in the middle of the period, with its history version), service steps,
// absence codes and the company years; SQLite keeps dates as day serials.
QStringList organisation(int firstYear, int lastYear)
{
    const double change = serial(QDate(firstYear + kYears / 2, 7, 1));
    QStringList sql{
        u"insert into LVX_GRADES (GRADE_CODE, DESCRIPT, ANNUAL, ANNUALHRS, CARRYFWD, CFHRS, UNSICK, UNSICKHRS, "
        "DAYS_SYSTEM, PARENT_GRADE_CODE, START_DATE, END_DATE) values "
        "(1, 'Staff', 20, 9600, 5, 2400, 3, 1440, 'T', null, null, null), "
        "(2, 'Senior', 24, 11520, 5, 2400, 3, 1440, 'T', null, %1, null), "
        "(3, 'Senior (old)', 22, 10560, 5, 2400, 3, 1440, 'T', 2, 0, %2)"_s.arg(change).arg(change - 1),
        u"insert into LVX_GRDSERV (GRDSERV_CODE, GRADE_CODE, YEARS, SERV_LEAVE) values "
        "(1, 1, 5, 1), (2, 1, 8, 2), (3, 2, 5, 2), (4, 3, 5, 2)"_s,
        u"insert into LVX_TRANSCOD (TRANS_CODE, DESCRIPT, DEDUCTABLE, WORKDAYS, LINKTO_PRINT_CODE) values "
        "(1, 'Annual leave', 'D', 'T', 1), (2, 'Sick leave', 'N', 'T', 2), (3, 'Time in lieu', 'I', 'T', 1)"_s,
    };
    for (int year = firstYear; year <= lastYear; ++year) {
        sql.append(u"insert into LVX_YEARS (YEAR_CODE, DESCRIPT, YEAR_START, YEAR_END) values (%1, '%1', %2, %3)"_s
                       .arg(year)
                       .arg(serial(QDate(year, 1, 1)))
                       .arg(serial(QDate(year, 12, 31))));
    }
    return sql;
}

// Every employee: eight absences a year of every kind and status, none across a year end.
QStringList employees(const QList<TEmployee>& staff, int firstYear)
{
    static const char* const statuses[] = {"Y", "Y", "U", "A", "Y", "R", "Y", "N"};
    static const int codes[] = {1, 1, 1, 2, 1, 3, 2, 1};
    QStringList sql{u"BEGIN"_s};
    qint64 transaction = 0;
    for (const TEmployee& e : staff) {
        sql.append(u"insert into LVX_EMPLOYEE (EMP_HID, EMP_NUM, SURNAME, GRADE_CODE, START_DATE, YEARS_SYSTEM) "
                   "values (%1, '%2', 'Employee %1', %3, %4, 'T')"_s.arg(e.id)
                       .arg(e.id, 6, 10, QLatin1Char('0'))
                       .arg(e.grade)
                       .arg(e.start));
        for (int year = firstYear; year < firstYear + kYears; ++year) {
            const double yearStart = serial(QDate(year, 1, 1));
            for (int k = 0; k < kAbsencesPerYear; ++k) {
                const double start = yearStart + 20 + k * 42 + double(e.id % 9);
                const int length = 1 + int((e.id + k) % 5);
                if (start < e.start)
                    continue;
                sql.append(u"insert into LVX_TRANSACT (TRANS_HID, EMP_HID, TRANS_CODE, START_DATE, END_DATE, DURATION, "
                           "HOURS, TAKEN) values (%1, %2, %3, %4, %5, %6, %7, '%8')"_s.arg(++transaction)
                               .arg(e.id)
                               .arg(codes[k])
                               .arg(start)
                               .arg(start + length - 1)
                               .arg(length)
                               .arg(length * 480)
                               .arg(QLatin1StringView(statuses[k])));
            }
        }
    }
    sql.append(u"COMMIT"_s);
    return sql;
}

struct TPass {
    double msPerEmployee = 0;
    double tripsPerCalculation = 0;
};

TPass measure(TDMAbsence& absence, const QList<TEmployee>& staff, double yearStart, double yearEnd, double asOf)
{
    QElapsedTimer timer;
    timer.start();
    const qint64 trips = absence.RoundTrips();
    for (const TEmployee& e : staff) {
        const std::unique_ptr<TAbsenceSummary> summary =
            absence.Calculate_Absence_Full(e.id, e.grade, e.start, 0, yearStart, yearEnd, asOf, false, 0);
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
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    if (count <= 0)
        return TBench::Fail(kName, u"the number of employees must be above 0"_s);

    const QDate today = QDate::currentDate();
    const int lastYear = today.year();
    const int firstYear = lastYear - kYears + 1;
    QList<TEmployee> staff;
    for (int i = 1; i <= count; ++i)
        staff.append({i, i % 3 == 0 ? 2 : 1, serial(QDate(firstYear, 1, 1)) + double(i % 4 == 0 ? 100 + i % 60 : 0)});

    TTestServer server;
    if (!server.start())
        return TBench::Fail(kName, server.errorString());
    if (!server.execSql(organisation(firstYear, lastYear)) || !server.execSql(employees(staff, firstYear)))
        return TBench::Fail(kName, server.errorString());
    try {
        const std::unique_ptr<TdmTQMB> tqmb = TBench::LogOnAsAdmin(server);
        TDM dm(tqmb.get());
        if (!dm.Ready())
            return TBench::Fail(kName, u"the data module is not ready"_s);
        TDMAbsence& absence = *TDMAbsence::Of(&dm);
        const double yearStart = serial(QDate(lastYear, 1, 1));
        const double yearEnd = serial(QDate(lastYear, 12, 31));
        const double asOf = std::min(serial(today), yearEnd);

        absence.setAllowCachedAbs(true);
        const TPass cold = measure(absence, staff, yearStart, yearEnd, asOf);
        const TPass warm = measure(absence, staff, yearStart, yearEnd, asOf);
        absence.setAllowCachedAbs(false);
        const TPass uncached = measure(absence, staff, yearStart, yearEnd, asOf);

        std::printf("Calculate_Absence_Full for %d employees, %d leave years, %d absences a year each\n", count, kYears,
                    kAbsencesPerYear);
        std::printf("  cold (cache written):   %8.2f ms per employee, %7.1f round trips per calculation\n",
                    cold.msPerEmployee, cold.tripsPerCalculation);
        std::printf("  warm (from the cache):  %8.2f ms per employee, %7.1f round trips per calculation\n",
                    warm.msPerEmployee, warm.tripsPerCalculation);
        std::printf("  cache switched off:     %8.2f ms per employee, %7.1f round trips per calculation\n",
                    uncached.msPerEmployee, uncached.tripsPerCalculation);
        std::printf("  ratio cold/warm: %.1f\n", cold.msPerEmployee / warm.msPerEmployee);
    } catch (const std::exception& error) {
        return TBench::Fail(kName, QString::fromUtf8(error.what()));
    }
    return 0;
}
