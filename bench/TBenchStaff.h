#pragma once

#include <QList>
#include <QStringList>

// A generated organisation with years of absences behind every employee: three grades (one
// changed half-way, with its history version), service steps, absence codes, one company year a
// calendar year, and eight absences a year of every kind and status, none across a year end.
// Statements for TTestServer::execSql (SQLite keeps dates as day serials).
class TBenchStaff
{
public:
    struct TEmployee {
        qint64 id;
        qint64 grade;
        double start;
    };

    static constexpr int kAbsencesPerYear = 8;

    TBenchStaff(int count, int firstYear, int years);

    const QList<TEmployee>& Employees() const { return m_staff; }
    QStringList Organisation() const;
    // One transaction: the employees (numbered like their keys, six digits) and their absences.
    QStringList EmployeeRows() const;

private:
    QList<TEmployee> m_staff;
    int m_firstYear;
    int m_years;
};
