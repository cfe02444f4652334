/*
 * Runs the admin console's balance, duration and cache commands against one session. Each command
 * looks an employee up by number with a one-dataset batch open, checks the user's rights through
 * the session, and then calls the absence module. Results are written to the output stream as an
 * aligned text table or as indented JSON. Failures are thrown as ELvxError; Duration also returns
 * 1 when the absence module reported a problem through the console dialogs.
 */
#include "TAdminCommands.h"

#include "DateFunctions.h"
#include "ELvxError.h"
#include "TAbsenceSummary.h"
#include "TAdminOptions.h"
#include "TAdminSession.h"
#include "TClientDataSet.h"
#include "TConsoleDialogs.h"
#include "TDM.h"
#include "TDMAbsence.h"
#include "TDaySerial.h"
#include "TField.h"
#include "TPipelinedOpen.h"
#include "TTempDataSet.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

using namespace Qt::StringLiterals;
using DateFunctions::WholeDay;

namespace {
// The figures of a balance with their days and minutes fields, in the order the summary shows them.
struct TFigure {
    const char* label;
    const char* days;
    // Member pointers let one loop read each figure's days and minutes from the summary.
    double TAbsenceSummary::* daysMember;
    const char* minutes;
    double TAbsenceSummary::* minutesMember;
};

// The order is that of the text table; QJsonObject sorts its keys itself, so JSON output does not
// keep it.
const TFigure kFigures[] = {
    {"Maximum carry forward", "MCARRYFWD", &TAbsenceSummary::MCARRYFWD, "MCARRYFWD_HRS", &TAbsenceSummary::MCARRYFWD_HRS},
    {"CF", "CARRYFWD", &TAbsenceSummary::CARRYFWD, "CFHRS", &TAbsenceSummary::CFHRS},
    {"DUE", "ANNUAL", &TAbsenceSummary::ANNUAL, "ANNUALHRS", &TAbsenceSummary::ANNUALHRS},
    {"SERVICE", "SERV_DAYS", &TAbsenceSummary::SERV_DAYS, "SERV_HOURS", &TAbsenceSummary::SERV_HOURS},
    {"Other positive", "OTHERPOS", &TAbsenceSummary::OTHERPOS, "OTHERPOS_HRS", &TAbsenceSummary::OTHERPOS_HRS},
    {"Total positive", "TOTPOS", &TAbsenceSummary::TOTPOS, "TOTPOS_HRS", &TAbsenceSummary::TOTPOS_HRS},
    {"Taken", "OTHERNEG", &TAbsenceSummary::OTHERNEG, "OTHERNEG_HRS", &TAbsenceSummary::OTHERNEG_HRS},
    {"Planned", "PLANNED", &TAbsenceSummary::PLANNED, "PLANNED_HRS", &TAbsenceSummary::PLANNED_HRS},
    {"Taken and planned", "TAKEN", &TAbsenceSummary::TAKEN, "TAKEN_HRS", &TAbsenceSummary::TAKEN_HRS},
    {"Remaining", "REMAINING", &TAbsenceSummary::REMAINING, "REMAINING_HRS", &TAbsenceSummary::REMAINING_HRS},
    {"Sick allowance", "UNSICK", &TAbsenceSummary::UNSICK, "UNSICKHRS", &TAbsenceSummary::UNSICKHRS},
    {"Sick taken", "UNSICK_TAKEN", &TAbsenceSummary::UNSICK_TAKEN, "UNSICKHRS_TAKEN", &TAbsenceSummary::UNSICKHRS_TAKEN},
    {"Sick remaining", "UNSICK_REMAINING", &TAbsenceSummary::UNSICK_REMAINING, "UNSICK_REMAINING_HRS",
     &TAbsenceSummary::UNSICK_REMAINING_HRS},
    {"Certified sick", "CERTSICK", &TAbsenceSummary::CERTSICK, "CERTSICKHRS", &TAbsenceSummary::CERTSICKHRS},
    {"Exam and study", "EXAM_STUDY", &TAbsenceSummary::EXAM_STUDY, "EXAM_STUDY_HRS", &TAbsenceSummary::EXAM_STUDY_HRS},
    {"Other plannable", "OTHER_PLANABLE", &TAbsenceSummary::OTHER_PLANABLE, "OTHER_PLANABLE_HRS",
     &TAbsenceSummary::OTHER_PLANABLE_HRS},
};

QString isoDate(double serial)
{
    return TDaySerial::toDate(serial).toString(Qt::ISODate);
}

QJsonValue isoDateOrNull(double serial)
{
    // A serial of 0 stands for no date and is written as JSON null.
    return serial != 0 ? QJsonValue(isoDate(serial)) : QJsonValue();
}

double serialOf(const QDate& date)
{
    return TDaySerial::fromDate(date);
}

QString hoursText(double minutes)
{
    // Minutes are rounded to a whole number before being formatted as hours.
    return DateFunctions::MinutesToHRS(qRound64(minutes));
}

void writeJson(QTextStream& out, const QJsonObject& object)
{
    out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

QString employeeText(const QString& number, const QString& surname, const QString& firstName)
{
    // For example "Employee 17 Surname, Firstname".
    return u"Employee %1 %2, %3"_s.arg(number, surname, firstName);
}
}

TAdminCommands::TAdminCommands(TAdminSession& session, TConsoleDialogs& dialogs, QTextStream& out)
    : m_session(session)
    , m_dialogs(dialogs)
    , m_out(out)
{
}

TAdminCommands::TEmployee TAdminCommands::FindEmployee(const QString& number)
{
    TDM& dm = m_session.DM();
    // The dataset is freed on every exit, including a throw.
    TTempDataSet found(dm, u"cDS_Admin_Employee"_s);
    TPipelinedOpen open(dm);
    open.Add(found.get(),
             {.operation = u"lvxadmin employee"_s,
              .statement = u"select EMP_HID,EMP_NUM,SURNAME,FIRSTNAME,START_DATE,END_DATE,GRADE_CODE,LOC_CODE,GROUP_ID,"
                           "YEARS_SYSTEM from LVX_EMPLOYEE where EMP_NUM=:EMP_NUM"_s},
             {{u"EMP_NUM"_s, number}});
    open.Open();
    // Only the first row is read when several rows share the number.
    if (found->IsEmpty())
        throw ELvxError(u"There is no employee with the number \"%1\"."_s.arg(number));
    const auto field = [&found](const char* name) { return found->FieldByName(QLatin1StringView(name)); };
    TEmployee employee;
    employee.EMP_HID = field("EMP_HID")->AsLargeInt();
    employee.EMP_NUM = field("EMP_NUM")->AsString();
    employee.SURNAME = field("SURNAME")->AsString();
    employee.FIRSTNAME = field("FIRSTNAME")->AsString();
    // A null start or end date becomes 0.
    employee.START_DATE = field("START_DATE")->IsNull() ? 0 : field("START_DATE")->AsFloat();
    employee.END_DATE = field("END_DATE")->IsNull() ? 0 : field("END_DATE")->AsFloat();
    employee.GRADE_CODE = field("GRADE_CODE")->AsLargeInt();
    if (!field("LOC_CODE")->IsNull())
        employee.LOC_CODE = field("LOC_CODE")->AsLargeInt();
    // A null group becomes -1.
    employee.GROUP_ID = field("GROUP_ID")->IsNull() ? -1 : field("GROUP_ID")->AsInteger();
    // 'F' after trimming means anniversary years; any other value means company years.
    employee.anniversaryYears = field("YEARS_SYSTEM")->AsString().trimmed() == u"F"_s;
    return employee;
}

void TAdminCommands::CheckMayRead(const TEmployee& employee)
{
    if (!m_session.MayReadAbsences(employee.EMP_HID, employee.GROUP_ID))
        throw ELvxError(u"The user may not see the absences of employee %1."_s.arg(employee.EMP_NUM));
}

// The years the record screen offers the employee: the company's, or the employee's anniversary
// years, where the start year alone ("2026") also names one.
TAdminCommands::TYear TAdminCommands::FindNamedYear(const TEmployee& employee, const QString& description)
{
    TDM& dm = m_session.DM();
    // Either call fills dm.cDS_Years, which the loop below reads.
    if (employee.anniversaryYears)
        dm.Get_Year_Active(true, employee.START_DATE, 0);
    else
        dm.Get_Year_Active(true, false);
    TClientDataSet* years = dm.cDS_Years;
    QStringList known;
    for (years->First(); !years->Eof(); years->Next()) {
        const QString text = years->FieldByName(u"DESCRIPT"_s)->AsString();
        const double start = years->FieldByName(u"YEAR_START"_s)->AsFloat();
        // Example: with anniversary years, "2026" matches the year whose YEAR_START falls in 2026.
        const bool startYear = employee.anniversaryYears && description == QString::number(DateFunctions::YearOf(start));
        // Descriptions match after trimming both sides; case counts.
        if (text.trimmed() == description.trimmed() || startYear)
            return {start, years->FieldByName(u"YEAR_END"_s)->AsFloat()};
        known.append(u'"' + text + u'"');
    }
    // The message lists every description read, or "none" when there were none.
    throw ELvxError(u"Employee %1 has no leave year \"%2\"; the years are: %3."_s.arg(
        employee.EMP_NUM, description, known.isEmpty() ? u"none"_s : known.join(u", "_s)));
}

TAdminCommands::TYear TAdminCommands::FindYear(const TEmployee& employee, const TAdminOptions& options)
{
    // A named year wins; otherwise both start and end options must hold dates, as they are read
    // without a check.
    if (!options.year.isEmpty())
        return FindNamedYear(employee, options.year);
    return {serialOf(*options.start), serialOf(*options.end)};
}

int TAdminCommands::Balance(const TAdminOptions& options)
{
    const TEmployee employee = FindEmployee(options.employee);
    CheckMayRead(employee);
    const TYear year = FindYear(employee, options);
    // The record screen's as-of date: today, or the year's end once the year is over. Absences of
    // a later day than the year's end all count as taken already, as on its last day.
    const double asOf = options.asOf ? serialOf(*options.asOf) : WholeDay(m_session.DM().Get_DatabaseDateTime());
    // Years are walked up to the as-of date: one before the year would answer for an earlier year.
    if (asOf < year.start)
        throw ELvxError(u"The as-of date %1 lies before the leave year %2 - %3."_s.arg(isoDate(asOf), isoDate(year.start),
                                                                                    isoDate(year.end)));
    // The as-of date passed on is capped at the year's end.
    const std::unique_ptr<TAbsenceSummary> summary = m_session.Absence().Calculate_Absence_Full(
        employee.EMP_HID, employee.GRADE_CODE, employee.START_DATE, employee.END_DATE, year.start, year.end,
        std::min(asOf, year.end), employee.anniversaryYears, 0);
    // No summary means the employee has no days in that year.
    if (!summary)
        throw ELvxError(u"Employee %1 has no days in the leave year %2 - %3."_s.arg(employee.EMP_NUM, isoDate(year.start),
                                                                                  isoDate(year.end)));
    // The calculation walks the employee's own years; dates that are not one of them end elsewhere.
    if (summary->YearStart != year.start || summary->YearEnd != year.end) {
        throw ELvxError(u"%1 - %2 is not a leave year of employee %3 (the years run like %4 - %5)."_s.arg(
            isoDate(year.start), isoDate(year.end), employee.EMP_NUM, isoDate(summary->YearStart),
            isoDate(summary->YearEnd)));
    }
    // Success returns 0; every failure above leaves by an exception.
    WriteBalance(employee, *summary, options.json);
    return 0;
}

void TAdminCommands::WriteBalance(const TEmployee& employee, const TAbsenceSummary& summary, bool json)
{
    // JSON gets dates in ISO form, CREATED and EXPIRE_DATE as null when 0, and every figure's days
    // and minutes as plain numbers.
    if (json) {
        QJsonObject object{{u"EMP_HID"_s, employee.EMP_HID},
                           {u"EMP_NUM"_s, employee.EMP_NUM},
                           {u"SURNAME"_s, employee.SURNAME},
                           {u"FIRSTNAME"_s, employee.FIRSTNAME},
                           {u"YearStart"_s, isoDate(summary.YearStart)},
                           {u"YearEnd"_s, isoDate(summary.YearEnd)},
                           {u"AsOf"_s, isoDate(summary.AsOf)},
                           {u"CREATED"_s, isoDateOrNull(summary.CREATED)},
                           {u"EXPIRE_DATE"_s, isoDateOrNull(summary.EXPIRE_DATE)},
                           {u"Cached"_s, summary.Cached},
                           {u"Closed"_s, summary.Closed}};
        for (const TFigure& figure : kFigures) {
            object.insert(QLatin1StringView(figure.days), summary.*figure.daysMember);
            object.insert(QLatin1StringView(figure.minutes), summary.*figure.minutesMember);
        }
        writeJson(m_out, object);
        return;
    }
    m_out << employeeText(employee.EMP_NUM, employee.SURNAME, employee.FIRSTNAME) << Qt::endl;
    m_out << u"Leave year %1 - %2, as of %3"_s.arg(isoDate(summary.YearStart), isoDate(summary.YearEnd),
                                                   isoDate(summary.AsOf));
    // The cache date is shown only when it differs from the as-of date.
    if (summary.Cached && summary.CREATED != summary.AsOf)
        m_out << u" (cached on %1)"_s.arg(isoDate(summary.CREATED));
    m_out << (summary.Closed ? u", closed"_s : QString()) << Qt::endl;
    // A negative width left-aligns: a blank 42-wide label column, then "days" and "hours"
    // right-aligned in 10 columns.
    m_out << u"%1 %2 %3"_s.arg(QString(), -42).arg(u"days"_s, 10).arg(u"hours"_s, 10) << Qt::endl;
    for (const TFigure& figure : kFigures) {
        const QString label = u"%1 (%2)"_s.arg(QLatin1StringView(figure.label), QLatin1StringView(figure.days));
        // Each line reads, for example, "DUE (ANNUAL)" padded to 42, the days with two decimals,
        // then the minutes as hours text.
        m_out << u"%1 %2 %3"_s.arg(label, -42)
                     .arg(summary.*figure.daysMember, 10, 'f', 2)
                     .arg(hoursText(summary.*figure.minutesMember), 10)
              << Qt::endl;
    }
}

int TAdminCommands::Duration(const TAdminOptions& options)
{
    const TEmployee employee = FindEmployee(options.employee);
    CheckMayRead(employee);
    TDM& dm = m_session.DM();
    // Both datasets are freed at return; the period one is opened only when a period was given.
    TTempDataSet code(dm, u"cDS_Admin_Code"_s);
    TTempDataSet period(dm, u"cDS_Admin_Period"_s);
    TPipelinedOpen open(dm);
    open.Add(code.get(),
             {.operation = u"lvxadmin code"_s,
              .statement = u"select TRANS_CODE,DESCRIPT,WORKDAYS from LVX_TRANSCOD where TRANS_CODE=:TRANS_CODE"_s},
             {{u"TRANS_CODE"_s, qlonglong(*options.code)}});
    if (options.period) {
        open.Add(period.get(),
                 {.operation = u"lvxadmin period"_s,
                  .statement = u"select PRD_CODE from LVX_PERIOD where PRD_CODE=:PRD_CODE"_s},
                 {{u"PRD_CODE"_s, qlonglong(*options.period)}});
    }
    // Both statements go in one round trip.
    open.Open();
    if (code->IsEmpty())
        throw ELvxError(u"There is no absence code %1."_s.arg(*options.code));
    if (options.period && period->IsEmpty())
        throw ELvxError(u"There is no part of the day %1."_s.arg(*options.period));
    // As the record screen: working days by the code's flag, the part of the day's ratio for days.
    const bool workingDays = code->FieldByName(u"WORKDAYS"_s)->AsString().trimmed() == u"T"_s;
    // No period gives a ratio of 0, which the days calculation takes as none.
    const double ratio = options.period ? m_session.Absence().Get_Period_Ratio(*options.period) : 0.0;
    const double start = serialOf(*options.from);
    const double end = serialOf(*options.to);
    // The days calculation reports problems through the dialogs rather than throwing; a higher
    // count afterwards means it failed, and the command returns 1 with no output.
    const int problems = m_dialogs.ProblemCount();
    const double days = m_session.Absence().Get_Duration_Days(employee.EMP_HID, employee.GRADE_CODE, ratio,
                                                              workingDays, end, start, employee.LOC_CODE);
    if (m_dialogs.ProblemCount() > problems)
        return 1;
    // Passes 1 where the days call passes the ratio; problems from this call are not checked.
    const qint64 minutes = m_session.Absence().Get_Duration_Hours(employee.EMP_HID, employee.GRADE_CODE, 1,
                                                                  workingDays, end, start, employee.LOC_CODE);
    const QString view = DateFunctions::MinutesToHRS(minutes);
    if (options.json) {
        writeJson(m_out, {{u"EMP_HID"_s, employee.EMP_HID},
                          {u"EMP_NUM"_s, employee.EMP_NUM},
                          {u"TRANS_CODE"_s, *options.code},
                          {u"PRD_CODE"_s, options.period ? QJsonValue(*options.period) : QJsonValue()},
                          {u"START_DATE"_s, isoDate(start)},
                          {u"END_DATE"_s, isoDate(end)},
                          {u"DURATION"_s, days},
                          {u"HOURS"_s, minutes},
                          {u"HRS_VIEW"_s, view}});
        return 0;
    }
    m_out << employeeText(employee.EMP_NUM, employee.SURNAME, employee.FIRSTNAME) << Qt::endl;
    m_out << u"%1 from %2 to %3"_s.arg(code->FieldByName(u"DESCRIPT"_s)->AsString(), isoDate(start), isoDate(end))
          << Qt::endl;
    // Days are printed with two decimals; the hours line shows the raw minutes and their hours
    // text.
    m_out << u"DURATION %1"_s.arg(days, 0, 'f', 2) << Qt::endl;
    m_out << u"HOURS    %1 (%2)"_s.arg(minutes).arg(view) << Qt::endl;
    return 0;
}

int TAdminCommands::ClearCache(const TAdminOptions& options)
{
    // Only this right is checked; the read check of the other commands is not made here.
    if (!m_session.MayClearCache())
        throw ELvxError(u"The user may not clear the balance cache."_s);
    // No employee number clears the cache of every employee.
    if (options.employee.isEmpty()) {
        m_session.Absence().Delete_Closed_Year();
        m_out << u"The balance cache of all employees is cleared."_s << Qt::endl;
        return 0;
    }
    const TEmployee employee = FindEmployee(options.employee);
    m_session.Absence().Delete_Closed_Year(employee.EMP_HID);
    m_out << u"The balance cache of employee %1 is cleared."_s.arg(employee.EMP_NUM) << Qt::endl;
    return 0;
}
