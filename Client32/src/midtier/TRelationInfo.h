#pragma once

#include <QString>

#include <memory>
#include <vector>

class TClientDataSet;
class TRelationInfoItem;

// A collection of provider states (or cached datasets) found by dataset, by name (exact) or by
// the id a dataset's Tag holds. The collection owns its items; freeing an item removes it.
class TRelationInfo
{
public:
    TRelationInfo();
    ~TRelationInfo();
    TRelationInfo(const TRelationInfo&) = delete;
    TRelationInfo& operator=(const TRelationInfo&) = delete;

    TRelationInfoItem* Add(const QString& name, TClientDataSet* dataSet);
    int Count() const { return int(m_items.size()); }
    // Throws ELvxError "TRelationInfo - GetItem\r\n..." for an index out of range.
    TRelationInfoItem* GetItem(int index) const;
    TRelationInfoItem* FindByDataSet(const TClientDataSet* dataSet) const;
    TRelationInfoItem* FindByName(const QString& name) const;
    TRelationInfoItem* FindById(qintptr id) const;
    void Free(TRelationInfoItem* item);
    void Clear();

private:
    std::vector<std::unique_ptr<TRelationInfoItem>> m_items;
    int m_lastId = 0;
};
