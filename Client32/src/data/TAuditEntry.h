#pragma once

#include <QList>
#include <QString>

class TClientDataSet;

// One row the audit trail gets for a pending change of a dataset: a deletion, or one field an
// insert set or a modification changed (a cleared one too). Values are already audit texts.
struct TAuditEntry
{
    QString Action;       // "Inserted", "Modified" or "Delete"
    QString Description;  // "Insert", "Modify" or "Delete", with " - " and the caller's description
    QString Column;       // empty for a deletion
    QString NewValue;
    QString OldValue;
    bool HasOldValue = false;

    // The entries of the dataset's pending changes, in change-log order.
    static QList<TAuditEntry> FromDelta(const TClientDataSet& dataSet, const QString& description);
};
