/*
 * Prepares datasets of the data module and opens them as one batch. Add gives each dataset its
 * provider and parameters and records it; Open queues an AS_GetRecords request for every dataset
 * but the last, then opens the last one, and a callback puts each reply's packet into its dataset.
 * Every operation is then logged with the batch's elapsed time and the list is emptied, so the
 * object can gather a new batch. Execute prepares one statement and runs it on its own.
 */
#include "TPipelinedOpen.h"

#include "ELvxError.h"
#include "Logging.h"
#include "TClientDataSet.h"
#include "TRemoteConnection.h"
#include "TdmTQMB.h"
#include "TtqStopWatch.h"

#include <QCborMap>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// The operation name goes between blanks, followed by the elapsed time.
void LogOperation(const TDM& dm, const QString& operation, const TtqStopWatch& watch)
{
    LogDebug(&dm, u' ' + operation + u' ', watch.ElapsedText());
}
}

TPipelinedOpen::TPipelinedOpen(TDM& dm)
    : m_dm(dm)
{
}

void TPipelinedOpen::Prepare(TDM& dm, TClientDataSet* dataSet, const TOpenDef& openDef, const TDM::TParamValues& params)
{
    dm.PrepareDataSet(dataSet, openDef);
    // Each parameter is created with an unknown field type; AssignParam sets it from the value.
    for (const auto& [name, value] : params)
        TDM::AssignParam(dataSet->Params().CreateParam(ftUnknown, name), value);
}

void TPipelinedOpen::Execute(TDM& dm, TClientDataSet* dataSet, const TOpenDef& openDef, const TDM::TParamValues& params)
{
    TtqStopWatch watch;
    watch.Start();
    Prepare(dm, dataSet, openDef, params);
    dataSet->Execute();
    watch.Stop();
    LogOperation(dm, openDef.operation, watch);
}

void TPipelinedOpen::Add(TClientDataSet* dataSet, const TOpenDef& openDef, const TDM::TParamValues& params)
{
    Prepare(m_dm, dataSet, openDef, params);
    m_items.append({dataSet, openDef.operation});
}

void TPipelinedOpen::QueueFetch(TClientDataSet* dataSet)
{
    // What the dataset's own first fetch sends: its provider state (with the parameters) as owner data.
    QCborValue ownerData;
    // The handler is called so the queued request carries the same owner data as the dataset's own
    // first fetch would.
    if (dataSet->BeforeGetRecords)
        dataSet->BeforeGetRecords(dataSet, ownerData);
    const TRequest request{u"AS_GetRecords"_s, {dataSet->ProviderName(), dataSet->PacketRecords(), ownerData}};
    // A dataset deleted before its reply arrives is skipped instead of being written to.
    QPointer<TClientDataSet> target(dataSet);
    m_dm.Connection()->ActiveConnection()->QueueRequest(request, [target](const QCborValue& reply) {
        if (!target)
            return;
        const QCborMap map = reply.toMap();
        TDataPacket packet;
        QString error;
        // A reply whose packet cannot be read throws from inside the callback.
        if (!TDataPacket::fromCbor(map.value(u"packet"_s), &packet, &error))
            throw ELvxError(u"The application server sent a malformed reply to AS_GetRecords: "_s + error);
        target->setData(packet);
        QCborValue owner = map.value(u"ownerData"_s);
        // The server's owner data goes back through the dataset's handler, as on its own fetch.
        if (target->AfterGetRecords)
            target->AfterGetRecords(target, owner);
    });
}

void TPipelinedOpen::Open()
{
    if (m_items.isEmpty())
        return;
    TtqStopWatch watch;
    watch.Start();
    // All but the last item are queued; opening the last dataset sends its fetch, and the queued
    // requests travel ahead of it.
    for (qsizetype i = 0; i + 1 < m_items.size(); ++i)
        QueueFetch(m_items.at(i).dataSet);
    m_items.constLast().dataSet->Open();
    watch.Stop();
    // The items were fetched together, so each logs the batch's total time.
    for (const TItem& item : std::as_const(m_items))
        LogOperation(m_dm, item.operation, watch);
    m_items.clear();
}
