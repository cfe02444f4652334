#pragma once

#include <QCborValue>

#include <memory>

class TClientDataSet;
class TRelationInfo;
class TRelationInfoItem;
class TRemoteConnection;

// The request events every dataset with a provider state shares: they put the state's request
// context into each request (owner data) and keep the fetch state the server returns. A dataset
// finds its state through its Tag; without one every handler raises
// "TClientDatasetEvents.<handler> - State Record Not Found".
class TClientDatasetEvents
{
public:
    TClientDatasetEvents(TRelationInfo& states, TRemoteConnection& connection);

    // Points the dataset's request events at these handlers. The hooks hold the handlers weakly:
    // once the owning module is gone they raise the not-found error instead of calling it.
    static void Hook(TClientDataSet* dataSet, const std::weak_ptr<TClientDatasetEvents>& events);

    void Client_BeforeClose(TClientDataSet* dataSet);
    void Client_BeforeGetRecords(TClientDataSet* dataSet, QCborValue& ownerData);
    void Client_AfterGetRecords(TClientDataSet* dataSet, QCborValue& ownerData);
    void Client_BeforeApplyUpdates(TClientDataSet* dataSet, QCborValue& ownerData);
    void Client_BeforeExecute(TClientDataSet* dataSet, QCborValue& ownerData);
    void Client_BeforeGetParams(TClientDataSet* dataSet, QCborValue& ownerData);
    void Client_BeforeRowRequest(TClientDataSet* dataSet, QCborValue& ownerData);

    static QString NotFoundMessage(const char* handler);

private:
    TRelationInfoItem& ItemOf(TClientDataSet* dataSet, const char* handler) const;
    // The request the item's provider request still owes travels with this operation.
    void SendPending(TRelationInfoItem& item, TClientDataSet* dataSet);
    static void PackParams(TRelationInfoItem& item, TClientDataSet* dataSet);

    TRelationInfo& m_states;
    TRemoteConnection& m_connection;
};
