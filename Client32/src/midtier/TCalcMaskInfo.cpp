/*
 * Owns the calculated-field handlers, at most one per dataset, in the order they were registered.
 * Registering replaces and frees any handler the dataset already had. Items whose dataset has been
 * destroyed are dropped at the next registration. Destroying the container frees the handlers from
 * the newest back.
 */
#include "TCalcMaskInfo.h"

#include "ELvxError.h"
#include "TCalcMaskInfoItem.h"

#include <algorithm>

using namespace Qt::StringLiterals;

TCalcMaskInfo::TCalcMaskInfo() = default;

TCalcMaskInfo::~TCalcMaskInfo()
{
    Clear();
}

TCalcEventHandler* TCalcMaskInfo::Register(TClientDataSet* dataSet, const QVariant& relationId)
{
    // The old handler is freed before the new one is built. The new one therefore saves the
    // dataset's original hook and not the old handler's lambda. If the order were reversed, the
    // old handler's destructor would also overwrite the new hook.
    Unregister(dataSet);
    // Items whose dataset is gone report a null DataSet and are pruned here.
    std::erase_if(m_items, [](const auto& item) { return !item->DataSet(); });
    m_items.push_back(std::make_unique<TCalcMaskInfoItem>(std::make_unique<TCalcEventHandler>(dataSet, relationId)));
    return m_items.back()->Handler();
}

TCalcMaskInfoItem* TCalcMaskInfo::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        throw ELvxError(u"TCalcMaskInfo - GetItem\r\nList index out of bounds (%1)"_s.arg(index));
    return m_items[size_t(index)].get();
}

TCalcMaskInfoItem* TCalcMaskInfo::FindByDataSet(const TClientDataSet* dataSet) const
{
    if (!dataSet)
        return nullptr;
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [dataSet](const auto& item) { return item->DataSet() == dataSet; });
    return it == m_items.end() ? nullptr : it->get();
}

void TCalcMaskInfo::Unregister(const TClientDataSet* dataSet)
{
    if (TCalcMaskInfoItem* item = FindByDataSet(dataSet))
        std::erase_if(m_items, [item](const auto& owned) { return owned.get() == item; });
}

void TCalcMaskInfo::Clear()
{
    // Newest first, so that every dataset ends with the hook it had before any handler.
    while (!m_items.empty())
        m_items.pop_back();
}
