/*
 * Maps the leave-balance row structures to and from the current record of a TClientDataSet,
 * looking up each column by name. A column missing from the query reads as zero, empty or false,
 * and is skipped on write. The list readers walk the dataset from its first record and leave the
 * cursor at its end. The closed-year figure columns go through one shared name-to-member table so
 * that reading and writing stay in step, and the writers change a field only when its value really
 * differs.
 */
#include "BalanceRowIO.h"

#include "TClientDataSet.h"
#include "TField.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace BalanceRowIO {

namespace {
// Returns null when the dataset has no column of that name; the readers below treat that like a
// NULL value.
const TField* field(const TClientDataSet& dataSet, const char* name)
{
    return dataSet.FindField(QLatin1StringView(name));
}

double number(const TClientDataSet& dataSet, const char* name)
{
    const TField* f = field(dataSet, name);
    // NULL and a missing column both read as 0, the same as a stored zero; optionalNumber keeps
    // that difference.
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

qint64 integer(const TClientDataSet& dataSet, const char* name)
{
    const TField* f = field(dataSet, name);
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

std::optional<double> optionalNumber(const TClientDataSet& dataSet, const char* name)
{
    const TField* f = field(dataSet, name);
    return f && !f->IsNull() ? std::optional<double>(f->AsFloat()) : std::nullopt;
}

QString text(const TClientDataSet& dataSet, const char* name)
{
    const TField* f = field(dataSet, name);
    return f ? f->AsString() : QString();
}

bool flag(const TClientDataSet& dataSet, const char* name)
{
    // Only "T" in either case, with any spaces around it ignored, is true; "F", any other text and
    // a missing column read as false.
    return text(dataSet, name).trimmed().compare(u"T"_s, Qt::CaseInsensitive) == 0;
}

template <typename T, typename Read>
QList<T> readAll(TClientDataSet& dataSet, Read read)
{
    QList<T> rows;
    rows.reserve(dataSet.RecordCount());
    // This moves the caller's cursor: First, then Next until Eof. RecordCount only sizes the
    // reservation.
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        rows.append(read(dataSet));
    return rows;
}

bool sameValue(const QVariant& stored, const QVariant& wanted)
{
    // Two NULLs match, but a NULL never matches a value, so clearing a field or filling an empty
    // one is still written.
    if (stored.isNull() || wanted.isNull())
        return stored.isNull() == wanted.isNull();
    if (wanted.typeId() == QMetaType::Double)
        return std::abs(stored.toDouble() - wanted.toDouble()) < 1e-9;
    return stored.toString() == wanted.toString();
}

void set(TClientDataSet& dataSet, const char* name, const QVariant& value)
{
    TField* f = dataSet.FindField(QLatin1StringView(name));
    // A column the dataset lacks is silently skipped.
    if (f && !sameValue(f->Value(), value))
        f->setValue(value);
}

// Flags are written 'T' or 'F', never left NULL: "CLOSED<>'T'" does not hold for a NULL.
QVariant flagValue(bool on)
{
    return on ? u"T"_s : u"F"_s;
}

QVariant dateValue(double serial)
{
    // A serial of 0 is written as NULL, so an unset date becomes an empty column rather than day
    // 0.
    return serial != 0 ? QVariant(serial) : QVariant();
}
}

const QList<TFigureColumn>& FigureColumns()
{
    using F = TBalanceFigures;
    // Built once, on the first call; it has 24 entries, each pairing a column name with a pointer
    // to the double it fills. A figure added to TBalanceFigures is read and written for closed
    // years only once it is listed here.
    static const QList<TFigureColumn> columns = {
        {"MCARRYFWD", &F::MCARRYFWD},       {"MCARRYFWD_HRS", &F::MCARRYFWD_HRS},
        {"CARRYFWD", &F::CARRYFWD},         {"CFHRS", &F::CFHRS},
        {"ANNUAL", &F::ANNUAL},             {"ANNUALHRS", &F::ANNUALHRS},
        {"SERV_DAYS", &F::SERV_DAYS},       {"SERV_HOURS", &F::SERV_HOURS},
        {"OTHERPOS", &F::OTHERPOS},         {"OTHERPOS_HRS", &F::OTHERPOS_HRS},
        {"OTHERNEG", &F::OTHERNEG},         {"OTHERNEG_HRS", &F::OTHERNEG_HRS},
        {"PLANNED", &F::PLANNED},           {"PLANNED_HRS", &F::PLANNED_HRS},
        {"UNSICK", &F::UNSICK},             {"UNSICKHRS", &F::UNSICKHRS},
        {"UNSICK_TAKEN", &F::UNSICK_TAKEN}, {"UNSICKHRS_TAKEN", &F::UNSICKHRS_TAKEN},
        {"CERTSICK", &F::CERTSICK},         {"CERTSICKHRS", &F::CERTSICKHRS},
        {"EXAM_STUDY", &F::EXAM_STUDY},     {"EXAM_STUDY_HRS", &F::EXAM_STUDY_HRS},
        {"OTHER_PLANABLE", &F::OTHER_PLANABLE}, {"OTHER_PLANABLE_HRS", &F::OTHER_PLANABLE_HRS},
    };
    return columns;
}

TGradeRow ReadGrade(const TClientDataSet& dataSet)
{
    TGradeRow row;
    row.GRADE_CODE = integer(dataSet, "GRADE_CODE");
    // When the column is NULL or missing, PARENT_GRADE_CODE keeps the row's default.
    if (const TField* parent = field(dataSet, "PARENT_GRADE_CODE"); parent && !parent->IsNull())
        row.PARENT_GRADE_CODE = parent->AsLargeInt();
    row.DESCRIPT = text(dataSet, "DESCRIPT");
    row.ANNUAL = number(dataSet, "ANNUAL");
    row.ANNUALHRS = number(dataSet, "ANNUALHRS");
    row.CARRYFWD = number(dataSet, "CARRYFWD");
    row.CFHRS = number(dataSet, "CFHRS");
    row.UNSICK = number(dataSet, "UNSICK");
    row.UNSICKHRS = number(dataSet, "UNSICKHRS");
    row.START_DATE = number(dataSet, "START_DATE");
    // A NULL END_DATE stays empty, whereas a NULL START_DATE reads as 0.
    row.END_DATE = optionalNumber(dataSet, "END_DATE");
    return row;
}

TEntitlementRow ReadEntitlement(const TClientDataSet& dataSet)
{
    TEntitlementRow row;
    row.EMPYEAR_CODE = integer(dataSet, "EMPYEAR_CODE");
    row.EMP_HID = integer(dataSet, "EMP_HID");
    row.START_DATE = number(dataSet, "START_DATE");
    row.END_DATE = number(dataSet, "END_DATE");
    row.DESCRIPT = text(dataSet, "DESCRIPT");
    row.ANNUAL = number(dataSet, "ANNUAL");
    row.ANNUALHRS = number(dataSet, "ANNUALHRS");
    row.CARRYFWD = number(dataSet, "CARRYFWD");
    row.CFHRS = number(dataSet, "CFHRS");
    row.UNSICK = number(dataSet, "UNSICK");
    row.UNSICKHRS = number(dataSet, "UNSICKHRS");
    row.SERV_DAYS = number(dataSet, "SERV_DAYS");
    row.SERV_HOURS = number(dataSet, "SERV_HOURS");
    row.EXPIRE_DATE = number(dataSet, "EXPIRE_DATE");
    return row;
}

TClosedYearRow ReadClosedYear(const TClientDataSet& dataSet)
{
    TClosedYearRow row;
    // row.*column.member picks the double in this row that the table entry names.
    for (const TFigureColumn& column : FigureColumns())
        row.*column.member = number(dataSet, column.name);
    row.CLOSED_YEAR_CODE = integer(dataSet, "CLOSED_YEAR_CODE");
    row.EMP_HID = integer(dataSet, "EMP_HID");
    row.START_DATE = number(dataSet, "START_DATE");
    row.END_DATE = number(dataSet, "END_DATE");
    row.CACHED = flag(dataSet, "CACHED");
    row.CLOSED = flag(dataSet, "CLOSED");
    row.CREATED = number(dataSet, "CREATED");
    row.EXPIRE_DATE = number(dataSet, "EXPIRE_DATE");
    return row;
}

QList<TGradeRow> ReadGrades(TClientDataSet& dataSet)
{
    return readAll<TGradeRow>(dataSet, ReadGrade);
}

QList<TServiceStep> ReadServiceSteps(TClientDataSet& dataSet)
{
    return readAll<TServiceStep>(dataSet, [](const TClientDataSet& ds) {
        // YEARS is read as a 64-bit integer and narrowed to int.
        return TServiceStep{integer(ds, "GRADE_CODE"), int(integer(ds, "YEARS")), number(ds, "SERV_LEAVE")};
    });
}

QList<TEntitlementRow> ReadEntitlements(TClientDataSet& dataSet)
{
    return readAll<TEntitlementRow>(dataSet, ReadEntitlement);
}

QList<TLeaveYear> ReadYears(TClientDataSet& dataSet)
{
    return readAll<TLeaveYear>(dataSet, [](const TClientDataSet& ds) {
        return TLeaveYear{integer(ds, "YEAR_CODE"), number(ds, "YEAR_START"), number(ds, "YEAR_END")};
    });
}

QList<TBalanceAbsence> ReadAbsences(TClientDataSet& dataSet)
{
    return readAll<TBalanceAbsence>(dataSet, [](const TClientDataSet& ds) {
        return TBalanceAbsence{integer(ds, "TRANS_HID"), number(ds, "START_DATE"), number(ds, "END_DATE"),
                               number(ds, "DURATION"),   number(ds, "HOURS"),      text(ds, "TAKEN"),
                               text(ds, "DEDUCTABLE"),   text(ds, "LINKTO")};
    });
}

QList<TClosedYearRow> ReadClosedYears(TClientDataSet& dataSet)
{
    return readAll<TClosedYearRow>(dataSet, ReadClosedYear);
}

// CLOSED_YEAR_CODE is not set here. START_DATE and END_DATE are written as they are, 0 included,
// while CREATED and EXPIRE_DATE pass through dateValue.
void WriteClosedYear(TClientDataSet& dataSet, const TClosedYearRow& row)
{
    set(dataSet, "EMP_HID", row.EMP_HID);
    set(dataSet, "START_DATE", row.START_DATE);
    set(dataSet, "END_DATE", row.END_DATE);
    for (const TFigureColumn& column : FigureColumns())
        set(dataSet, column.name, row.*column.member);
    set(dataSet, "CACHED", flagValue(row.CACHED));
    set(dataSet, "CLOSED", flagValue(row.CLOSED));
    set(dataSet, "CREATED", dateValue(row.CREATED));
    set(dataSet, "EXPIRE_DATE", dateValue(row.EXPIRE_DATE));
}

// Here a START_DATE, END_DATE or EXPIRE_DATE of 0 is written as NULL.
void WriteEntitlement(TClientDataSet& dataSet, const TEntitlementRow& row)
{
    set(dataSet, "EMPYEAR_CODE", row.EMPYEAR_CODE);
    set(dataSet, "EMP_HID", row.EMP_HID);
    set(dataSet, "START_DATE", dateValue(row.START_DATE));
    set(dataSet, "END_DATE", dateValue(row.END_DATE));
    set(dataSet, "DESCRIPT", row.DESCRIPT);
    set(dataSet, "ANNUAL", row.ANNUAL);
    set(dataSet, "ANNUALHRS", row.ANNUALHRS);
    set(dataSet, "CARRYFWD", row.CARRYFWD);
    set(dataSet, "CFHRS", row.CFHRS);
    set(dataSet, "UNSICK", row.UNSICK);
    set(dataSet, "UNSICKHRS", row.UNSICKHRS);
    set(dataSet, "SERV_DAYS", row.SERV_DAYS);
    set(dataSet, "SERV_HOURS", row.SERV_HOURS);
    set(dataSet, "EXPIRE_DATE", dateValue(row.EXPIRE_DATE));
}

} // namespace BalanceRowIO
