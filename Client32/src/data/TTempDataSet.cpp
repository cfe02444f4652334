/*
 * Owns one dataset of the data module and frees it with Destroy_Dataset when the holder is
 * destroyed, unless Release has taken it.
 */
#include "TTempDataSet.h"

#include "TDM.h"

#include <utility>

TTempDataSet::TTempDataSet(TDM& dm, const QString& name)
    : m_dm(dm)
    , m_dataSet(dm.NewTempDataSet(name))
{
}

TTempDataSet::TTempDataSet(TDM& dm, TClientDataSet* dataSet)
    : m_dm(dm)
    , m_dataSet(dataSet)
{
}

TTempDataSet::~TTempDataSet()
{
    if (m_dataSet)
        m_dm.Destroy_Dataset(m_dataSet);
}

TClientDataSet* TTempDataSet::Release()
{
    // The pointer is left null, so the destructor frees nothing afterwards.
    return std::exchange(m_dataSet, nullptr);
}
