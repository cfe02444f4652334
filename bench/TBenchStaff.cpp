/*
 * Generates the SQL for a synthetic organisation. The constructor fixes each employee's key, grade
 * and start serial. Organisation writes the grades, service steps, absence codes and one leave
 * year per calendar year, and EmployeeRows writes the employees and their absences as one
 * BEGIN/COMMIT script. Dates go in as TDaySerial day serials.
 */
#include "TBenchStaff.h"

#include "TDaySerial.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {
double serial(const QDate& date)
{
    return TDaySerial::fromDate(date);
}
}

// Every third employee is a senior; every fourth joined some months into the first year.
TBenchStaff::TBenchStaff(int count, int firstYear, int years)
    : m_firstYear(firstYear)
    , m_years(years)
{
    const double firstDay = serial(QDate(firstYear, 1, 1));
    for (int i = 1; i <= count; ++i)
        m_staff.append({i, i % 3 == 0 ? 2 : 1, firstDay + double(i % 4 == 0 ? 100 + i % 60 : 0)});
}

QStringList TBenchStaff::Organisation() const
{
    // The grade change falls on 1 July of the middle year, which is firstYear + 5 when there are
    // ten years.
    const double change = serial(QDate(m_firstYear + m_years / 2, 7, 1));
    // Grade 3 is the earlier version of grade 2, with parent 2, valid from serial 0 to the day
    // before the change; grade 2 runs from the change onwards.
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
    for (int year = m_firstYear; year < m_firstYear + m_years; ++year) {
        sql.append(u"insert into LVX_YEARS (YEAR_CODE, DESCRIPT, YEAR_START, YEAR_END) values (%1, '%1', %2, %3)"_s
                       .arg(year)
                       .arg(serial(QDate(year, 1, 1)))
                       .arg(serial(QDate(year, 12, 31))));
    }
    return sql;
}

QStringList TBenchStaff::EmployeeRows() const
{
    // Status and code are indexed by the absence's number within the year (k from 0 to 7), so
    // every employee repeats the same eight kinds each year.
    static const char* const statuses[] = {"Y", "Y", "U", "A", "Y", "R", "Y", "N"};
    static const int codes[] = {1, 1, 1, 2, 1, 3, 2, 1};
    QStringList sql{u"BEGIN"_s};
    // Absence keys count up across all employees, starting at 1.
    qint64 transaction = 0;
    for (const TEmployee& e : m_staff) {
        sql.append(u"insert into LVX_EMPLOYEE (EMP_HID, EMP_NUM, SURNAME, FIRSTNAME, GRADE_CODE, START_DATE, "
                   "YEARS_SYSTEM, DAYS_SYSTEM, EMP_ACTIVE) values (%1, '%2', 'Employee %1', 'First %3', %4, %5, 'T', "
                   "'T', 'T')"_s.arg(e.id)
                       .arg(e.id, 6, 10, QLatin1Char('0'))
                       .arg(e.id % 97)
                       .arg(e.grade)
                       .arg(e.start));
        for (int year = m_firstYear; year < m_firstYear + m_years; ++year) {
            const double yearStart = serial(QDate(year, 1, 1));
            for (int k = 0; k < kAbsencesPerYear; ++k) {
                // Starts are spread 42 days apart plus an offset of id % 9. The latest, k = 7 with
                // offset 8 and length 5, spans days 322 to 326 after 1 January, so no absence
                // crosses into the next year.
                const double start = yearStart + 20 + k * 42 + double(e.id % 9);
                const int length = 1 + int((e.id + k) % 5);
                // Absences that would begin before the employee's start are left out.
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
