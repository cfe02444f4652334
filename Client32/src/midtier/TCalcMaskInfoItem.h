#pragma once

#include "TCalcEventHandler.h"

#include <memory>

// The calculated-field handler registered for one dataset; freeing the item frees the handler.
class TCalcMaskInfoItem
{
public:
    explicit TCalcMaskInfoItem(std::unique_ptr<TCalcEventHandler> handler)
        : m_handler(std::move(handler))
    {
    }

    const QVariant& RelationID() const { return m_handler->RelationID(); }
    TClientDataSet* DataSet() const { return m_handler->DataSet(); }
    TCalcEventHandler* Handler() const { return m_handler.get(); }

private:
    std::unique_ptr<TCalcEventHandler> m_handler;
};
