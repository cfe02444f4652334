#pragma once

#include "TSchemaSeeder.h"

#include <QDate>
#include <QList>
#include <QMultiMap>

class TRowWriter;

// A small organisation to try the product with: departments, locations and public holidays,
// grades in days and in hours, two work schemes, leave years up to the current one, about
// twenty-five employees with absences of every status, approval groups with supervisors, the
// demo login accounts and a planning for every employee. Everything follows from the options.
class TDemoData
{
public:
    TDemoData(TRowWriter& writer, const TDemoOptions& options);

    void write();

private:
    struct TEmployee {
        int id;
        int grade;
        int scheme;
        int location;
        int group;
        bool hours;
        QDate start;
        QDate end;
    };

    void writeOrganisation();
    void writeHolidays();
    void writeSchemesAndGrades();
    void writeYears();
    void writeAbsenceCodes();
    void writeApprovalGroups();
    void writeEmployees();
    void writeAbsences();
    void writeAbsence(const TEmployee& employee, int code, QDate start, QDate end, const char* taken,
                      int period = 0);
    void writeSecurityProfiles();
    void writeAccounts();
    void writeAttendanceReference();
    void writePlanning();
    void writeSetup();

    bool isHoliday(const QDate& date, int location) const;
    double schemeHours(int scheme, const QDate& date) const;

    TRowWriter& m_writer;
    TDemoOptions m_options;
    QDate m_today;
    QList<TEmployee> m_employees;
    QMultiMap<QDate, int> m_holidays; // date -> location (0: every location)
    int m_currentYearCode = 0;
    int m_nextTransaction = 0;
};
