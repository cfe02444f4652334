#pragma once

#include "TClientDataSet.h"
#include "TMessage.h"

#include <QCborArray>
#include <QPointer>
#include <QString>

#include <optional>

// The provider state of one dataset: the provider base name, the dataset and the request context
// that travels with each of its requests. Id is what the dataset's Tag holds (always 1 or more).
class TRelationInfoItem
{
public:
    TRelationInfoItem(int id, const QString& name, TClientDataSet* dataSet)
        : m_id(id)
        , m_name(name)
        , m_dataSet(dataSet)
    {
    }

    int Id() const { return m_id; }
    const QString& Name() const { return m_name; }
    TClientDataSet* DataSet() const { return m_dataSet; }
    QCborArray& Context() { return m_context; }
    const QCborArray& Context() const { return m_context; }

    // The provider request not yet sent: it goes with the dataset's first operation.
    std::optional<TRequest>& PendingRequest() { return m_pendingRequest; }
    // The provider name the server gave, once its reply has come.
    const QString& ServerProviderName() const { return m_serverProviderName; }
    void setServerProviderName(const QString& name) { m_serverProviderName = name; }

private:
    int m_id;
    QString m_name;
    QPointer<TClientDataSet> m_dataSet;
    QCborArray m_context;
    std::optional<TRequest> m_pendingRequest;
    QString m_serverProviderName;
};
