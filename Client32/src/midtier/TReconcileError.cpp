/*
 * Holds one refused row and its per-field old, new and current values, which the reconcile dialog
 * reads by index and may correct.
 */
#include "TReconcileError.h"

#include "TField.h"

TReconcileError::TReconcileError(TClientDataSet* dataSet, TUpdateKind kind, const QString& message, int errorCode,
                                 const QString& context)
    : m_dataSet(dataSet)
    , m_kind(kind)
    , m_message(message)
    , m_errorCode(errorCode)
    , m_context(context)
{
}

int TReconcileError::IndexOf(const QString& fieldName) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        // Compares the field's name without regard to case, and returns -1 when no entry has it.
        if (m_entries[i].field->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TReconcileError::setNewValue(int index, const QVariant& value)
{
    Entry& entry = m_entries[index];
    // ConvertValue runs before anything is stored, so when it throws the entry keeps its value and
    // stays uncorrected.
    entry.newValue = entry.field->ConvertValue(value);
    entry.corrected = true;
}

void TReconcileError::addField(TField* field, const std::optional<QVariant>& oldValue,
                               const std::optional<QVariant>& newValue, const std::optional<QVariant>& curValue)
{
    // Entries keep the order they are added in, and that order is the index every other method
    // uses.
    m_entries.append(Entry{field, oldValue, newValue, curValue, false});
}
