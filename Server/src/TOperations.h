#pragma once

#include <QCborArray>
#include <QCborValue>
#include <QString>

class TSession;
class TSqlText;
struct TProviderRequest;

// The operations a client calls, by name; one instance per connection. Every operation either
// returns its result or throws EServerError with the message for the error reply.
class TOperations
{
public:
    explicit TOperations(TSession& session);

    QCborValue call(const QString& op, const QCborArray& args);

private:
    QCborValue requestProvider(const QCborArray& args);
    QCborValue executeProcedure(const QCborArray& args);
    QCborValue generateUniqueId(const QCborArray& args);
    QCborValue executeSql(const QCborArray& args);
    QCborValue getRelationId(const QCborArray& args);
    QCborValue getParams(const QCborArray& args);
    QCborValue getRecords(const QCborArray& args);
    QCborValue applyUpdates(const QCborArray& args);
    QCborValue execute(const QCborArray& args);
    QCborValue rowRequest(const QCborArray& args);

    TProviderRequest providerOf(const QCborArray& args, int contextIndex) const;
    void checkProviderRead(const TProviderRequest& request, qint64 count) const;
    QCborValue nextUniqueId(const QString& alias, const QString& generator, qint64 increment);
    void runStatement(const QString& alias, const QString& connection, const QString& statement);

    TSession& m_session;
};
