// The absence calculations of the main data module: durations, period ratios, holidays and the
// overlap checks between absences.
#include "TDMAbsence.h"

#include "DateFunctions.h"
#include "ELvxError.h"
#include "Logging.h"
#include "TAbsenceOverlap.h"
#include "TClientDataSet.h"
#include "TDM.h"
#include "TDateText.h"
#include "TDaySerial.h"
#include "TDurationCalc.h"
#include "TField.h"
#include "TGlobals.h"
#include "TPipelinedOpen.h"
#include "TRemoteConnection.h"
#include "TTempDataSet.h"
#include "TdmTQMB.h"
#include "TtqStopWatch.h"

#include <QHash>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// One row per detail of the scheme that the grade points to, ordered by SCHEMEDT_CODE so that
// readScheme keeps that order. EFECTIVE comes from LVX_SCHEMES and repeats on every row.
const QString kSchemeStatement =
    u"select LVX_SCHEMEDT.*,LVX_SCHEMES.EFECTIVE from LVX_SCHEMEDT,LVX_GRADES,LVX_SCHEMES WHERE "
    "LVX_GRADES.SCHEME_CODE=LVX_SCHEMEDT.SCHEME_CODE AND LVX_SCHEMES.scheme_code=LVX_GRADES.SCHEME_CODE AND "
    "LVX_GRADES.grade_code=:GRADE_CODE order by LVX_SCHEMEDT.SCHEMEDT_CODE"_s;
// LOC_CODE comes along so that a holiday of all locations and one of this location on the same
// day count once.
const QString kHolidayStatement =
    u"select hol_date,loc_code from LVX_HOLIDAY where hol_date between :StartDate and :EndDate and "
    "(loc_code=:loc_code or loc_code is null)"_s;
// Any one of the four alternatives makes a stored absence match: it lies inside the period, covers
// the period, starts inside it, or ends inside it. For example, with a period of 10..20, a stored
// 5..12 matches the fourth, 15..30 matches the third and 5..25 matches the second.
const QString kOverlapStatement =
    u"select trans_hid from LVX_TRANSACT where (EMP_HID=:EMP_HID) AND (((START_DATE >= :START_DATE) AND "
    "(END_DATE   <= :END_DATE)) OR      ((START_DATE <= :START_DATE) AND (END_DATE   >= :END_DATE)) OR      "
    "((START_DATE >= :START_DATE) AND (START_DATE <= :END_DATE)) OR      ((END_DATE   >= :START_DATE) AND "
    "(END_DATE   <= :END_DATE)) )"_s;
// The stored absences of an employee touching a period, for the overlap check of a whole list.
const QString kAbsenceSpanStatement =
    u"select TRANS_HID,EMP_HID,START_DATE,END_DATE from LVX_TRANSACT where EMP_HID=:EMP_HID and "
    "END_DATE>=:START_DATE and START_DATE<=:END_DATE"_s;

// Without a location the parameter is bound as null. In SQL, loc_code=null is never true, so only
// the "loc_code is null" branch matches and only holidays of all locations come back.
QVariant locParam(const std::optional<qint64>& locCode)
{
    return locCode ? QVariant(qlonglong(*locCode)) : QVariant();
}

// A value of a date column in a change log, as a day serial.
double serialOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return TDaySerial::fromDate(value.toDate());
    if (value.typeId() == QMetaType::QDateTime)
        return TDaySerial::fromDateTime(value.toDateTime());
    return value.toDouble();
}

// Collects every row's code, NO_DAYS and HRSPERDAY. efective ends as the last row's value, and
// that value repeats across the join. An empty result gives no details and an efective of 0.
TWorkScheme readScheme(TClientDataSet& rows)
{
    QList<TSchemeDetailRow> details;
    int efective = 0;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        details.append({rows.FieldByName(u"SCHEMEDT_CODE"_s)->AsLargeInt(), rows.FieldByName(u"NO_DAYS"_s)->AsInteger(),
                        rows.FieldByName(u"HRSPERDAY"_s)->AsFloat()});
        efective = rows.FieldByName(u"EFECTIVE"_s)->AsInteger();
    }
    return TWorkScheme(details, efective);
}

// HOL_DATE is read as a float day serial. A null LOC_CODE becomes an empty optional, which marks a
// holiday of all locations.
QList<THolidayRow> readHolidays(TClientDataSet& rows)
{
    QList<THolidayRow> holidays;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const TField* location = rows.FieldByName(u"LOC_CODE"_s);
        holidays.append({rows.FieldByName(u"HOL_DATE"_s)->AsFloat(),
                         location->IsNull() ? std::nullopt : std::optional<qint64>(location->AsLargeInt())});
    }
    return holidays;
}

// The pending inserted, modified and deleted absences of a change log.
QList<TAbsenceChange> absenceChanges(const TDeltaPacket& delta)
{
    // Column positions are looked up by name, ignoring case. A missing column throws, naming it,
    // so the check stops rather than reading the wrong column.
    const auto index = [&](const QString& name) {
        for (qsizetype i = 0; i < delta.fields.size(); ++i) {
            if (delta.fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        throw ELvxError(u"The absence list has no column %1."_s.arg(name));
    };
    const qsizetype trans = index(u"TRANS_HID"_s);
    const qsizetype emp = index(u"EMP_HID"_s);
    const qsizetype start = index(u"START_DATE"_s);
    const qsizetype end = index(u"END_DATE"_s);
    QList<TAbsenceChange> changes;
    for (const TDeltaRow& row : delta.rows) {
        // A modified row carries only what changed; the rest is as it was.
        const auto value = [&](qsizetype i) {
            // Inserts take new values. Modifications take a new value only for a column flagged as
            // changed. Deletions, and unchanged columns, take old values. For example, a
            // modification of END_DATE alone yields the old START_DATE and the new END_DATE.
            const bool fresh = row.kind == TDeltaRow::Insert || (row.kind == TDeltaRow::Modify && row.changed.value(i));
            return fresh ? row.newValues.value(i) : row.oldValues.value(i);
        };
        TAbsenceChange change;
        // Every kind other than Insert and Modify is treated as Deleted.
        change.kind = row.kind == TDeltaRow::Insert   ? TAbsenceChange::Kind::Inserted
                      : row.kind == TDeltaRow::Modify ? TAbsenceChange::Kind::Modified
                                                      : TAbsenceChange::Kind::Deleted;
        // Null keys come out of toLongLong as 0.
        change.row = {value(trans).toLongLong(), value(emp).toLongLong(), serialOf(value(start)), serialOf(value(end))};
        changes.append(change);
    }
    return changes;
}
}

// The data module is the QObject parent, so Qt deletes this object with it. The engine gets
// ShortDate for the dates in its messages. m_holiday is parented to this object.
TDMAbsence::TDMAbsence(TDM* dm)
    : QObject(dm)
    , m_dm(dm)
    , m_engine(&TDMAbsence::ShortDate)
    , m_holiday(new TClientDataSet(this))
{
    setObjectName(u"DMAbsence"_s);
    m_holiday->setObjectName(u"cDS_HOL_QRY"_s);
}

bool TDMAbsence::AllowCachedAbs() const
{
    // A value set through setAllowCachedAbs wins. Otherwise the global setting is read on each
    // call, falling back to a default TGlobalSettings when there is no TGlobals instance.
    if (m_allowCachedAbs)
        return *m_allowCachedAbs;
    const TGlobals* globals = TGlobals::Instance();
    return globals ? globals->AllowCachedABS() : TGlobalSettings().Allow_cached_ABS;
}

TDMAbsence::~TDMAbsence() = default;

TDMAbsence* TDMAbsence::Of(TDM* dm)
{
    // Finds a direct child by type, not by object name. The first call creates the object and
    // later calls return that same object.
    if (auto* existing = dm->findChild<TDMAbsence*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new TDMAbsence(dm);
}

QString TDMAbsence::ShortDate(double serial)
{
    // The mask is read on every call, so a change to the setting applies at once. The fallback is
    // the same as in AllowCachedAbs.
    const TGlobals* globals = TGlobals::Instance();
    const QString mask = globals ? globals->Settings().ShortDateFormat : TGlobalSettings().ShortDateFormat;
    return TDateText::format(serial, ftDate, mask);
}

qint64 TDMAbsence::RoundTrips() const
{
    // This counter belongs to the active connection. Reading it before and after a call gives that
    // call's round trips.
    return m_dm->Connection()->ActiveConnection()->RoundTrips();
}

double TDMAbsence::RoundDecimals(int digits, double value)
{
    return DateFunctions::RoundDecimals(digits, value);
}

// ---- durations ------------------------------------------------------------------------------

TDMAbsence::TEmployeeCodes TDMAbsence::ReadEmployeeCodes(qint64 empHid)
{
    // Throws when the employee has no row. A null LOC_CODE leaves locCode empty, so only holidays
    // of all locations then count.
    TTempDataSet employee(*m_dm, u"cDS_TEST"_s);
    TPipelinedOpen open(*m_dm);
    open.Add(employee.get(),
             {.operation = u"cDS_TEST"_s,
              .statement = u"select GRADE_CODE,LOC_CODE FROM LVX_EMPLOYEE WHERE EMP_HID =:EMP_HID"_s,
              .baseName = u"cDS_TEST"_s, .packetRecords = 1},
             {{u"EMP_HID"_s, qlonglong(empHid)}});
    open.Open();
    if (employee->IsEmpty())
        throw ELvxError(u"The employee %1 was not found."_s.arg(empHid));
    TEmployeeCodes codes;
    codes.gradeCode = employee->FieldByName(u"GRADE_CODE"_s)->AsLargeInt();
    if (const TField* location = employee->FieldByName(u"LOC_CODE"_s); !location->IsNull())
        codes.locCode = location->AsLargeInt();
    return codes;
}

TDurationRequest TDMAbsence::DurationRequest(qint64 gradeCode, bool workingDays, double ratio, double endDate,
                                            double startDate, std::optional<qint64> locCode)
{
    // Both dates are cut to whole days before the holidays are queried with them.
    TDurationRequest request;
    request.startDate = DateFunctions::WholeDay(startDate);
    request.endDate = DateFunctions::WholeDay(endDate);
    request.workingDays = workingDays;
    request.ratio = ratio;
    request.locCode = locCode;
    TTempDataSet scheme(*m_dm, u"cDS_SCHEMEDT_dur"_s);
    TTempDataSet holidays(*m_dm, u"cDS_Holiday_List"_s);
    // The scheme and the holidays travel together.
    TPipelinedOpen open(*m_dm);
    // The scheme is only fetched for working days. Both fetches join one pipeline, so a single
    // Open serves them.
    if (workingDays) {
        open.Add(scheme.get(), {.operation = u"cDS_SCHEMEDT_dur"_s, .statement = kSchemeStatement},
                 {{u"GRADE_CODE"_s, qlonglong(gradeCode)}});
    }
    open.Add(holidays.get(), {.operation = u"cDS_Holiday_List"_s, .statement = kHolidayStatement},
             {{u"StartDate"_s, TDM::DateParam(request.startDate)},
              {u"EndDate"_s, TDM::DateParam(request.endDate)},
              {u"LOC_CODE"_s, locParam(locCode)}});
    open.Open();
    // For calendar days request.scheme stays default-constructed.
    if (workingDays)
        request.scheme = readScheme(*scheme);
    request.holidays = readHolidays(*holidays);
    return request;
}

// Failures come in two forms, a result that is not Ok (thrown here) and any exception from
// loading. Both end in the catch. The message gets the duration warning in front unless it already
// starts with it, so the warning never appears twice. The error is reported through
// HandleException and 0 is returned, so callers never see an exception.
double TDMAbsence::Get_Duration_Days(qint64 empHid, qint64 gradeCode, double ratio, bool workingDays, double endDate,
                                     double startDate, std::optional<qint64> locCode)
{
    Q_UNUSED(empHid);
    TtqStopWatch watch;
    watch.Start();
    try {
        const TDurationResult result = TDurationCalc::Get_Duration_Days(
            DurationRequest(gradeCode, workingDays, ratio, endDate, startDate, locCode));
        if (!result.Ok())
            throw ELvxError(result.error);
        // Timing is logged only on success.
        watch.Stop();
        LogDebug(this, u" Get_Duration_Days "_s, watch.ElapsedText());
        return result.days;
    } catch (const std::exception& error) {
        const QString& warning = TDurationCalc::DurationWarning();
        const QString message = ELvxError::MessageOf(error);
        HandleException(this, ELvxError(message.startsWith(warning) ? message : warning + u'\n' + message));
        return 0;
    }
}

double TDMAbsence::Get_Duration_Days(qint64 empHid, bool workingDays, double ratio, double endDate, double startDate)
{
    // A failed employee lookup is reported the same way and gives 0. Note the different parameter
    // order of the overload called below: ratio comes before workingDays there.
    TEmployeeCodes codes;
    try {
        codes = ReadEmployeeCodes(empHid);
    } catch (const std::exception& error) {
        HandleException(this, ELvxError(TDurationCalc::DurationWarning() + u'\n' + ELvxError::MessageOf(error)));
        return 0;
    }
    return Get_Duration_Days(empHid, codes.gradeCode, ratio, workingDays, endDate, startDate, codes.locCode);
}

// Unlike the days variant, errors are thrown to the caller. The request always carries a ratio of
// 1.
qint64 TDMAbsence::Get_Duration_Hours(qint64 empHid, qint64 gradeCode, double ratio, bool workingDays, double endDate,
                                      double startDate, std::optional<qint64> locCode)
{
    Q_UNUSED(empHid);
    Q_UNUSED(ratio);
    TtqStopWatch watch;
    watch.Start();
    const TDurationResult result =
        TDurationCalc::Get_Duration_Hours(DurationRequest(gradeCode, workingDays, 1, endDate, startDate, locCode));
    if (!result.Ok())
        throw ELvxError(result.error);
    watch.Stop();
    LogDebug(this, u" Get_Duration_Hours "_s, watch.ElapsedText());
    return result.minutes;
}

qint64 TDMAbsence::Get_Duration_Hours(qint64 empHid, bool workingDays, double endDate, double startDate)
{
    // An exception from the employee lookup reaches the caller.
    const TEmployeeCodes codes = ReadEmployeeCodes(empHid);
    return Get_Duration_Hours(empHid, codes.gradeCode, 1, workingDays, endDate, startDate, codes.locCode);
}

double TDMAbsence::Get_Period_Ratio(qint64 prdCode)
{
    TTempDataSet period(*m_dm, u"pomcDS"_s);
    TPipelinedOpen open(*m_dm);
    open.Add(period.get(),
             {.operation = u"Get_Period_Ratio"_s, .statement = u"select RATIO FROM LVX_PERIOD WHERE PRD_CODE=:PRD_CODE"_s,
              .baseName = u"pomcDS"_s, .fixedName = true},
             {{u"PRD_CODE"_s, qlonglong(prdCode)}});
    open.Open();
    // Both no row and more than one row give 0.0.
    return period->RecordCount() == 1 ? period->FieldByName(u"RATIO"_s)->AsFloat() : 0.0;
}

std::array<double, 8> TDMAbsence::Get_Scheme_Day_Hours(qint64 gradeCode)
{
    TTempDataSet scheme(*m_dm, u"cDS_SCHEMEDT_dur"_s);
    TPipelinedOpen open(*m_dm);
    open.Add(scheme.get(), {.operation = u"Get_Scheme_Day_Hours"_s, .statement = kSchemeStatement},
             {{u"GRADE_CODE"_s, qlonglong(gradeCode)}});
    open.Open();
    // The layout of the eight slots is decided by TDurationCalc from the scheme read here.
    return TDurationCalc::Get_Scheme_Day_Hours(readScheme(*scheme));
}

bool TDMAbsence::Get_Holiday(double date, std::optional<qint64> locCode)
{
    TPipelinedOpen open(*m_dm);
    // Reuses the member dataset and leaves it open, so callers can read HOL_CODE and HOL_DESC
    // through cDS_HOL_QRY. Only whether it is empty decides the result.
    open.Add(m_holiday,
             {.operation = u"Get_Holiday"_s,
              .statement = u"SELECT HOL_CODE,HOL_DESC FROM LVX_HOLIDAY WHERE HOL_DATE=:HOL_DATE and "
                           "((LOC_CODE=:LOC_CODE) OR (LOC_CODE IS NULL))"_s,
              .packetRecords = 1},
             {{u"HOL_DATE"_s, TDM::DateParam(DateFunctions::WholeDay(date))}, {u"LOC_CODE"_s, locParam(locCode)}});
    open.Open();
    return !m_holiday->IsEmpty();
}

bool TDMAbsence::Is_Transaction_Between(qint64 empHid, double start, double end)
{
    TTempDataSet between(*m_dm, u"cDS_TR_BETWEEN"_s);
    TPipelinedOpen open(*m_dm);
    // Only END_DATE is tested. With a range of 10..20, a stored absence of 5..25 is not found,
    // though it covers the range.
    open.Add(between.get(),
             {.operation = u"Is_Transaction_Between"_s,
              .statement = u"select trans_hid from LVX_TRANSACT where EMP_HID=:EMP_HID AND END_DATE>=:START_DATE and "
                           "END_DATE<=:END_DATE"_s},
             {{u"EMP_HID"_s, qlonglong(empHid)}, {u"START_DATE"_s, TDM::DateParam(start)},
              {u"END_DATE"_s, TDM::DateParam(end)}});
    open.Open();
    return !between->IsEmpty();
}

bool TDMAbsence::Is_Transaction_Between(qint64 empHid, qint64 transHid, double start, double end)
{
    TTempDataSet between(*m_dm, u"cDS_TR_BETWEEN"_s);
    TPipelinedOpen open(*m_dm);
    open.Add(between.get(), {.operation = u"Is_Transaction_Between"_s, .statement = kOverlapStatement},
             {{u"EMP_HID"_s, qlonglong(empHid)}, {u"START_DATE"_s, TDM::DateParam(start)},
              {u"END_DATE"_s, TDM::DateParam(end)}});
    open.Open();
    // Every overlapping row is looked at: the absence being checked may come first.
    for (between->First(); !between->Eof(); between->Next()) {
        // Returns on the first row whose TRANS_HID differs. When transHid matches no stored row,
        // any overlap counts.
        if (between->FieldByName(u"TRANS_HID"_s)->AsLargeInt() != transHid)
            return true;
    }
    return false;
}

bool TDMAbsence::Check_Transactions_Overlaps(TClientDataSet* absences, QString& text)
{
    TtqStopWatch watch;
    watch.Start();
    // Posts a pending edit so that the record being edited appears in the change log.
    absences->CheckBrowseMode();
    const QList<TAbsenceChange> changes = absenceChanges(absences->Delta());
    // Per employee, the stored absences around all of the employee's changed ones.
    QHash<qint64, std::pair<double, double>> spans;
    // One span per employee, from the earliest start to the latest end among all of that
    // employee's changes, deletions included. For example, changes of 1..5 and 20..25 for the same
    // employee give 1..25, fetched by one query.
    for (const TAbsenceChange& change : changes) {
        auto it = spans.find(change.row.EMP_HID);
        if (it == spans.end())
            spans.insert(change.row.EMP_HID, {change.row.START_DATE, change.row.END_DATE});
        else
            *it = {std::min(it->first, change.row.START_DATE), std::max(it->second, change.row.END_DATE)};
    }
    // Each TTempDataSet sits behind a unique_ptr, so it does not move when the vector grows after
    // its dataset has been handed to the pipeline.
    std::vector<std::unique_ptr<TTempDataSet>> stored;
    TPipelinedOpen open(*m_dm);
    for (auto it = spans.cbegin(); it != spans.cend(); ++it) {
        stored.push_back(std::make_unique<TTempDataSet>(*m_dm, u"cDS_TR_BETWEEN"_s));
        open.Add(stored.back()->get(), {.operation = u"Check_Transactions_Overlaps"_s, .statement = kAbsenceSpanStatement},
                 {{u"EMP_HID"_s, qlonglong(it.key())}, {u"START_DATE"_s, TDM::DateParam(it->first)},
                  {u"END_DATE"_s, TDM::DateParam(it->second)}});
    }
    // A single Open runs the queries of all employees.
    open.Open();
    // The stored rows are read as they are on the server. The pending changes go to
    // TAbsenceOverlap separately, which applies them.
    QList<TAbsenceSpan> rows;
    for (const auto& dataSet : stored) {
        TClientDataSet& ds = **dataSet;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            rows.append({ds.FieldByName(u"TRANS_HID"_s)->AsLargeInt(), ds.FieldByName(u"EMP_HID"_s)->AsLargeInt(),
                         ds.FieldByName(u"START_DATE"_s)->AsFloat(), ds.FieldByName(u"END_DATE"_s)->AsFloat()});
        }
    }
    // An empty text means no overlap, and the return value follows from it.
    text = TAbsenceOverlap::Check_Transactions_Overlaps(rows, changes, &TDMAbsence::ShortDate);
    watch.Stop();
    LogDebug(this, u" Check_Transactions_Overlaps "_s, watch.ElapsedText());
    return !text.isEmpty();
}
