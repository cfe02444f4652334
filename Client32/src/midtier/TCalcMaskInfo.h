#pragma once

#include <QVariant>

#include <memory>
#include <vector>

class TCalcEventHandler;
class TCalcMaskInfoItem;
class TClientDataSet;

// The calculated-field handlers of the datasets, one per dataset at most.
class TCalcMaskInfo
{
public:
    TCalcMaskInfo();
    ~TCalcMaskInfo();
    TCalcMaskInfo(const TCalcMaskInfo&) = delete;
    TCalcMaskInfo& operator=(const TCalcMaskInfo&) = delete;

    // Registers a new handler for the dataset, freeing the one registered before (which gives
    // the dataset its previous hook back first).
    TCalcEventHandler* Register(TClientDataSet* dataSet, const QVariant& relationId);
    int Count() const { return int(m_items.size()); }
    // Throws ELvxError "TCalcMaskInfo - GetItem\r\n..." for an index out of range.
    TCalcMaskInfoItem* GetItem(int index) const;
    TCalcMaskInfoItem* FindByDataSet(const TClientDataSet* dataSet) const;
    void Unregister(const TClientDataSet* dataSet);
    void Clear();

private:
    std::vector<std::unique_ptr<TCalcMaskInfoItem>> m_items;
};
