/*
 * Owns a dataset's rows in arrival order and keeps its change log. Each row takes an id from a
 * counter that clear does not reset. setStatus keeps the number of changed rows and stamps each
 * new change with a rising sequence number. changedRows returns the changed rows in that sequence.
 * Both removal paths set a row back to unmodified first, so the count drops with it.
 */
#include "TDataStore.h"

#include <algorithm>
#include <unordered_set>

TDataStore::TDataStore(const TFieldDefs& defs)
    : m_defs(defs)
{
}

std::unique_ptr<TDataRow> TDataStore::newRow() const
{
    auto row = std::make_unique<TDataRow>();
    // m_nextId is mutable so this const call can still hand out fresh ids.
    row->id = m_nextId++;
    row->values.resize(slotCount());
    return row;
}

TDataRow* TDataStore::append(QVariantList values)
{
    auto row = std::make_unique<TDataRow>();
    row->id = m_nextId++;
    row->values = std::move(values);
    // Resizing a list still shared with the packet would copy it; only mend rows of the wrong size.
    if (row->values.size() != slotCount())
        row->values.resize(slotCount());
    m_rows.push_back(std::move(row));
    return m_rows.back().get();
}

TDataRow* TDataStore::adopt(std::unique_ptr<TDataRow> row, const TDataRow* before)
{
    TDataRow* raw = row.get();
    // A null or unknown before gives end(), so the row is appended.
    auto at = std::find_if(m_rows.begin(), m_rows.end(), [before](const auto& r) { return r.get() == before; });
    m_rows.insert(at, std::move(row));
    return raw;
}

void TDataStore::remove(TDataRow* row)
{
    setStatus(row, usUnmodified);
    std::erase_if(m_rows, [row](const auto& r) { return r.get() == row; });
}

void TDataStore::removeRows(const std::vector<TDataRow*>& rows)
{
    if (rows.empty())
        return;
    std::unordered_set<const TDataRow*> doomed(rows.begin(), rows.end());
    for (TDataRow* row : rows)
        setStatus(row, usUnmodified);
    std::erase_if(m_rows, [&doomed](const auto& r) { return doomed.count(r.get()) > 0; });
}

void TDataStore::clear()
{
    m_rows.clear();
    m_changes = 0;
}

void TDataStore::setStatus(TDataRow* row, TUpdateStatus status)
{
    // The count moves only when a row crosses between unmodified and changed: modified to deleted
    // keeps the count but takes a new sequence number.
    if ((row->status == usUnmodified) != (status == usUnmodified))
        m_changes += status == usUnmodified ? -1 : 1;
    if (status != usUnmodified && row->status != status)
        row->changeSeq = m_nextSeq++;
    // Returning to unmodified discards the saved original values.
    if (status == usUnmodified)
        row->original.clear();
    row->status = status;
}

std::vector<TDataRow*> TDataStore::changedRows() const
{
    std::vector<TDataRow*> changed;
    for (const auto& row : m_rows) {
        if (row->status != usUnmodified)
            changed.push_back(row.get());
    }
    std::sort(changed.begin(), changed.end(), [](const TDataRow* a, const TDataRow* b) { return a->changeSeq < b->changeSeq; });
    return changed;
}
