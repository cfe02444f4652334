/*
 * Tests absences, held as day-serial spans, against a period or against each other, always within
 * one employee. Check_Transactions_Overlaps first builds the list as it will stand after saving,
 * then runs the overlap form for each inserted or modified row against it.
 */
#include "TAbsenceOverlap.h"

#include <QHash>

#include <algorithm>

bool TAbsenceOverlap::Overlaps(const TAbsenceSpan& absence, double start, double end)
{
    const double s = absence.START_DATE;
    const double e = absence.END_DATE;
    // All bounds are inclusive, so an absence from 5 to 7 overlaps a period from 7 to 9.
    return (s >= start && e <= end) || (s <= start && e >= end) || (s >= start && s <= end)
        || (e >= start && e <= end);
}

bool TAbsenceOverlap::Is_Transaction_Between(const QList<TAbsenceSpan>& absences, qint64 empHid, double start,
                                             double end)
{
    return std::any_of(absences.cbegin(), absences.cend(), [&](const TAbsenceSpan& absence) {
        // Only the end date is tested: an absence starting before start still counts, but one
        // ending after end does not.
        return absence.EMP_HID == empHid && absence.END_DATE >= start && absence.END_DATE <= end;
    });
}

bool TAbsenceOverlap::Is_Transaction_Between(const QList<TAbsenceSpan>& absences, qint64 empHid, qint64 transHid,
                                             double start, double end)
{
    return std::any_of(absences.cbegin(), absences.cend(), [&](const TAbsenceSpan& absence) {
        // Excluding transHid keeps a row from matching itself.
        return absence.EMP_HID == empHid && absence.TRANS_HID != transHid && Overlaps(absence, start, end);
    });
}

QString TAbsenceOverlap::Check_Transactions_Overlaps(const QList<TAbsenceSpan>& stored,
                                                     const QList<TAbsenceChange>& changes,
                                                     const DateFormatter& formatDate)
{
    // The list after the save: stored rows with the pending changes laid over them, so that two new
    // absences overlapping each other are found and a deleted one no longer counts.
    QHash<qint64, TAbsenceSpan> after;
    for (const TAbsenceSpan& absence : stored)
        after.insert(absence.TRANS_HID, absence);
    for (const TAbsenceChange& change : changes) {
        if (change.kind == TAbsenceChange::Kind::Deleted)
            after.remove(change.row.TRANS_HID);
        else
            after.insert(change.row.TRANS_HID, change.row);
    }
    const QList<TAbsenceSpan> rows = after.values();
    QString text;
    for (const TAbsenceChange& change : changes) {
        if (change.kind == TAbsenceChange::Kind::Deleted)
            continue;
        const TAbsenceSpan& row = change.row;
        // When two changed absences overlap, both are reported, in the order of changes.
        if (Is_Transaction_Between(rows, row.EMP_HID, row.TRANS_HID, row.START_DATE, row.END_DATE))
            text += formatDate(row.START_DATE) + u" - " + formatDate(row.END_DATE) + u'\n';
    }
    return text;
}
