#pragma once

#include <QList>
#include <QString>

#include <functional>

// The dates of one absence (LVX_TRANSACT) as the overlap checks need them.
struct TAbsenceSpan
{
    qint64 TRANS_HID = 0;
    qint64 EMP_HID = 0;
    double START_DATE = 0;
    double END_DATE = 0;
};

// A pending change of the absence list about to be saved.
struct TAbsenceChange
{
    enum class Kind { Inserted, Modified, Deleted };
    Kind kind = Kind::Inserted;
    TAbsenceSpan row;
};

// Whether absences end inside a period or overlap each other. Pure over rows the caller read.
class TAbsenceOverlap
{
public:
    using DateFormatter = std::function<QString(double)>;

    // The overlap rule of the absence list: inside, around, or starting or ending within start ... end.
    static bool Overlaps(const TAbsenceSpan& absence, double start, double end);

    // Period form: an absence of the employee ends within start ... end.
    static bool Is_Transaction_Between(const QList<TAbsenceSpan>& absences, qint64 empHid, double start,
                                       double end);
    // Overlap form: an absence of the employee other than transHid overlaps start ... end.
    static bool Is_Transaction_Between(const QList<TAbsenceSpan>& absences, qint64 empHid, qint64 transHid,
                                       double start, double end);

    // One line "start - end" for every inserted or modified absence that overlaps another one as the
    // list will stand once the changes are saved; empty when none does.
    static QString Check_Transactions_Overlaps(const QList<TAbsenceSpan>& stored,
                                               const QList<TAbsenceChange>& changes,
                                               const DateFormatter& formatDate);
};
