#pragma once

#include "TBalanceFigures.h"

#include <QString>

#include <optional>

// The database rows the balance calculation reads, as plain values. NULL numbers are read as 0 and
// NULL flags as false unless a field says otherwise.

// LVX_GRADES: a grade (PARENT_GRADE_CODE empty) or one of its history versions.
struct TGradeRow
{
    qint64 GRADE_CODE = 0;
    std::optional<qint64> PARENT_GRADE_CODE;
    QString DESCRIPT;
    double ANNUAL = 0;
    double ANNUALHRS = 0;
    double CARRYFWD = 0;
    double CFHRS = 0;
    double UNSICK = 0;
    double UNSICKHRS = 0;
    // First day the values apply; a NULL start reads as 0, the start of all dates, as new grades get.
    double START_DATE = 0;
    // Last day of a history version; empty for the live grade.
    std::optional<double> END_DATE;
};

// LVX_GRDSERV: extra leave from YEARS service years on.
struct TServiceStep
{
    qint64 GRADE_CODE = 0;
    int YEARS = 0;
    double SERV_LEAVE = 0;
};

// LVX_EMPYEAR plus EXPIRE_DATE: an individual entitlement, or a stretch of a period with the
// values that apply to it (EMPYEAR_CODE -1 when derived from the grade).
struct TEntitlementRow
{
    qint64 EMPYEAR_CODE = -1;
    qint64 EMP_HID = 0;
    double START_DATE = 0;
    double END_DATE = 0;
    QString DESCRIPT;
    double ANNUAL = 0;
    double ANNUALHRS = 0;
    double CARRYFWD = 0;
    double CFHRS = 0;
    double UNSICK = 0;
    double UNSICKHRS = 0;
    double SERV_DAYS = 0;
    double SERV_HOURS = 0;
    double EXPIRE_DATE = 0;
};

// LVX_YEARS: a company leave year (YEAR_CODE -1 for a generated anniversary year).
struct TLeaveYear
{
    qint64 YEAR_CODE = -1;
    double YEAR_START = 0;
    double YEAR_END = 0;
};

// LVX_TRANSACT joined with its code's DEDUCTABLE (LVX_TRANSCOD) and category LINKTO (LVX_LINKTO_TR).
struct TBalanceAbsence
{
    qint64 TRANS_HID = 0;
    double START_DATE = 0;
    double END_DATE = 0;
    double DURATION = 0;
    double HOURS = 0;
    QString TAKEN;
    QString DEDUCTABLE;
    QString LINKTO;
};

// LVX_CLOSED_YEAR: the cached figures of one employee and year.
struct TClosedYearRow : TBalanceFigures
{
    qint64 CLOSED_YEAR_CODE = -1;
    qint64 EMP_HID = 0;
    double START_DATE = 0;
    double END_DATE = 0;
    bool CACHED = false;
    bool CLOSED = false;
    double CREATED = 0;
    double EXPIRE_DATE = 0;

    bool operator==(const TClosedYearRow&) const = default;
};
