/*
 * Points a dataset's remote events at shared handlers, and each handler finds the dataset's
 * relation item through its Tag and works on that item's request context. Before a request, a
 * handler may pack the current params into the context, sends any provider request the item still
 * owes, and copies the context into the owner data. Client_AfterGetRecords keeps the fetch state
 * the server returns, and Client_BeforeClose nulls it, so the next first fetch packs the params
 * again. The hooks hold the handler object weakly and raise the not-found error once it is gone.
 */
#include "TClientDatasetEvents.h"

#include "EDatabaseError.h"
#include "TClientDataSet.h"
#include "TRelationInfo.h"
#include "TRelationInfoItem.h"
#include "TRemoteConnection.h"
#include "TRequestContext.h"

#include <cstring>

using namespace Qt::StringLiterals;

namespace {
using TMember = void (TClientDatasetEvents::*)(TClientDataSet*, QCborValue&);

TClientDataSet::TRemoteEvent remoteHook(const std::weak_ptr<TClientDatasetEvents>& events, TMember member,
                                        const char* handler)
{
    // Each call locks its own copy of the weak pointer, so a dataset that outlives the handler
    // object gets an EDatabaseError rather than a dangling call.
    return [events, member, handler](TClientDataSet* dataSet, QCborValue& ownerData) {
        const std::shared_ptr<TClientDatasetEvents> alive = events.lock();
        if (!alive)
            throw EDatabaseError(TClientDatasetEvents::NotFoundMessage(handler));
        (alive.get()->*member)(dataSet, ownerData);
    };
}

// Text, memo and wide-text parameters, and untyped ones holding text.
bool isTextParam(const TParam& param)
{
    const TFieldType type = param.DataType();
    // An untyped param counts as text only while its value holds a QString.
    return type == ftString || type == ftMemo || type == ftWideString
        || (type == ftUnknown && param.Value().typeId() == QMetaType::QString);
}
}

TClientDatasetEvents::TClientDatasetEvents(TRelationInfo& states, TRemoteConnection& connection)
    : m_states(states)
    , m_connection(connection)
{
}

QString TClientDatasetEvents::NotFoundMessage(const char* handler)
{
    // Client_AfterGetRecords gets its own suffix wording, so text matched against these messages
    // must allow for both forms.
    const bool afterFetch = std::strcmp(handler, "Client_AfterGetRecords") == 0;
    return u"TClientDatasetEvents."_s + QLatin1StringView(handler)
        + (afterFetch ? u" - StateRecord Not Found"_s : u" - State Record Not Found"_s);
}

void TClientDatasetEvents::Hook(TClientDataSet* dataSet, const std::weak_ptr<TClientDatasetEvents>& events)
{
    dataSet->BeforeClose = [events](TClientDataSet* target) {
        const std::shared_ptr<TClientDatasetEvents> alive = events.lock();
        if (!alive)
            throw EDatabaseError(NotFoundMessage("Client_BeforeClose"));
        alive->Client_BeforeClose(target);
    };
    dataSet->BeforeGetRecords =
        remoteHook(events, &TClientDatasetEvents::Client_BeforeGetRecords, "Client_BeforeGetRecords");
    dataSet->AfterGetRecords = remoteHook(events, &TClientDatasetEvents::Client_AfterGetRecords, "Client_AfterGetRecords");
    dataSet->BeforeApplyUpdates =
        remoteHook(events, &TClientDatasetEvents::Client_BeforeApplyUpdates, "Client_BeforeApplyUpdates");
    dataSet->BeforeExecute = remoteHook(events, &TClientDatasetEvents::Client_BeforeExecute, "Client_BeforeExecute");
    dataSet->BeforeGetParams = remoteHook(events, &TClientDatasetEvents::Client_BeforeGetParams, "Client_BeforeGetParams");
    dataSet->BeforeRowRequest =
        remoteHook(events, &TClientDatasetEvents::Client_BeforeRowRequest, "Client_BeforeRowRequest");
    // Only these four After events are reset to empty; Client_AfterGetRecords is the one After
    // handler that stays hooked.
    dataSet->AfterApplyUpdates = nullptr;
    dataSet->AfterExecute = nullptr;
    dataSet->AfterGetParams = nullptr;
    dataSet->AfterRowRequest = nullptr;
}

TRelationInfoItem& TClientDatasetEvents::ItemOf(TClientDataSet* dataSet, const char* handler) const
{
    // A Tag below 1 means the dataset has no item, so no lookup is made.
    TRelationInfoItem* item = dataSet->Tag() < 1 ? nullptr : m_states.FindById(dataSet->Tag());
    // The item must still point back at this very dataset; an item found under the same Tag but
    // bound to another dataset raises the error too.
    if (!item || item->DataSet() != dataSet)
        throw EDatabaseError(NotFoundMessage(handler));
    return *item;
}

void TClientDatasetEvents::SendPending(TRelationInfoItem& item, TClientDataSet* dataSet)
{
    if (!item.PendingRequest())
        return;
    // The pending request is taken out of the item before it is sent, so later operations do not
    // send it again.
    const TRequest request = *std::exchange(item.PendingRequest(), std::nullopt);
    TRelationInfo& states = m_states;
    const int id = item.Id();
    // The callback keeps the id instead of the item and looks it up again when the result arrives,
    // so a queued result for an item that has since been removed is dropped.
    auto keepName = [&states, id](const QCborValue& result) {
        if (TRelationInfoItem* owner = states.FindById(id))
            owner->setServerProviderName(result.toString());
    };
    // A request on this same connection is queued to go with the current operation; a dataset
    // served by another connection has it called at once and its result stored straight away.
    if (dataSet->RemoteServer() == &m_connection)
        m_connection.QueueRequest(request, keepName);
    else
        keepName(m_connection.Call(request.op, request.args));
}

void TClientDatasetEvents::PackParams(TRelationInfoItem& item, TClientDataSet* dataSet)
{
    item.Context()[TRequestContext::Params] = TParamPacking::toCbor(dataSet->Params().toList());
}

void TClientDatasetEvents::Client_BeforeClose(TClientDataSet* dataSet)
{
    ItemOf(dataSet, "Client_BeforeClose").Context()[TRequestContext::FetchState] = QCborValue(QCborValue::Null);
}

void TClientDatasetEvents::Client_BeforeGetRecords(TClientDataSet* dataSet, QCborValue& ownerData)
{
    TRelationInfoItem& item = ItemOf(dataSet, "Client_BeforeGetRecords");
    const QCborValue fetchState = item.Context().at(TRequestContext::FetchState);
    // Params are packed only before the first packet of a closed dataset, meaning a null or
    // undefined fetch state; later packets reuse the params already in the context.
    if (!dataSet->Active() && (fetchState.isNull() || fetchState.isUndefined())) {
        TParams& params = dataSet->Params();
        for (int i = 0; i < params.Count(); ++i) {
            TParam& param = params[i];
            // A text param holding an empty string is cleared, so it travels as null rather than
            // as an empty string.
            if (isTextParam(param) && !param.IsNull() && param.AsString().isEmpty())
                param.Clear();
        }
        PackParams(item, dataSet);
    }
    SendPending(item, dataSet);
    ownerData = item.Context();
}

void TClientDatasetEvents::Client_AfterGetRecords(TClientDataSet* dataSet, QCborValue& ownerData)
{
    TRelationInfoItem& item = ItemOf(dataSet, "Client_AfterGetRecords");
    // The reply's owner data is read as an array, and only its FetchState element is copied back
    // into the context.
    item.Context()[TRequestContext::FetchState] = ownerData.toArray().at(TRequestContext::FetchState);
}

void TClientDatasetEvents::Client_BeforeApplyUpdates(TClientDataSet* dataSet, QCborValue& ownerData)
{
    TRelationInfoItem& item = ItemOf(dataSet, "Client_BeforeApplyUpdates");
    PackParams(item, dataSet);
    SendPending(item, dataSet);
    ownerData = item.Context();
}

void TClientDatasetEvents::Client_BeforeExecute(TClientDataSet* dataSet, QCborValue& ownerData)
{
    TRelationInfoItem& item = ItemOf(dataSet, "Client_BeforeExecute");
    PackParams(item, dataSet);
    SendPending(item, dataSet);
    ownerData = item.Context();
}

void TClientDatasetEvents::Client_BeforeGetParams(TClientDataSet* dataSet, QCborValue& ownerData)
{
    TRelationInfoItem& item = ItemOf(dataSet, "Client_BeforeGetParams");
    SendPending(item, dataSet);
    ownerData = item.Context();
}

void TClientDatasetEvents::Client_BeforeRowRequest(TClientDataSet* dataSet, QCborValue& ownerData)
{
    TRelationInfoItem& item = ItemOf(dataSet, "Client_BeforeRowRequest");
    SendPending(item, dataSet);
    ownerData = item.Context();
}
