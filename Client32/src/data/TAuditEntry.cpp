/*
 * Turns a dataset's pending change log into audit entries. A deleted row gives one entry with no
 * column. An inserted or modified row gives one entry for each data field it recorded, and
 * TAuditText turns each value into text, so nulls read "Null" and passwords are masked. Delta
 * field positions are matched to the dataset's fields by name, so names the dataset lacks and
 * non-data fields are skipped.
 */
#include "TAuditEntry.h"

#include "TAuditText.h"
#include "TClientDataSet.h"
#include "TField.h"

using namespace Qt::StringLiterals;

QList<TAuditEntry> TAuditEntry::FromDelta(const TClientDataSet& dataSet, const QString& description)
{
    const TDeltaPacket delta = dataSet.Delta();
    // With description "x" an insert reads "Insert - x"; with no description it reads just
    // "Insert".
    const QString suffix = description.isEmpty() ? QString() : u" - "_s + description;
    QList<TAuditEntry> entries;
    for (const TDeltaRow& row : delta.rows) {
        if (row.kind == TDeltaRow::Delete) {
            entries.append({u"Delete"_s, u"Delete"_s + suffix, {}, {}, {}, false});
            continue;
        }
        const bool inserted = row.kind == TDeltaRow::Insert;
        for (qsizetype i = 0; i < delta.fields.size(); ++i) {
            const TField* field = dataSet.FindField(delta.fields[i].name);
            const QVariant value = row.newValues.value(i);
            // An insert records what it set; a modification every changed field, a cleared one too.
            const bool recorded = inserted ? value.isValid() && !value.isNull() : row.changed.value(i);
            if (!field || field->FieldKind() != fkData || !recorded)
                continue;
            TAuditEntry entry{inserted ? u"Inserted"_s : u"Modified"_s, (inserted ? u"Insert"_s : u"Modify"_s) + suffix,
                              field->FieldName(), TAuditText::ValueText(field, value), {}, !inserted};
            // Only modifications carry an old value, in step with HasOldValue being set to
            // !inserted above.
            if (!inserted)
                entry.OldValue = TAuditText::ValueText(field, row.oldValues.value(i));
            entries.append(entry);
        }
    }
    return entries;
}
