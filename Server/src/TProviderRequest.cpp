/*
 * Turns the request context a client sends into a provider description: the client's own
 * statement, connection, key fields, fetch position and parameters, and, for an empty statement,
 * the SQL of a provider the server defines in code or, once logged on, in the SysRelations table.
 * Client values win, the provider only fills what the client left empty, and whatever is still
 * empty then gets a default.
 */
#include "TProviderRequest.h"

#include "EServerError.h"
#include "TAccessGate.h"
#include "TParamLines.h"
#include "TProviderCatalogue.h"
#include "TRequestContext.h"
#include "TSession.h"
#include "TSqlText.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {
// An absent or empty state means the first row; otherwise it must be a non-negative integer, so 40
// resumes at row 40 while the string "40" or -1 is refused.
qint64 fetchOffsetOf(const QCborValue& state)
{
    if (state.isNull() || state.isUndefined() || (state.isString() && state.toString().isEmpty()))
        return 0;
    if (!state.isInteger() || state.toInteger() < 0)
        throw EServerError(u"The fetch state of the request is not one this server gave out."_s, EServerError::BadRequest);
    return state.toInteger();
}

// A relation kept in the SysRelations table rather than in code.
bool fromRelationTable(TProviderRequest& request, TSession& session)
{
    TDbEngine engine;
    QSqlDatabase db = session.database(request.alias, u"dbRidiDuva"_s, &engine);
    QSqlQuery q(db);
    q.prepare(u"select RelationID, ConnectionName, RelationSQL, KeyFields from SysRelations where upper(RelationName) = upper(?)"_s);
    q.addBindValue(request.baseName);
    // A failed query, no matching row or a blank RelationSQL all count as not found; the update
    // table is left for fromContext to derive from the statement.
    if (!q.exec() || !q.next() || q.value(2).toString().trimmed().isEmpty())
        return false;
    request.relationId = q.value(0).toInt();
    if (request.connection.isEmpty())
        request.connection = q.value(1).toString();
    request.statement = q.value(2).toString();
    if (request.keyFields.isEmpty())
        request.keyFields = TProviderRequest::splitKeyFields(q.value(3).toString());
    return true;
}
}

QStringList TProviderRequest::splitKeyFields(const QString& keyFields)
{
    const QString trimmed = keyFields.trimmed();
    // Blank or "#" means no explicit keys, leaving the primary key; " ID ; ;CODE " gives ID and
    // CODE.
    if (trimmed.isEmpty() || trimmed == u"#")
        return {};
    QStringList out;
    for (const QString& part : trimmed.split(u';', Qt::SkipEmptyParts)) {
        if (!part.trimmed().isEmpty())
            out.append(part.trimmed());
    }
    return out;
}

TProviderRequest TProviderRequest::fromContext(const QCborArray& raw, TSession& session)
{
    const QCborArray context = TRequestContext::normalized(raw);
    TProviderRequest request;
    request.baseName = TRequestContext::text(context, TRequestContext::BaseName);
    request.statement = TRequestContext::text(context, TRequestContext::Statement);
    request.connection = TRequestContext::text(context, TRequestContext::Connection);
    request.keyFields = splitKeyFields(TRequestContext::text(context, TRequestContext::KeyFields));
    request.fetchOffset = fetchOffsetOf(context.at(TRequestContext::FetchState));
    QString error;
    if (!TParamPacking::fromCbor(context.at(TRequestContext::Params), &request.params, &error))
        throw EServerError(u"The parameters of the request are malformed: %1"_s.arg(error), EServerError::BadRequest);
    const TParamLines lines = TParamLines::fromCbor(context.at(TRequestContext::ParamLines));
    // Only the exact value 1, surrounding spaces aside, turns the option on; anything else, or no
    // such line, leaves it off.
    request.useKeyFieldsOnUpdate = lines.value(u"General"_s, u"UseKeyFieldsOnUpdate"_s).trimmed() == u"1";
    request.alias = TRequestContext::text(context, TRequestContext::Alias);
    if (request.alias.isEmpty())
        request.alias = lines.alias();

    // A non-blank statement is client SQL: the catalogue is not consulted and def stays null.
    if (request.statement.trimmed().isEmpty()) {
        if (request.baseName.isEmpty())
            throw EServerError(u"The request names neither a statement nor a provider."_s, EServerError::BadRequest);
        // The catalogue is searched before the log-on check, so providers defined in code resolve
        // even before log-on; an unknown name before log-on gets the log-on error rather than
        // NotFound, without touching SysRelations.
        request.def = TProviderCatalogue::instance().find(request.baseName);
        if (request.def) {
            request.statement = request.def->sql;
            request.relationId = request.def->relationId;
            if (request.connection.isEmpty())
                request.connection = request.def->connection;
            if (request.keyFields.isEmpty())
                request.keyFields = splitKeyFields(request.def->keyFields);
            // The definition's update table replaces any value unconditionally; when it is empty
            // it is derived from the statement below.
            request.updateTable = request.def->updateTable;
        } else if (!session.isLoggedOn()) {
            throw EServerError(TAccessGate::logOnFirstMessage(), EServerError::NotLoggedOn);
        } else if (!fromRelationTable(request, session)) {
            throw EServerError(u"The server defines no provider named \"%1\"."_s.arg(request.baseName), EServerError::NotFound);
        }
    }
    // Reached by client SQL sent without a connection and by any provider whose own connection is
    // empty.
    if (request.connection.isEmpty())
        request.connection = u"dbRidiDuva"_s;
    if (request.updateTable.isEmpty())
        request.updateTable = TSqlText(request.statement).updatableTable();
    return request;
}

QVariant TProviderRequest::param(const QString& name) const
{
    for (const TParamDesc& p : params) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.value;
    }
    return {};
}
