// The leave years of the main data module: company years from LVX_YEARS and anniversary years
// computed from an employee's start date, and the module's current leave year.
#include "TDM.h"

#include "DateFunctions.h"
#include "TBalanceEngine.h"
#include "TClientDataSet.h"
#include "TDateText.h"
#include "TField.h"
#include "TGlobals.h"

using namespace Qt::StringLiterals;

namespace {
// Latest YEAR_END first, so an unlocated cursor sits on the most recent company year.
const QString kYearsStatement = u"select * from LVX_YEARS order by YEAR_END DESC"_s;

QString ShortDate(double serial)
{
    const TGlobals* globals = TGlobals::Instance();
    const QString mask = globals ? globals->Settings().ShortDateFormat : TGlobalSettings().ShortDateFormat;
    return TDateText::format(serial, ftDate, mask);
}
}

bool TDM::OpenCompanyYears()
{
    return OpenDataSet(cDS_Years, {.operation = u"Get_Year_Active"_s, .statement = kYearsStatement});
}

void TDM::TakeCurrentYear()
{
    // An empty list leaves m_yearStart and m_yearEnd as they were.
    if (cDS_Years->IsEmpty())
        return;
    m_yearStart = cDS_Years->FieldByName(u"YEAR_START"_s)->AsFloat();
    m_yearEnd = cDS_Years->FieldByName(u"YEAR_END"_s)->AsFloat();
}

QString TDM::Get_Year_Active(bool refresh, bool locateDefault)
{
    bool locate = locateDefault;
    if (!cDS_Years->Active()) {
        OpenCompanyYears();
        locate = true;
    } else if (refresh && !Refresh_List(cDS_Years, u"YEAR_CODE"_s, false)) {
        // An anniversary list holds no stored rows: refreshing it finds nothing.
        OpenCompanyYears();
    }
    if (cDS_Years->IsEmpty())
        return QString();
    // A fresh open or locateDefault moves to the stored default year; without a default the newest
    // row is taken after a fresh open.
    if (locate && m_defaultYear != kMissing)
        cDS_Years->Locate(u"YEAR_CODE"_s, m_defaultYear);
    TakeCurrentYear();
    return cDS_Years->FieldByName(u"DESCRIPT"_s)->AsString();
}

QString TDM::Get_Year_Active(bool reopen, double empStartDate, double upTo)
{
    // An open list is reused as it stands unless reopen is set, whatever years it holds.
    if (cDS_Years->Active() && !reopen) {
        TakeCurrentYear();
        return cDS_Years->IsEmpty() ? QString() : cDS_Years->FieldByName(u"DESCRIPT"_s)->AsString();
    }
    OpenDataSet(cDS_Years, {.operation = u"Get_Year_Active"_s, .statement = kYearsStatement, .packetRecords = 0});
    // An upTo of 0 means up to today's date on the server.
    const double limit = upTo == 0 ? DateFunctions::WholeDay(Get_DatabaseDateTime()) : upTo;
    // The same years the balance calculation uses (one from 29 February ends on 28 February).
    const QList<TLeaveYear> years = empStartDate > 0 ? TBalanceEngine::AnniversaryYears(empStartDate, limit)
                                                     : QList<TLeaveYear>();
    // Computed years are numbered 1, 2, 3 in the order AnniversaryYears returns them; these codes
    // are not LVX_YEARS codes.
    int number = 0;
    for (const TLeaveYear& year : years) {
        cDS_Years->Append();
        cDS_Years->FieldByName(u"YEAR_CODE"_s)->setValue(++number);
        cDS_Years->FieldByName(u"YEAR_START"_s)->setValue(year.YEAR_START);
        cDS_Years->FieldByName(u"YEAR_END"_s)->setValue(year.YEAR_END);
        // Example, with a dd/mm/yyyy mask: a year from 1 March 2020 to 28 February 2021 reads
        // "2020 - 01/03/2020-28/02/2021".
        const QString text = QString::number(DateFunctions::YearOf(year.YEAR_START)) + u" - "_s
            + ShortDate(year.YEAR_START) + u'-' + ShortDate(year.YEAR_END);
        cDS_Years->FieldByName(u"DESCRIPT"_s)->setValue(text);
        cDS_Years->Post();
    }
    // Computed years are no changes to send anywhere.
    cDS_Years->MergeChangeLog();
    if (cDS_Years->IsEmpty())
        return QString();
    // The last computed year becomes current; a start date of 0 or less produces no years and
    // returns empty.
    cDS_Years->Last();
    TakeCurrentYear();
    return cDS_Years->FieldByName(u"DESCRIPT"_s)->AsString();
}

int TDM::Get_Year_includes_Date(double date, double* yearStart, double* yearEnd)
{
    const TTempDataSet year = OpenTemp(
        {.operation = u"Get_Year_includes_Date"_s,
         .statement = u"select * from LVX_YEARS WHERE YEAR_START<=:TODAY and YEAR_END>=:EMP_START_DATE order by YEAR_END"_s,
         .baseName = u"cDS_Year_includes_Date"_s, .packetRecords = 1},
        {{u"TODAY"_s, DateParam(date)}, {u"EMP_START_DATE"_s, DateParam(date)}});
    const bool found = !year->IsEmpty();
    // Without a match the outputs become 0 and the code kMissing; null pointers are skipped.
    if (yearStart)
        *yearStart = found ? year->FieldByName(u"YEAR_START"_s)->AsFloat() : 0;
    if (yearEnd)
        *yearEnd = found ? year->FieldByName(u"YEAR_END"_s)->AsFloat() : 0;
    return found ? year->FieldByName(u"YEAR_CODE"_s)->AsInteger() : kMissing;
}

bool TDM::Set_Year_Active(double date)
{
    const int code = Get_Year_includes_Date(date);
    if (code == kMissing)
        return false;
    if (!cDS_Years->Active())
        OpenCompanyYears();
    // The year must also be in cDS_Years; otherwise the current year stays unchanged and false is
    // returned.
    if (!cDS_Years->Locate(u"YEAR_CODE"_s, code))
        return false;
    TakeCurrentYear();
    return true;
}
