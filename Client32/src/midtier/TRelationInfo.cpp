/*
 * Owns provider states through unique pointers, in insertion order, and finds them by dataset, by
 * name or by id. Ids come from a counter that only grows, so the id of a freed or cleared item is
 * not handed out again.
 */
#include "TRelationInfo.h"

#include "ELvxError.h"
#include "TRelationInfoItem.h"

#include <algorithm>

using namespace Qt::StringLiterals;

TRelationInfo::TRelationInfo() = default;
TRelationInfo::~TRelationInfo() = default;

TRelationInfoItem* TRelationInfo::Add(const QString& name, TClientDataSet* dataSet)
{
    // A dataset freed without being released leaves nothing behind once the next state is added.
    std::erase_if(m_items, [](const auto& item) { return !item->DataSet(); });
    // Pre-increment makes the first id 1, then 2 and 3. Clear does not reset the counter.
    m_items.push_back(std::make_unique<TRelationInfoItem>(++m_lastId, name, dataSet));
    return m_items.back().get();
}

TRelationInfoItem* TRelationInfo::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        throw ELvxError(u"TRelationInfo - GetItem\r\nList index out of bounds (%1)"_s.arg(index));
    // The index is checked against the current count; with 3 items, both 3 and -1 throw.
    return m_items[size_t(index)].get();
}

TRelationInfoItem* TRelationInfo::FindByDataSet(const TClientDataSet* dataSet) const
{
    // Without this check, a null argument would match items whose dataset is already gone.
    if (!dataSet)
        return nullptr;
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [dataSet](const auto& item) { return item->DataSet() == dataSet; });
    return it == m_items.end() ? nullptr : it->get();
}

TRelationInfoItem* TRelationInfo::FindByName(const QString& name) const
{
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [&name](const auto& item) { return item->Name() == name; });
    return it == m_items.end() ? nullptr : it->get();
}

TRelationInfoItem* TRelationInfo::FindById(qintptr id) const
{
    const auto it = std::find_if(m_items.begin(), m_items.end(), [id](const auto& item) { return item->Id() == id; });
    return it == m_items.end() ? nullptr : it->get();
}

void TRelationInfo::Free(TRelationInfoItem* item)
{
    // Destroys the item, so the pointer passed in dangles afterwards. A pointer not in the list
    // changes nothing.
    std::erase_if(m_items, [item](const auto& owned) { return owned.get() == item; });
}

void TRelationInfo::Clear()
{
    // Destroys every item, so all pointers handed out earlier become invalid.
    m_items.clear();
}
