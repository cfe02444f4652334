/*
 * Builds a provider specification from a client's request context: fields the client sent are
 * taken as they are, and an empty statement is resolved by name against the server's catalogue or,
 * for a logged-on session, the SysRelations table. Gaps left after that are filled with the
 * catalogue's or table's values and then with defaults, the dbRidiDuva connection and the
 * statement's updatable table.
 */
#include "TProviderSpec.h"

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
qint64 fetchOffsetOf(const QCborValue& state)
{
    // Null, undefined or an empty string start at row 0; any other non-integer or a negative
    // number is a malformed request.
    if (state.isNull() || state.isUndefined() || (state.isString() && state.toString().isEmpty()))
        return 0;
    if (!state.isInteger() || state.toInteger() < 0)
        throw EServerError(u"The fetch state of the request is not one this server gave out."_s, EServerError::BadRequest);
    return state.toInteger();
}

// A relation kept in the SysRelations table rather than in code.
bool fromRelationTable(TProviderSpec& spec, TSession& session)
{
    TDbEngine engine;
    QSqlDatabase db = session.database(spec.alias, u"dbRidiDuva"_s, &engine);
    QSqlQuery q(db);
    q.prepare(u"select RelationID, ConnectionName, RelationSQL, KeyFields from SysRelations where upper(RelationName) = upper(?)"_s);
    q.addBindValue(spec.baseName);
    // Returns false without changing spec when the query fails, finds no row or finds blank SQL;
    // on a hit the statement is always replaced, the connection and key fields only when still
    // empty.
    if (!q.exec() || !q.next() || q.value(2).toString().trimmed().isEmpty())
        return false;
    spec.relationId = q.value(0).toInt();
    if (spec.connection.isEmpty())
        spec.connection = q.value(1).toString();
    spec.statement = q.value(2).toString();
    if (spec.keyFields.isEmpty())
        spec.keyFields = TProviderSpec::splitKeyFields(q.value(3).toString());
    return true;
}
}

QStringList TProviderSpec::splitKeyFields(const QString& keyFields)
{
    const QString trimmed = keyFields.trimmed();
    // "#" and blank both mean use the primary key; empty parts and spaces are dropped, so "A;;B "
    // yields A and B.
    if (trimmed.isEmpty() || trimmed == u"#")
        return {};
    QStringList out;
    for (const QString& part : trimmed.split(u';', Qt::SkipEmptyParts)) {
        if (!part.trimmed().isEmpty())
            out.append(part.trimmed());
    }
    return out;
}

TProviderSpec TProviderSpec::fromContext(const QCborArray& raw, TSession& session)
{
    const QCborArray context = TRequestContext::normalized(raw);
    TProviderSpec spec;
    spec.baseName = TRequestContext::text(context, TRequestContext::BaseName);
    spec.statement = TRequestContext::text(context, TRequestContext::Statement);
    spec.connection = TRequestContext::text(context, TRequestContext::Connection);
    spec.keyFields = splitKeyFields(TRequestContext::text(context, TRequestContext::KeyFields));
    spec.fetchOffset = fetchOffsetOf(context.at(TRequestContext::FetchState));
    QString error;
    if (!TParamPacking::fromCbor(context.at(TRequestContext::Params), &spec.params, &error))
        throw EServerError(u"The parameters of the request are malformed: %1"_s.arg(error), EServerError::BadRequest);
    const TParamLines lines = TParamLines::fromCbor(context.at(TRequestContext::ParamLines));
    spec.useKeyFieldsOnUpdate = lines.value(u"General"_s, u"UseKeyFieldsOnUpdate"_s).trimmed() == u"1";
    spec.alias = TRequestContext::text(context, TRequestContext::Alias);
    // An alias sent explicitly takes precedence over the one in the parameter lines.
    if (spec.alias.isEmpty())
        spec.alias = lines.alias();

    if (spec.statement.trimmed().isEmpty()) {
        if (spec.baseName.isEmpty())
            throw EServerError(u"The request names neither a statement nor a provider."_s, EServerError::BadRequest);
        // Looked up before the log-on check: a name in the catalogue resolves whatever the session
        // state, while any other name needs a logged-on session to reach SysRelations.
        spec.def = TProviderCatalogue::instance().find(spec.baseName);
        if (spec.def) {
            spec.statement = spec.def->sql;
            spec.relationId = spec.def->relationId;
            if (spec.connection.isEmpty())
                spec.connection = spec.def->connection;
            if (spec.keyFields.isEmpty())
                spec.keyFields = splitKeyFields(spec.def->keyFields);
            spec.updateTable = spec.def->updateTable;
        } else if (!session.isLoggedOn()) {
            throw EServerError(TAccessGate::logOnFirstMessage(), EServerError::NotLoggedOn);
        } else if (!fromRelationTable(spec, session)) {
            throw EServerError(u"The server defines no provider named \"%1\"."_s.arg(spec.baseName), EServerError::NotFound);
        }
    }
    if (spec.connection.isEmpty())
        spec.connection = u"dbRidiDuva"_s;
    // Only a definition's update table can fill this before here, so client SQL and table
    // relations always take the first table of their statement.
    if (spec.updateTable.isEmpty())
        spec.updateTable = TSqlText(spec.statement).updatableTable();
    return spec;
}

QVariant TProviderSpec::param(const QString& name) const
{
    // Returns the first case-insensitive match, so a duplicate name later in the list is never
    // seen.
    for (const TParamDesc& p : params) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.value;
    }
    return {};
}
