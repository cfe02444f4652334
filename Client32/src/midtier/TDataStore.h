#pragma once

#include "TDataSetTypes.h"
#include "TFieldDefs.h"

#include <QVariantList>

#include <memory>
#include <vector>

class TClientDataSet;

// One record: its current values (one per field definition), the values it had before its
// pending change, and its place in the change log.
struct TDataRow {
    QVariantList values;
    QVariantList original;
    quint64 id = 0;
    quint64 changeSeq = 0;
    TUpdateStatus status = usUnmodified;
    // In a dataset loaded from a delta: the kind of change the row stands for (-1 otherwise).
    qint8 shownStatus = -1;
};

// The records and change log of a dataset, shared by the dataset and its clones. Rows keep
// their order of arrival; deleted rows stay until their deletion is applied or undone.
class TDataStore
{
public:
    explicit TDataStore(const TFieldDefs& defs);

    const TFieldDefs& defs() const { return m_defs; }
    int slotCount() const { return m_defs.Count(); }
    const std::vector<std::unique_ptr<TDataRow>>& rows() const { return m_rows; }

    TDataRow* append(QVariantList values);
    // Adds a row built outside (a posted insert) before `before`, or at the end for nullptr.
    TDataRow* adopt(std::unique_ptr<TDataRow> row, const TDataRow* before);
    void remove(TDataRow* row);
    void removeRows(const std::vector<TDataRow*>& rows);
    void clear();
    std::unique_ptr<TDataRow> newRow() const;

    // Change-log bookkeeping: every status change goes through here so the count stays right.
    void setStatus(TDataRow* row, TUpdateStatus status);
    int changeCount() const { return m_changes; }
    std::vector<TDataRow*> changedRows() const;

    std::vector<TClientDataSet*> cursors;

private:
    TFieldDefs m_defs;
    std::vector<std::unique_ptr<TDataRow>> m_rows;
    mutable quint64 m_nextId = 1;
    quint64 m_nextSeq = 1;
    int m_changes = 0;
};
