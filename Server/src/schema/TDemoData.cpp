/*
 * Seeds a demo organisation through a TRowWriter. It writes reference lists, holidays, schemes and
 * grades, years, absence codes, approval groups, twenty-five employees with their absences,
 * security profiles and login accounts, attendance reference rows, scheduling resources and setup
 * values. Every date is derived from m_today, so a fixed reference day reproduces the same rows.
 * write() checks the three account passwords and then runs the steps in a fixed order, because
 * later steps read state that earlier ones fill: m_holidays, m_employees, m_currentYearCode and
 * the running m_nextTransaction. Anonymous helpers do the date arithmetic and map grades to
 * schemes.
 */
#include "TDemoData.h"

#include "ESchemaError.h"
#include "TPasswordHash.h"
#include "TRowWriter.h"

#include <QTime>

using namespace Qt::StringLiterals;

namespace {

QString latin1(const char* text)
{
    return QString::fromLatin1(text);
}

// Formats a minute count as hours and minutes padded to at least two digits each. For example, 480
// gives "08:00". The width is a minimum, not a cap, so 9600 gives "160:00".
QString minutesText(int minutes)
{
    return u"%1:%2"_s.arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Qt numbers Monday 1 to Sunday 7, so this steps back to the Monday of the same week. A Wednesday
// (3) moves 1-3 = -2 days, a Sunday (7) moves -6, and a Monday stays where it is.
QDate mondayOf(const QDate& date)
{
    return date.addDays(1 - date.dayOfWeek());
}

// The n-th given weekday (1 Monday ... 7 Sunday) of a month.
QDate nthWeekday(int year, int month, int weekday, int n)
{
    // The modulo counts the days from the 1st to the first wanted weekday, then n-1 whole weeks
    // are added. For example, if the 1st is a Wednesday (3) and Monday (1) is wanted, (1-3+7)%7 =
    // 5, so the first Monday is the 6th. Callers here always pass n = 1.
    const QDate first(year, month, 1);
    return first.addDays((weekday - first.dayOfWeek() + 7) % 7 + 7 * (n - 1));
}

QDate easterSunday(int year)
{
    // These integer steps compute the Gregorian Easter Sunday for the year. Each division
    // truncates toward zero, and the arithmetic depends on that.
    const int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // The quotient of the final sum by 31 gives the month (March or April), and its remainder plus
    // one gives the day.
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

// Enumerator values are the codes written to the matching tables. Their order must follow the list
// order in writeOrganisation, writeSchemesAndGrades, writeAbsenceCodes, writeApprovalGroups and
// writeSecurityProfiles.
enum Department { Administration = 1, Finance, Operations, Sales };
enum Location { HeadOffice = 1, NorthBranch };
// SeniorDaysBefore is only the history row of SeniorDays. No entry in kPeople holds it.
enum Grade { StaffDays = 1, SeniorDays, StaffHours, PartTimeHours, PartTimeDays, SeniorDaysBefore };
enum Scheme { FullTime = 1, PartTime };
enum ApprovalGroup { AllStaff = 1, AdminGroup, FinanceGroup, OperationsGroup, FieldTeam, SalesGroup };
enum AbsenceCode { AnnualLeave = 1, UncertSick, CertSick, ExamStudy, Compassionate, TimeInLieu, Unpaid };
enum Profile { Managers = 1, Supervisors, Employees };

// Describes one demo employee. The employee id is the entry's position in kPeople plus one, and
// the integer codes index the lists written by writeOrganisation and writeApprovalGroups.
struct TPerson {
    const char* surname;
    const char* firstName;
    int sex; // 1 female, 2 male
    // This is an LVX_TITLES code in list order: 1 Mr, 2 Mrs, 3 Ms, 4 Dr.
    int title;
    // This is an LVX_MARITAL code: 1 Single, 2 Married, 3 Widowed, 4 Separated.
    int marital;
    int department;
    int location;
    // This is an LVX_JOB code, running from 1 Manager to 6 Sales Representative.
    int job;
    int grade;
    // True writes YEARS_SYSTEM as "F"; false writes "T".
    bool anniversaryYears;
    int yearsAgo; // -1: started sixty days ago
    // Month and day give the start date counted yearsAgo years back. They are ignored when
    // yearsAgo is -1.
    int month;
    int day;
    // This is the employee's ApprovalGroup. writeAbsence also uses it to choose the approver.
    int group;
};

// Employee 1 is the manager, 2 the supervisor and 3 the employee of the demo accounts; the last
// one left last year.
constexpr TPerson kPeople[] = {
    {"Murphy", "Anne", 1, 3, 2, Administration, HeadOffice, 1, SeniorDays, false, 12, 3, 1, AdminGroup},
    {"Walsh", "Brian", 2, 1, 2, Operations, HeadOffice, 2, SeniorDays, false, 9, 9, 15, OperationsGroup},
    {"Byrne", "Ciara", 1, 3, 1, Operations, NorthBranch, 5, StaffDays, false, 3, 2, 1, FieldTeam},
    {"Ryan", "David", 2, 1, 2, Finance, HeadOffice, 4, SeniorDays, false, 7, 5, 12, FinanceGroup},
    {"O'Brien", "Emma", 1, 2, 2, Finance, HeadOffice, 3, StaffDays, true, 4, 11, 3, FinanceGroup},
    {"Kelly", "Fintan", 2, 1, 1, Sales, NorthBranch, 2, SeniorDays, false, 6, 1, 9, SalesGroup},
    {"Doyle", "Grace", 1, 4, 2, Administration, HeadOffice, 2, SeniorDays, false, 11, 6, 20, AdminGroup},
    {"McCarthy", "Hugh", 2, 1, 2, Operations, NorthBranch, 5, StaffHours, false, 5, 4, 4, FieldTeam},
    {"Gallagher", "Irene", 1, 3, 1, Operations, NorthBranch, 5, StaffHours, true, 2, 8, 16, FieldTeam},
    {"Doherty", "John", 2, 1, 3, Operations, HeadOffice, 5, StaffDays, false, 15, 2, 28, OperationsGroup},
    {"Kennedy", "Karen", 1, 2, 2, Sales, NorthBranch, 6, StaffDays, false, 8, 10, 1, SalesGroup},
    {"Lynch", "Liam", 2, 1, 1, Sales, NorthBranch, 6, PartTimeDays, false, 1, 3, 15, SalesGroup},
    {"Murray", "Mary", 1, 3, 4, Administration, HeadOffice, 3, PartTimeHours, false, 6, 7, 7, AdminGroup},
    {"Quinn", "Niall", 2, 1, 2, Finance, HeadOffice, 4, StaffDays, true, 10, 12, 1, FinanceGroup},
    {"Moore", "Orla", 1, 3, 1, Operations, NorthBranch, 5, StaffHours, false, 3, 5, 5, FieldTeam},
    {"McLaughlin", "Patrick", 2, 1, 2, Operations, HeadOffice, 5, StaffDays, false, 20, 1, 15, OperationsGroup},
    {"Carroll", "Rachel", 1, 2, 2, Sales, HeadOffice, 6, PartTimeHours, true, 4, 9, 9, SalesGroup},
    {"Connolly", "Sean", 2, 1, 1, Operations, NorthBranch, 5, StaffHours, false, 2, 2, 14, FieldTeam},
    {"Daly", "Teresa", 1, 3, 2, Administration, HeadOffice, 3, PartTimeDays, false, 5, 6, 1, AdminGroup},
    {"Brennan", "Ultan", 2, 1, 1, Finance, HeadOffice, 3, StaffDays, false, 1, 11, 20, FinanceGroup},
    {"Burke", "Vera", 1, 2, 3, Sales, NorthBranch, 6, StaffDays, false, 13, 4, 30, SalesGroup},
    {"Collins", "William", 2, 4, 2, Administration, HeadOffice, 4, SeniorDays, true, 8, 8, 8, AdminGroup},
    {"Clarke", "Yvonne", 1, 3, 1, Operations, HeadOffice, 5, StaffHours, false, 6, 3, 3, OperationsGroup},
    {"Nolan", "Zach", 2, 1, 1, Sales, HeadOffice, 6, StaffDays, false, -1, 0, 0, SalesGroup},
    {"Hayes", "Alan", 2, 1, 2, Finance, HeadOffice, 3, StaffDays, false, 6, 5, 1, FinanceGroup},
};
// These are the employee ids of the three demo accounts. Subtracting one gives their index in
// kPeople.
constexpr int kManager = 1;
constexpr int kSupervisor = 2;
constexpr int kEmployee = 3;

// Hour grades keep balances in hours. This is what sets DAYS_SYSTEM to "F" for the grade and for
// its employees.
bool hoursGrade(int grade)
{
    return grade == StaffHours || grade == PartTimeHours;
}

// Only the two part-time grades map to the part-time scheme. Every other grade, SeniorDaysBefore
// included, is full time.
int schemeOfGrade(int grade)
{
    return grade == PartTimeHours || grade == PartTimeDays ? PartTime : FullTime;
}

} // namespace

// m_writer is a reference, so the writer must outlive this object.
TDemoData::TDemoData(TRowWriter& writer, const TDemoOptions& options)
    : m_writer(writer)
    , m_options(options)
    , m_today(options.today.isValid() ? options.today : QDate::currentDate())
{
}

void TDemoData::write()
{
    // Passwords are checked before anything is inserted, so a missing one leaves no rows from this
    // call.
    if (m_options.managerPassword.isEmpty() || m_options.supervisorPassword.isEmpty()
        || m_options.employeePassword.isEmpty()) {
        throw ESchemaError(u"The demo accounts need a password each."_s);
    }
    // The order matters. writeHolidays fills m_holidays before writeAbsences tests days against
    // it. writeEmployees fills m_employees for writeAbsences, writePlanning and writeSetup.
    // writeYears sets m_currentYearCode for writeSetup. writeSecurityProfiles creates the group
    // codes that writeAccounts assigns.
    writeOrganisation();
    writeHolidays();
    writeSchemesAndGrades();
    writeYears();
    writeAbsenceCodes();
    writeApprovalGroups();
    writeEmployees();
    writeAbsences();
    writeSecurityProfiles();
    writeAccounts();
    writeAttendanceReference();
    writePlanning();
    writeSetup();
}

void TDemoData::writeOrganisation()
{
    const auto list = [this](const char* table, const char* key, const char* text,
                             std::initializer_list<const char*> values) {
        // Codes restart at 1 for each table and follow the given order. The enums and TPerson
        // codes assume exactly this numbering.
        int code = 0;
        for (const char* value : values) {
            ++code;
            m_writer.insert(table, {{key, code}, {text, latin1(value)}});
        }
    };
    list("LVX_DEPTHEAD", "DEPT_CODE", "DEPT_DESC", {"Administration", "Finance", "Operations", "Sales"});
    list("LVX_LOCATION", "LOC_CODE", "LOC_DESC", {"Head Office", "North Branch"});
    list("LVX_JOB", "JOB_CODE", "JOB_DESC",
         {"Manager", "Supervisor", "Clerk", "Accountant", "Technician", "Sales Representative"});
    list("LVX_JOBCODE", "JOB_CODE", "JOB_DESC", {"General Work", "Customer Project", "Internal Project"});
    list("LVX_STATUS", "STAT_CODE", "STAT_DESC", {"Permanent", "Temporary", "Contract"});
    list("LVX_EMPSEX", "SEX_CODE", "SEX_DESC", {"Female", "Male"});
    list("LVX_MARITAL", "MAR_CODE", "MAR_DESC", {"Single", "Married", "Widowed", "Separated"});
    list("LVX_TITLES", "TITLE_CODE", "TITLE_DESC", {"Mr", "Mrs", "Ms", "Dr"});
    list("LVX_ACCRUE_UNIT", "ACCRUE_CODE", "ACCRUE_DESC", {"Days", "Weeks", "Months"});
    list("LVX_LOC_SPEC", "SPEC_CODE", "SPEC_DESC", {"Office Work", "Site Visit", "Training"});

    // ADDR_HAS_NAME is "T" only for next of kin. Like the other flags in this seed, it is written
    // as "T" or "F" text.
    const std::pair<const char*, bool> addressTypes[] = {{"Home", false}, {"Next of Kin", true}, {"Postal", false}};
    int code = 0;
    for (const auto& [text, hasName] : addressTypes) {
        m_writer.insert("LVX_ADDRESS", {{"ADDR_CODE", ++code}, {"ADDR_DESC", latin1(text)},
                                        {"ADDR_HAS_NAME", hasName ? u"T"_s : u"F"_s}});
    }
    // EMP_WG and WORK_GROUP carry the same code. The LVX_EMPWG rows in writeEmployees refer to
    // WORK_GROUP 1 and 2.
    m_writer.insert("LVX_WORKGRP", {{"EMP_WG", 1}, {"WORK_GROUP", 1}, {"DESCRIPT", u"Day Shift"_s}});
    m_writer.insert("LVX_WORKGRP", {{"EMP_WG", 2}, {"WORK_GROUP", 2}, {"DESCRIPT", u"Late Shift"_s}});
    // Both periods cover half a day. When writeAbsence is given a period, it halves both the
    // duration and the minutes.
    m_writer.insert("LVX_PERIOD", {{"PRD_CODE", 1}, {"PRD_DESC", u"Morning"_s}, {"ABBREVIATE", u"AM"_s}, {"RATIO", 0.5}});
    m_writer.insert("LVX_PERIOD", {{"PRD_CODE", 2}, {"PRD_DESC", u"Afternoon"_s}, {"ABBREVIATE", u"PM"_s}, {"RATIO", 0.5}});
}

// National holidays (every location) and one local holiday per location, last year and this.
void TDemoData::writeHolidays()
{
    int code = 0;
    // A location of 0 marks a national holiday. It is stored in m_holidays as 0 and written with a
    // null LOC_CODE.
    const auto add = [&](const QDate& date, const char* text, int location) {
        m_holidays.insert(date, location);
        m_writer.insert("LVX_HOLIDAY", {{"HOL_CODE", ++code}, {"HOL_DATE", date}, {"HOL_DESC", latin1(text)},
                                        {"LOC_CODE", location ? QVariant(location) : QVariant()}});
    };
    // Only last year and this year get holidays. An absence falling in any other year counts its
    // holidays as working days.
    for (int year = m_today.year() - 1; year <= m_today.year(); ++year) {
        add(QDate(year, 1, 1), "New Year's Day", 0);
        add(easterSunday(year).addDays(1), "Easter Monday", 0);
        // Easter Monday is the day after Easter Sunday. nthWeekday with weekday 1 and n 1 gives
        // the first Monday of May, August and June.
        add(nthWeekday(year, 5, 1, 1), "May Day", 0);
        add(QDate(year, 12, 25), "Christmas Day", 0);
        add(QDate(year, 12, 26), "St. Stephen's Day", 0);
        add(nthWeekday(year, 8, 1, 1), "August Holiday", HeadOffice);
        add(nthWeekday(year, 6, 1, 1), "June Holiday", NorthBranch);
    }
}

bool TDemoData::isHoliday(const QDate& date, int location) const
{
    // A date can carry several entries, one per location. National entries (0) match every
    // employee, and location codes start at 1.
    const QList<int> locations = m_holidays.values(date);
    return locations.contains(0) || locations.contains(location);
}

// Full time works Monday to Friday, part time Monday to Wednesday, eight hours a day.
double TDemoData::schemeHours(int scheme, const QDate& date) const
{
    // Qt's dayOfWeek counts Monday as 1, so 3 ends the part-time week on Wednesday and 5 ends the
    // full-time week on Friday. Weekend days give 0 hours.
    const int lastDay = scheme == PartTime ? 3 : 5;
    return date.dayOfWeek() <= lastDay ? 8.0 : 0.0;
}

void TDemoData::writeSchemesAndGrades()
{
    // Detail rows start on Sunday (EFECTIVE 1) and cover one week.
    const std::pair<const char*, int> schemes[] = {{"Full time Mon-Fri 8h", 5}, {"Part time Mon-Wed 8h", 3}};
    // Scheme codes follow the Scheme enum (1 full time, 2 part time). Detail codes run on across
    // both schemes, from 1 to 6.
    int scheme = 0;
    int detail = 0;
    for (const auto& [name, workDays] : schemes) {
        ++scheme;
        m_writer.insert("LVX_SCHEMES", {{"SCHEME_CODE", scheme}, {"DESCRIPT", latin1(name)}, {"EFECTIVE", 1},
                                        {"PARENT_SCHEME_CODE", QVariant()}});
        // Each scheme gets three detail rows: Sunday off, then workDays days of 8 hours, then the
        // rest of the week off. That is 1+5+1 for full time and 1+3+3 for part time, seven days
        // each.
        const std::pair<int, double> rows[] = {{1, 0.0}, {workDays, 8.0}, {6 - workDays, 0.0}};
        for (const auto& [days, hours] : rows) {
            m_writer.insert("LVX_SCHEMEDT", {{"SCHEMEDT_CODE", ++detail}, {"SCHEME_CODE", scheme},
                                             {"NO_DAYS", days}, {"HRSPERDAY", hours}});
        }
    }

    struct TGrade {
        int code;
        const char* name;
        const char* abbreviation;
        double annual;
        double carry;
        double sick;
        int parent;
    };
    // Every grade row starts long ago except SeniorDays, whose current row starts this January.
    // Its history row, SeniorDaysBefore, ends the day before that.
    const QDate longAgo(m_today.year() - 25, 1, 1);
    const QDate thisYear(m_today.year(), 1, 1);
    const TGrade grades[] = {
        {StaffDays, "Staff (days)", "STD", 20, 5, 3, 0},
        {SeniorDays, "Senior staff (days)", "SEN", 23, 5, 3, 0},
        {StaffHours, "Staff (hours)", "STH", 20, 5, 3, 0},
        {PartTimeHours, "Part time (hours)", "PTH", 12, 3, 2, 0},
        {PartTimeDays, "Part time (days)", "PTD", 12, 3, 2, 0},
        // The senior grade had 22 days until the end of last year.
        {SeniorDaysBefore, "Senior staff (days)", "SEN", 22, 5, 3, SeniorDays},
    };
    for (const TGrade& grade : grades) {
        const int minutesPerDay = 8 * 60;
        // Day balances are converted to minutes at eight hours a day. For example, 20 days give
        // 9600 minutes, shown as "160:00", and 5 carried days give 2400 minutes, shown as "40:00".
        const int annual = int(grade.annual * minutesPerDay);
        const int carry = int(grade.carry * minutesPerDay);
        const int sick = int(grade.sick * minutesPerDay);
        // A grade with a parent is a history row. It names its parent and ends on the last day of
        // last year.
        const bool history = grade.parent != 0;
        const bool current = grade.code == SeniorDays;
        m_writer.insert("LVX_GRADES",
                        {{"GRADE_CODE", grade.code}, {"DESCRIPT", latin1(grade.name)},
                         {"ABBREVIATE", latin1(grade.abbreviation)}, {"ANNUAL", grade.annual},
                         {"ANNUALHRS", annual}, {"ANNUALHRS_VIEW", minutesText(annual)}, {"CARRYFWD", grade.carry},
                         {"CFHRS", carry}, {"CFHRS_VIEW", minutesText(carry)}, {"UNSICK", grade.sick},
                         {"UNSICKHRS", sick}, {"UNSICKHRS_VIEW", minutesText(sick)},
                         {"DAYS_SYSTEM", hoursGrade(grade.code) ? u"F"_s : u"T"_s},
                         {"SCHEME_CODE", schemeOfGrade(grade.code)},
                         {"PARENT_GRADE_CODE", history ? QVariant(grade.parent) : QVariant()},
                         {"START_DATE", current ? thisYear : longAgo},
                         {"END_DATE", history ? QVariant(thisYear.addDays(-1)) : QVariant()},
                         {"CARRYFWD_IN", grade.carry}, {"WORK_HRS", 8.0}, {"ACCRUALS", u"F"_s}});
    }

    // Extra leave for length of service: days for day grades, minutes for hour grades.
    const std::tuple<int, int, double> service[] = {
        {StaffDays, 5, 1},      {StaffDays, 10, 2},       {SeniorDays, 5, 2},       {SeniorDays, 10, 3},
        {StaffHours, 5, 480},   {StaffHours, 10, 960},    {PartTimeHours, 5, 240},  {PartTimeDays, 5, 1},
        {SeniorDaysBefore, 5, 2},
    };
    // Service codes run from 1 to 9 in table order. For example, StaffHours at 5 years gets 480,
    // which is one eight-hour day in minutes.
    int code = 0;
    for (const auto& [grade, years, leave] : service) {
        m_writer.insert("LVX_GRDSERV", {{"GRDSERV_CODE", ++code}, {"GRADE_CODE", grade}, {"YEARS", years},
                                        {"SERV_LEAVE", leave}});
    }
}

void TDemoData::writeYears()
{
    int code = 0;
    // The four years ending with this one get codes 1 to 4. The current year is therefore always
    // code 4, which writeSetup stores as DEFAULT_YEAR.
    for (int year = m_today.year() - 3; year <= m_today.year(); ++year) {
        m_writer.insert("LVX_YEARS", {{"YEAR_CODE", ++code}, {"DESCRIPT", QString::number(year)},
                                      {"YEAR_START", QDate(year, 1, 1)}, {"YEAR_END", QDate(year, 12, 31)}});
    }
    m_currentYearCode = code;
}

void TDemoData::writeAbsenceCodes()
{
    struct TCode {
        int code;
        const char* name;
        const char* abbreviation;
        const char* deductable;
        bool workDays;
        int category; // LVX_LINKTO_TR: 1 AL, 2 US, 3 CS, 4 EX, 5 OP, 6 OT
    };
    // TRANS_CODE values follow AbsenceCode. Unpaid is the only code with WORKDAYS "F", and
    // writeAbsence matches this by counting calendar days for it. TimeInLieu and Unpaid share
    // category 6.
    const TCode codes[] = {
        {AnnualLeave, "Annual Leave", "AL", "D", true, 1},
        {UncertSick, "Sick Leave (uncertified)", "USL", "N", true, 2},
        {CertSick, "Sick Leave (certified)", "CSL", "N", true, 3},
        {ExamStudy, "Exam and Study Leave", "EXL", "N", true, 4},
        {Compassionate, "Compassionate Leave", "CPL", "N", true, 5},
        {TimeInLieu, "Time in Lieu Earned", "TIL", "I", true, 6},
        {Unpaid, "Unpaid Leave", "UPL", "R", false, 6},
    };
    for (const TCode& code : codes) {
        m_writer.insert("LVX_TRANSCOD", {{"TRANS_CODE", code.code}, {"DESCRIPT", latin1(code.name)},
                                         {"ABBREVIATE", latin1(code.abbreviation)},
                                         {"DEDUCTABLE", latin1(code.deductable)},
                                         {"WORKDAYS", code.workDays ? u"T"_s : u"F"_s},
                                         {"LINKTO_PRINT_CODE", code.category}});
    }
}

// Approval groups: a tree under "All Staff" (whose parent 255 marks the root).
void TDemoData::writeApprovalGroups()
{
    const std::tuple<int, const char*, int> groups[] = {
        {AllStaff, "All Staff", 255},      {AdminGroup, "Administration", AllStaff},
        {FinanceGroup, "Finance", AllStaff}, {OperationsGroup, "Operations", AllStaff},
        {FieldTeam, "Field Team", OperationsGroup}, {SalesGroup, "Sales", AllStaff},
    };
    // GROUP_ID values follow ApprovalGroup. FieldTeam sits under OperationsGroup, and every other
    // group sits directly under the root.
    for (const auto& [id, name, parent] : groups)
        m_writer.insert("LVX_SECGRP", {{"GROUP_ID", id}, {"DESCRIPT", latin1(name)}, {"PARENT_ID", parent}});

    // The manager approves for everybody through the root; the others for their own branch.
    const std::pair<int, int> supervisors[] = {
        {AllStaff, kManager}, {OperationsGroup, kSupervisor}, {FinanceGroup, 4}, {SalesGroup, 6}, {AdminGroup, 7},
    };
    // Employees 4, 6 and 7 are the Finance, Sales and Administration people in kPeople. Every
    // approver row gets EMAIL "T".
    for (const auto& [group, employee] : supervisors)
        m_writer.insert("LVX_SECEMP", {{"GROUP_ID", group}, {"EMP_HID", employee}, {"EMAIL", u"T"_s}});
}

void TDemoData::writeEmployees()
{
    int id = 0;
    for (const TPerson& person : kPeople) {
        ++id;
        // A yearsAgo of -1 starts the employee 60 days before today. Otherwise the start is the
        // given month and day that many years back, and every month and day in kPeople is a valid
        // date in any year.
        const QDate start = person.yearsAgo < 0 ? m_today.addDays(-60)
                                                : QDate(m_today.year() - person.yearsAgo, person.month, person.day);
        // Only the last entry (id 25) is a leaver. Its end date is 30 June of last year, which
        // falls after its start six years earlier.
        const bool leaver = id == int(std::size(kPeople));
        const QDate end = leaver ? QDate(m_today.year() - 1, 6, 30) : QDate();
        const bool hours = hoursGrade(person.grade);
        const bool partTime = schemeOfGrade(person.grade) == PartTime;
        const QString first = latin1(person.firstName);
        const QString surname = latin1(person.surname);
        // The address is lower-cased and apostrophes are removed, so O'Brien contributes obrien.
        const QString email = QString(first + u'.' + surname + u"@example.com"_s).toLower().remove(u'\'');
        // Only ids 1, 2 and 3 get a USER_NAME, matching the accounts that writeAccounts creates.
        const char* account = id == kManager ? "manager" : id == kSupervisor ? "supervisor" : id == kEmployee ? "employee" : nullptr;
        // Rows are appended in id order. writePlanning and writeAccounts map back to kPeople with
        // id - 1.
        m_employees.append({id, person.grade, schemeOfGrade(person.grade), person.location, person.group, hours, start, end});
        // Birth dates are spread arithmetically: year 1960 + (7·id mod 35), month 1 + id mod 12,
        // and day 1 + (3·id mod 28). The day never exceeds 28, so every date is valid; id 1 gives
        // year 1967, month 2, day 4. Ids divisible by 6 get STAT_CODE 2. Part time means 3 work
        // days and 24 paid hours.
        m_writer.insert(
            "LVX_EMPLOYEE",
            {{"EMP_HID", id}, {"EMP_NUM", u"%1"_s.arg(id, 5, 10, QLatin1Char('0'))},
             {"USER_NAME", account ? QVariant(latin1(account)) : QVariant()}, {"SURNAME", surname},
             {"FIRSTNAME", first}, {"TITLE_CODE", person.title}, {"SEX_CODE", person.sex},
             {"MAR_CODE", person.marital},
             {"DATE_BIRTH", QDate(1960 + (id * 7) % 35, 1 + id % 12, 1 + (id * 3) % 28)}, {"START_DATE", start},
             {"END_DATE", end.isValid() ? QVariant(end) : QVariant()}, {"EMP_ACTIVE", leaver ? u"F"_s : u"T"_s},
             {"GRADE_CODE", person.grade}, {"DEPT_CODE", person.department}, {"LOC_CODE", person.location},
             {"JOB_CODE", person.job}, {"STAT_CODE", id % 6 == 0 ? 2 : 1}, {"GROUP_ID", person.group},
             {"ADDR_TYPE", 1}, {"DAYS_SYSTEM", hours ? u"F"_s : u"T"_s},
             {"YEARS_SYSTEM", person.anniversaryYears ? u"F"_s : u"T"_s}, {"WORKDAYS", partTime ? 3.0 : 5.0},
             {"PAIDHOURS", partTime ? 24.0 : 40.0}, {"WGHOURS", 8.0}, {"RATE", 18.0 + id},
             {"CARD_NUMBER", u"%1"_s.arg(1000 + id)},
             {"EMAIL", email},
             {"PHONE", u"01 555 %1"_s.arg(1000 + id)}, {"P45", u"F"_s}});
        // ADDR_CODE reuses the employee id, giving one home address (ADDR_TYPE 1) per employee.
        // The town follows the location.
        m_writer.insert("LVX_EMPADDR", {{"ADDR_CODE", id}, {"EMP_HID", id}, {"ADDR_TYPE", 1},
                                        {"ADDR1", u"%1 Main Street"_s.arg(id)},
                                        {"ADDR2", person.location == HeadOffice ? u"Dublin"_s : u"Sligo"_s}});
    }
    // Two work-group memberships and one individual entitlement show those screens with data.
    m_writer.insert("LVX_EMPWG", {{"EMPWG_CODE", 1}, {"EMP_HID", kEmployee}, {"WORK_GROUP", 1}});
    // Employee 8 joins work group 2, the late shift.
    m_writer.insert("LVX_EMPWG", {{"EMPWG_CODE", 2}, {"EMP_HID", 8}, {"WORK_GROUP", 2}});
    // Employee 5 gets 25 days this year, stored as 25·480 = 12000 minutes and shown as "200:00".
    m_writer.insert("LVX_EMPYEAR",
                    {{"EMPYEAR_CODE", 1}, {"EMP_HID", 5}, {"START_DATE", QDate(m_today.year(), 1, 1)},
                     {"END_DATE", QDate(m_today.year(), 12, 31)}, {"DESCRIPT", u"Agreed extra leave"_s},
                     {"ANNUAL", 25.0}, {"ANNUALHRS", 25 * 480}, {"ANNUALHRS_VIEW", minutesText(25 * 480)},
                     {"CARRYFWD", 5.0}, {"CFHRS", 5 * 480}, {"CFHRS_VIEW", minutesText(5 * 480)}, {"UNSICK", 3.0},
                     {"UNSICKHRS", 3 * 480}, {"UNSICKHRS_VIEW", minutesText(3 * 480)}, {"SERV_DAYS", 0.0},
                     {"SERV_HOURS", 0.0}, {"SERV_HOURS_VIEW", minutesText(0)}});
}

// Every employee gets a spread of absences around today, in weeks that never overlap, so that
// each status letter and each balance category occurs.
void TDemoData::writeAbsences()
{
    const QDate lastYear(m_today.year() - 1, 1, 1);
    const QDate monday = mondayOf(m_today);
    for (const TEmployee& e : std::as_const(m_employees)) {
        const int i = e.id;
        // The summer leave is a Monday-to-Friday week placed 4 to 23 weeks into last year, chosen
        // by id mod 20. mondayOf aligns the start to a Monday.
        const QDate summer = mondayOf(lastYear.addDays(7 * (4 + i % 20)));
        writeAbsence(e, AnnualLeave, summer, summer.addDays(4), "Y");
        // The autumn sick day falls on a Tuesday, 30 to 44 weeks into last year.
        const QDate autumn = mondayOf(lastYear.addDays(7 * (30 + i % 15))).addDays(1);
        writeAbsence(e, UncertSick, autumn, autumn, "Y");

        // Recent leave runs Monday to Wednesday, 3 to 6 weeks before this week.
        const QDate recent = monday.addDays(-7 * (3 + i % 4));
        writeAbsence(e, AnnualLeave, recent, recent.addDays(2), "Y");
        // From -49 to -45 days is Monday to Friday seven weeks back, for ids divisible by 5.
        if (i % 5 == 0)
            writeAbsence(e, CertSick, monday.addDays(-49), monday.addDays(-45), "Y");
        // Days -61 and -60 are the Wednesday and Thursday nine weeks back.
        if (i % 7 == 3)
            writeAbsence(e, ExamStudy, monday.addDays(-61), monday.addDays(-60), "Y");
        if (i % 6 == 2)
            writeAbsence(e, TimeInLieu, monday.addDays(-77), monday.addDays(-77), "Y");
        // Day -10 is the Friday of the week before last. Period 1 makes it a half day.
        if (i % 4 == 1)
            writeAbsence(e, AnnualLeave, monday.addDays(-10), monday.addDays(-10), "N", 1);
        if (i % 3 == 0)
            writeAbsence(e, AnnualLeave, monday.addDays(7), monday.addDays(7), "R");
        // Planned leave is a full Monday-to-Friday week, 2 to 7 weeks ahead.
        const QDate planned = monday.addDays(7 * (2 + i % 6));
        writeAbsence(e, AnnualLeave, planned, planned.addDays(4), "U");
        // This covers the Thursday and Friday 8 to 11 weeks ahead. A part-time employee such as id
        // 12 works neither day, so writeAbsence writes no row.
        if (i % 2 == 0)
            writeAbsence(e, AnnualLeave, monday.addDays(7 * (8 + i % 4) + 3), monday.addDays(7 * (8 + i % 4) + 4), "A");
        // This runs from the Friday twelve weeks ahead to the following Monday, for ids 5, 13 and
        // 21. As calendar days, that is 4 days, 1920 minutes.
        if (i % 8 == 5)
            writeAbsence(e, Unpaid, monday.addDays(7 * 12 + 4), monday.addDays(7 * 13), "U");
        if (i == kEmployee)
            writeAbsence(e, Compassionate, monday.addDays(-91), monday.addDays(-90), "Y");
    }
}

// Length from the employee's scheme and the location's holidays (working-day codes), or in
// calendar days; an absence outside the employment, across a year end or of no length is left out.
void TDemoData::writeAbsence(const TEmployee& employee, int code, QDate start, QDate end, const char* taken,
                             int period)
{
    // The absence is dropped if it starts before the employee started, ends after a leaver's end
    // date, or spans two calendar years. For example, Nolan started 60 days ago, so Nolan's
    // absences in last year are skipped.
    if (start < employee.start || (employee.end.isValid() && end > employee.end) || start.year() != end.year())
        return;
    const bool workDays = code != Unpaid;
    double days = 0;
    double hours = 0;
    // Working-day codes count only the days the scheme works that are not holidays at the
    // employee's location. Unpaid counts every calendar day at 8 hours. For example, a full-time
    // week containing Easter Monday gives 4 days and 32 hours.
    for (QDate d = start; d <= end; d = d.addDays(1)) {
        const double dayHours = schemeHours(employee.scheme, d);
        if (workDays && (dayHours <= 0 || isHoliday(d, employee.location)))
            continue;
        days += 1;
        hours += workDays ? dayHours : 8.0;
    }
    // A period halves both figures. One full-time day with period 1 gives DURATION 0.5 and 240
    // minutes, shown as "04:00".
    const double ratio = period ? 0.5 : 1.0;
    const int minutes = int(hours * 60 * ratio);
    // Zero minutes means no counted day in range, for example a part-time Thursday or an end
    // before the start. No row is written then.
    if (minutes <= 0)
        return;
    // APPROVER is filled only for the "U" and "R" statuses.
    const bool decided = qstrcmp(taken, "U") == 0 || qstrcmp(taken, "R") == 0;
    // The manager approves their own absences and those of everyone outside FieldTeam and
    // OperationsGroup. Those two groups go to the supervisor.
    const int approver = employee.id == kManager ? kManager : (employee.group == FieldTeam || employee.group == OperationsGroup) ? kSupervisor : kManager;
    // m_nextTransaction advances only when a row is written, so skipped absences leave no gap in
    // TRANS_HID.
    m_writer.insert("LVX_TRANSACT",
                    {{"TRANS_HID", ++m_nextTransaction}, {"EMP_HID", employee.id}, {"TRANS_CODE", code},
                     {"START_DATE", start}, {"END_DATE", end}, {"PRD_CODE", period ? QVariant(period) : QVariant()},
                     {"DURATION", days * ratio}, {"HOURS", minutes}, {"HRS_VIEW", minutesText(minutes)},
                     {"TAKEN", latin1(taken)}, {"APPROVER", decided ? QVariant(approver) : QVariant()},
                     {"COMMENTS", QVariant()}});
}

void TDemoData::writeSecurityProfiles()
{
    // Profiles are inserted with the fixed codes 1 to 3 from the Profile enum rather than taken
    // from the table's generator. writeAccounts assigns these same codes.
    const QString app = QString::fromLatin1(TSchemaSeeder::kApplication);
    const std::pair<int, const char*> profiles[] = {{Managers, "Managers"}, {Supervisors, "Supervisors"}, {Employees, "Employees"}};
    for (const auto& [code, name] : profiles) {
        m_writer.insert("SysSecGroups", {{"GroupCode", code}, {"GroupName", latin1(name)},
                                         {"GroupDescription", QString(latin1(name) + u" of the demo organisation"_s)},
                                         {"Application", app}});
    }
    struct TGrant {
        int group;
        QList<const char*> codes;
    };
    // Managers hold every supervisor code plus parameter, user and audit permissions. Every
    // employee code is also a supervisor code.
    const TGrant grants[] = {
        {Managers, {"LVX_Home", "LVX_MODIFY_PARAMETERS", "LVX_MODIFY_USERS", "LVX_ENTER_TIMESHEETS",
                    "LVX_ENTER_EXPENSES", "LVX_APPROVE_EXPENSES", "LVX_APPROVE_TIMESHEETS", "LVX_ENTER_TIMECLOCK",
                    "LVX_REPORTS", "LVX_AUDIT", "LVX_REQUEST_ABSENCE", "LVX_RECORD_ABSENCE", "LVX_VIEW_REQUEST"}},
        {Supervisors, {"LVX_Home", "LVX_ENTER_TIMESHEETS", "LVX_ENTER_EXPENSES", "LVX_APPROVE_EXPENSES",
                       "LVX_APPROVE_TIMESHEETS", "LVX_ENTER_TIMECLOCK", "LVX_REPORTS", "LVX_REQUEST_ABSENCE",
                       "LVX_RECORD_ABSENCE", "LVX_VIEW_REQUEST"}},
        {Employees, {"LVX_Home", "LVX_ENTER_TIMESHEETS", "LVX_ENTER_EXPENSES", "LVX_ENTER_TIMECLOCK",
                     "LVX_REQUEST_ABSENCE"}},
    };
    for (const auto& [group, codes] : grants) {
        for (const char* code : codes)
            m_writer.insert("SysSecGroupAccess", {{"GroupCode", group}, {"Application", app}, {"PermissionCode", latin1(code)}});
    }
}

void TDemoData::writeAccounts()
{
    const QString app = QString::fromLatin1(TSchemaSeeder::kApplication);
    // The tuples bind references to the option strings held in m_options, and they are only used
    // within this call.
    const std::tuple<const char*, const QString&, int> accounts[] = {
        {"manager", m_options.managerPassword, kManager},
        {"supervisor", m_options.supervisorPassword, kSupervisor},
        {"employee", m_options.employeePassword, kEmployee},
    };
    int code = 0;
    for (const auto& [user, password, employee] : accounts) {
        ++code;
        // Ids start at 1, so employee - 1 indexes kPeople.
        const TPerson& person = kPeople[employee - 1];
        const QString hash = TPasswordHash::hash(password);
        // The profile follows the account: manager to Managers, supervisor to Supervisors, and the
        // rest to Employees.
        const int profile = employee == kManager ? Managers : employee == kSupervisor ? Supervisors : Employees;
        m_writer.insert("SysSecUsers", {{"UserID", latin1(user)}, {"Surname", latin1(person.surname)},
                                        {"FirstName", latin1(person.firstName)}, {"EncryptedPassword", hash}});
        m_writer.insert("SysSecUserApplications", {{"UserID", latin1(user)}, {"Application", app}});
        m_writer.insert("SysSecUserGroups", {{"Application", app}, {"UserID", latin1(user)}, {"GroupCode", profile}});
        // The account row keeps the same hash, never the password.
        m_writer.insert("LVX_USERS", {{"USER_CODE", code}, {"USER_NAME", latin1(user)}, {"PERSON_ID", employee},
                                      {"PROFILE_ID", profile}, {"PASSWRD", hash}});
    }
}

void TDemoData::writeAttendanceReference()
{
    // Overtime bands: weekdays, Saturday (7), Sunday (1) and public holidays.
    const QTime midnight(0, 0);
    // The bands split on these times: 00:00 to 02:00 at 1.25 and 02:00 to 23:59 at 1.5 on days
    // without DAY_OF_WEEK. Whole days are 1.5 on Saturday (7) and 2.0 on Sunday (1) and bank
    // holidays.
    const QTime twoHours(2, 0);
    const QTime endOfDay(23, 59);
    struct TBand {
        QVariant day;
        bool bankHoliday;
        QTime from;
        QTime to;
        double rate;
    };
    const TBand bands[] = {
        {QVariant(), false, midnight, twoHours, 1.25}, {QVariant(), false, twoHours, endOfDay, 1.5},
        {QVariant(7), false, midnight, endOfDay, 1.5}, {QVariant(1), false, midnight, endOfDay, 2.0},
        {QVariant(), true, midnight, endOfDay, 2.0},
    };
    int code = 0;
    for (const TBand& band : bands) {
        m_writer.insert("LVX_OVERTIME_RATE", {{"OVERTIME_IDCODE", ++code}, {"DAY_OF_WEEK", band.day},
                                              {"BANK_HOLIDAY", band.bankHoliday ? u"T"_s : u"F"_s},
                                              {"FROMH_TS", band.from}, {"TOH_TS", band.to}, {"RATE", band.rate}});
    }

    // FREQ_DAYS 2 matches "Every Monday" under the Sunday-as-1 numbering the overtime bands use.
    m_writer.insert("LVX_EXP_FREQUENCY", {{"FREQ_CODE", 1}, {"FREQ_DESC", u"Every Monday"_s}, {"FREQ_PERIOD", u"F"_s},
                                          {"FREQ_DAYS", 2}, {"FREQ_WEEK", u"T"_s}, {"FREQ_BIWEEK", u"F"_s},
                                          {"FREQ_MONTH", u"F"_s}});
    struct TType {
        const char* name;
        double rate;
        double count;
        bool recurring;
    };
    const TType types[] = {{"Mileage (km)", 0.40, 1, false}, {"Meal allowance", 15.0, 1, false}, {"Parking", 8.0, 1, true}};
    // Type codes run from 1 to 3 in list order. Only Parking recurs, and it points at frequency 1.
    code = 0;
    for (const TType& type : types) {
        m_writer.insert("LVX_EXP_TYPE", {{"TYPE_CODE", ++code}, {"TYPE_DESC", latin1(type.name)}, {"TYPE_RATE", type.rate},
                                         {"TYPE_COUNT", type.count}, {"TYPE_MIN", 0.0}, {"TYPE_MAX", 1000.0},
                                         {"TYP_HAS_SEC", u"F"_s}, {"TYP_HAS_FREQ", type.recurring ? u"T"_s : u"F"_s},
                                         {"FREQ_CODE", type.recurring ? QVariant(1) : QVariant()}});
    }
    // Parking recurs weekly for the field team.
    m_writer.insert("LVX_FREQ_ITEMS", {{"FREQITEM_CODE", 1}, {"TYPE_CODE", 3}, {"FREQ_CODE", 1}, {"ISGROUP", u"T"_s},
                                       {"ITEM_ID", FieldTeam}});
}

// One scheduling resource per current employee with a planning period for this year, the
// weekly day configuration of the employee's scheme in one-hour slots, and the public holidays
// as days off of every resource.
void TDemoData::writePlanning()
{
    const QString app = QString::fromLatin1(TSchemaSeeder::kApplication);
    const QDate yearStart(m_today.year(), 1, 1);
    const QDate yearEnd(m_today.year(), 12, 31);
    int config = 0;
    int slot = 0;
    for (const TEmployee& e : std::as_const(m_employees)) {
        // Leavers get no resource. Each current employee's id serves as both ResourceID and
        // UseTimeID.
        if (e.end.isValid())
            continue;
        const TPerson& person = kPeople[e.id - 1];
        m_writer.insert("Resources", {{"ResourceID", e.id}, {"ResourceName", QString(latin1(person.surname) + u", "_s + latin1(person.firstName))},
                                      {"ResourceDescription", u"Employee"_s}, {"ResourceType", u"EMP"_s},
                                      {"ResourceOwner", app}, {"OwnerLinkID", QString::number(e.id)}, {"Void", u"F"_s}});
        // Each resource gets one use-time period covering this calendar year.
        m_writer.insert("ResourceLevel_UseTime", {{"ID", e.id}, {"ResourceID", e.id}, {"StartDate", yearStart}, {"EndDate", yearEnd}});
        const int lastDay = e.scheme == PartTime ? 4 : 6; // Monday (2) to Wednesday (4) or Friday (6)
        // Day numbers here count Sunday as 1, unlike Qt's dayOfWeek in schemeHours, so 2 to 6 is
        // Monday to Friday.
        for (int day = 2; day <= lastDay; ++day) {
            // TimeAvailable 480 equals NumberOfSlots 8 times TimePerSlot 60, which is the span
            // from 09:00 to 17:00.
            m_writer.insert("ResourceLevelTimeConfig",
                            {{"ID", ++config}, {"ResourceID", e.id}, {"UseTimeID", e.id}, {"DayOfWeek", day},
                             {"StartTime", u"09:00"_s}, {"EndTime", u"17:00"_s}, {"TimePerSlot", 60},
                             {"TimeAvailable", 480}, {"NumberOfSlots", 8}, {"InUse", true}, {"NumberOfChanges", 0}});
            // Hours 9 to 16 give the eight slots the configuration declares. Slot IDs run on
            // across days and employees, so a full-time resource adds 40 slots and a part-time one
            // adds 24.
            for (int hour = 9; hour < 17; ++hour) {
                m_writer.insert("ResourceLevel_TimeSlots",
                                {{"ID", ++slot}, {"ResourceID", e.id}, {"UseTimeID", e.id}, {"DayOfWeek", day},
                                 {"TimeSlot", u"%1:00"_s.arg(hour, 2, 10, QLatin1Char('0'))},
                                 {"TimeMaskTypeID", u"W"_s}, {"Duration", QTime(1, 0)}, {"TimeMaskID", QVariant()}});
            }
        }
    }
    int dayOff = 0;
    for (auto it = m_holidays.cbegin(); it != m_holidays.cend(); ++it) {
        // Only this year's national holidays (location 0) become days off. Local holidays stay out
        // of the planning data.
        if (it.value() == 0 && it.key().year() == m_today.year()) {
            m_writer.insert("ResourceLevel_DaysOff", {{"ID", ++dayOff}, {"ResourceID", -1}, {"DayOff", it.key()},
                                                      {"TimeMaskTypeID", u"BH"_s}});
        }
    }
}

void TDemoData::writeSetup()
{
    // Earlier values of the two names are removed first, so each name keeps exactly one row after
    // the inserts.
    m_writer.exec(u"DELETE FROM LVX_SETUP WHERE SETUPNAME IN ('DEFAULT_YEAR', 'LAST_EMP_NUMBER')"_s);
    m_writer.insert("LVX_SETUP", {{"SETUPNAME", u"DEFAULT_YEAR"_s}, {"SETUPVALUE", QString::number(m_currentYearCode)}});
    // Employee ids run from 1 to the list size, so this is the highest EMP_NUM written, "25".
    m_writer.insert("LVX_SETUP", {{"SETUPNAME", u"LAST_EMP_NUMBER"_s}, {"SETUPVALUE", QString::number(m_employees.size())}});
}
