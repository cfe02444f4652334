#pragma once

#include "TDataSetTypes.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class TClientDataSet;
class TField;

// One row the server refused while a dataset applied its changes, as the reconcile handler
// sees it: for every data field the value before the change, the value the client tried to
// write and the value the server holds now. A value that is not there (nothing was written,
// nothing conflicts) is std::nullopt, which the dialog shows as "<Unchanged>"; a null value is
// an invalid QVariant. With the action Correct, the values set with setNewValue are applied.
class TReconcileError
{
public:
    TReconcileError(TClientDataSet* dataSet, TUpdateKind kind, const QString& message, int errorCode = 0,
                    const QString& context = QString());

    TClientDataSet* DataSet() const { return m_dataSet; }
    TUpdateKind UpdateKind() const { return m_kind; }
    const QString& Message() const { return m_message; }
    const QString& Context() const { return m_context; }
    int ErrorCode() const { return m_errorCode; }

    int FieldCount() const { return int(m_entries.size()); }
    TField* Field(int index) const { return m_entries[index].field; }
    int IndexOf(const QString& fieldName) const;
    const std::optional<QVariant>& OldValue(int index) const { return m_entries[index].oldValue; }
    const std::optional<QVariant>& NewValue(int index) const { return m_entries[index].newValue; }
    const std::optional<QVariant>& CurValue(int index) const { return m_entries[index].curValue; }
    // A corrected value, converted to the field's type (throws EDatabaseError when it cannot be).
    void setNewValue(int index, const QVariant& value);
    bool IsCorrected(int index) const { return m_entries[index].corrected; }

    void addField(TField* field, const std::optional<QVariant>& oldValue, const std::optional<QVariant>& newValue,
                  const std::optional<QVariant>& curValue);

private:
    struct Entry {
        TField* field = nullptr;
        std::optional<QVariant> oldValue;
        std::optional<QVariant> newValue;
        std::optional<QVariant> curValue;
        bool corrected = false;
    };

    TClientDataSet* m_dataSet;
    TUpdateKind m_kind;
    QString m_message;
    int m_errorCode;
    QString m_context;
    QList<Entry> m_entries;
};
