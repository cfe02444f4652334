/*
 * Runs the client's named operations. call looks each operation up in a fixed table and passes the
 * positional CBOR arguments to its handler. Dataset handlers rebuild a provider request from the
 * client's request context, check access through TAccessGate, get a database from the session and
 * run a TRecordReader or a TApplier. Their replies return the context as ownerData, updated with
 * the fetch position where reading continues. Generators, single statements and the named
 * procedures share nextUniqueId and runStatement. Bad arguments throw BadRequest, refusals
 * Forbidden, and unknown generators or relations NotFound.
 */
#include "TOperations.h"

#include "EServerError.h"
#include "TAccessGate.h"
#include "TApplier.h"
#include "TDaySerial.h"
#include "TFieldValue.h"
#include "TGenerators.h"
#include "TParamLines.h"
#include "TProviderCall.h"
#include "TProviderCatalogue.h"
#include "TRecordReader.h"
#include "TRequestContext.h"
#include "TSecurityProviders.h"
#include "TServerConfig.h"
#include "TSession.h"
#include "TSqlText.h"

#include <QCborMap>
#include <QDateTime>
#include <QSqlIndex>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {
// Marked noreturn so that callers such as intArg can end with it and need no return statement.
[[noreturn]] void badArgument(const QString& op, const QString& what)
{
    throw EServerError(u"\"%1\" needs %2."_s.arg(op, what), EServerError::BadRequest);
}

QString textArg(const QCborArray& args, int i, const QString& op, const QString& what, bool allowEmpty = true)
{
    const QCborValue v = args.at(i);
    // Null or undefined, which also covers an index past the end of the array, means empty text
    // unless empty text is not allowed.
    if (v.isNull() || v.isUndefined()) {
        if (!allowEmpty)
            badArgument(op, what);
        return {};
    }
    // An integer is accepted as its decimal text: 42 gives "42".
    if (v.isInteger())
        return QString::number(v.toInteger());
    if (!v.isString() || (!allowEmpty && v.toString().trimmed().isEmpty()))
        badArgument(op, what);
    return v.toString();
}

qint64 intArg(const QCborArray& args, int i, const QString& op, const QString& what)
{
    const QCborValue v = args.at(i);
    if (v.isInteger())
        return v.toInteger();
    // A double is accepted only when it holds a whole number: 3.0 gives 3, while 3.5 is refused.
    if (v.isDouble() && v.toDouble() == double(qint64(v.toDouble())))
        return qint64(v.toDouble());
    if (v.isString()) {
        bool ok = false;
        // Text such as " 12 " gives 12 after trimming.
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    badArgument(op, what);
}

QCborArray contextArg(const QCborArray& args, int i, const QString& op)
{
    const QCborValue v = args.at(i);
    if (!v.isArray())
        badArgument(op, u"the request context (an array) as argument %1"_s.arg(i + 1));
    return TRequestContext::normalized(v);
}

// Takes the context by value and returns the copy carrying the next fetch offset, which the client
// sends back with its following AS_GetRecords.
QCborArray withFetchState(QCborArray context, qint64 offset)
{
    context[TRequestContext::FetchState] = offset;
    return context;
}
}

TOperations::TOperations(TSession& session)
    : m_session(session)
{
}

QCborValue TOperations::call(const QString& op, const QCborArray& args)
{
    using Handler = QCborValue (TOperations::*)(const QCborArray&);
    // Built once, on the first call; operation names must match exactly, case included.
    static const QHash<QString, Handler> handlers{
        {u"RequestProvider"_s, &TOperations::requestProvider},
        {u"ExecuteProcedure"_s, &TOperations::executeProcedure},
        {u"GenerateUniqueID"_s, &TOperations::generateUniqueId},
        {u"ExecuteSQL"_s, &TOperations::executeSql},
        {u"GetRelationID"_s, &TOperations::getRelationId},
        {u"AS_GetParams"_s, &TOperations::getParams},
        {u"AS_GetRecords"_s, &TOperations::getRecords},
        {u"AS_ApplyUpdates"_s, &TOperations::applyUpdates},
        {u"AS_Execute"_s, &TOperations::execute},
        {u"AS_RowRequest"_s, &TOperations::rowRequest},
    };
    const auto it = handlers.constFind(op);
    if (it == handlers.constEnd())
        throw EServerError(u"Unknown operation \"%1\"."_s.arg(op), EServerError::BadRequest);
    // Calls the member handler on this object through the stored member pointer.
    return (this->**it)(args);
}

TProviderRequest TOperations::providerOf(const QCborArray& args, int contextIndex) const
{
    return TProviderRequest::fromContext(contextArg(args, contextIndex, u"dataset operation"_s), m_session);
}

void TOperations::checkProviderRead(const TProviderRequest& request, qint64 count) const
{
    // Providers open before log-on skip every check. Handler providers need only a logged-on user,
    // and statement providers have their statement and record count checked.
    if (request.def && request.def->access == TProviderDef::Access::BeforeLogOn)
        return;
    if (request.def && request.def->handler)
        TAccessGate::requireLoggedOn(m_session);
    else
        TAccessGate::checkRead(m_session, TSqlText(request.statement), count);
}

QCborValue TOperations::requestProvider(const QCborArray& args)
{
    const QString op = u"RequestProvider"_s;
    // A context passed in argument 5 is reused, otherwise a fresh one is made; the name, statement
    // and connection arguments then overwrite their entries in it.
    QCborArray context = args.at(4).isArray() ? TRequestContext::normalized(args.at(4)) : TRequestContext::create();
    const QString baseName = textArg(args, 0, op, u"a provider name"_s);
    const QString statement = textArg(args, 1, op, u"a statement (text)"_s);
    const QString connection = textArg(args, 2, op, u"a connection name (text)"_s);
    context[TRequestContext::BaseName] = baseName;
    context[TRequestContext::Statement] = statement;
    context[TRequestContext::Connection] = connection;
    // Parameter lines from argument 4 fill the context only when it carries none already.
    if (context.at(TRequestContext::ParamLines).isNull() && args.at(3).isArray())
        context[TRequestContext::ParamLines] = args.at(3);
    // Built to resolve the provider and run the read check; the reply does not include it.
    const TProviderRequest request = TProviderRequest::fromContext(context, m_session);
    checkProviderRead(request, 0);
    // An empty provider name is reported as "Provider".
    return baseName.isEmpty() ? u"Provider"_s : baseName;
}

QCborValue TOperations::getParams(const QCborArray& args)
{
    const QCborArray context = contextArg(args, 1, u"AS_GetParams"_s);
    const TProviderRequest request = TProviderRequest::fromContext(context, m_session);
    checkProviderRead(request, 0);
    // Handler providers declare their own parameters; otherwise the names come from the statement
    // text.
    const QStringList names = request.def && request.def->handler ? request.def->handlerParams : TSqlText(request.statement).paramNames();
    TParamList params;
    for (const QString& name : names) {
        TParamDesc param{name, ftUnknown, QVariant()};
        // The loop does not stop at a match, so the last known parameter with that name, in any
        // case, sets the type and value. Unmatched names go out with an unknown type and no value.
        for (const TParamDesc& known : request.params) {
            if (known.name.compare(name, Qt::CaseInsensitive) == 0)
                param = TParamDesc{name, known.type, known.value};
        }
        params.append(param);
    }
    return QCborMap{{u"params"_s, TParamPacking::toCbor(params)}, {u"ownerData"_s, context}};
}

QCborValue TOperations::getRecords(const QCborArray& args)
{
    const QString op = u"AS_GetRecords"_s;
    const qint64 count = intArg(args, 1, op, u"the number of records (-1, 0 or more) as argument 2"_s);
    // -1 reads all remaining records and 0 reads none; anything lower is refused.
    if (count < -1)
        badArgument(op, u"a number of records of -1 or more"_s);
    const QCborArray context = contextArg(args, 2, op);
    const TProviderRequest request = TProviderRequest::fromContext(context, m_session);
    checkProviderRead(request, count);
    TDbEngine engine;
    QSqlDatabase db = m_session.database(request.alias, request.connection, &engine);
    // Handler providers produce the whole packet at once, so eof is always true and the fetch
    // position is left as it was.
    if (request.def && request.def->handler) {
        TProviderCall providerCall(m_session, request, db, engine);
        TDataPacket packet = request.def->handler(providerCall);
        // A request for 0 records keeps the field definitions but drops the rows.
        if (count == 0)
            packet.rows.clear();
        return QCborMap{{u"packet"_s, packet.toCbor()}, {u"eof"_s, true}, {u"ownerData"_s, context}};
    }
    TRecordReader reader(db, engine);
    // Reading starts at the offset the previous call stored in the context, and the reply stores
    // where the next call continues.
    const TRecordReader::TResult result =
        reader.read(TSqlText(request.statement), request.params, request.updateTable, request.keyFields, request.fetchOffset, count);
    return QCborMap{{u"packet"_s, result.packet.toCbor()},
                    {u"eof"_s, result.eof},
                    {u"ownerData"_s, withFetchState(context, result.nextOffset)}};
}

QCborValue TOperations::applyUpdates(const QCborArray& args)
{
    const QString op = u"AS_ApplyUpdates"_s;
    TDeltaPacket delta;
    QString error;
    // The delta is parsed before the context, so malformed changes are reported first.
    if (!TDeltaPacket::fromCbor(args.at(1), &delta, &error))
        throw EServerError(u"The changes are malformed: %1"_s.arg(error), EServerError::BadRequest);
    const qint64 maxErrors = intArg(args, 2, op, u"the number of tolerated errors as argument 3"_s);
    const QCborArray context = contextArg(args, 3, op);
    const TProviderRequest request = TProviderRequest::fromContext(context, m_session);
    // These checks run before any database is opened. Handler providers, and statements without an
    // update table, cannot take changes.
    if (request.def && request.def->handler)
        throw EServerError(u"The provider \"%1\" is read-only."_s.arg(request.baseName), EServerError::Forbidden);
    if (request.updateTable.isEmpty())
        throw EServerError(u"The statement of this provider names no table to apply changes to."_s, EServerError::BadRequest);
    TAccessGate::checkApply(m_session, request.updateTable, delta);
    TDbEngine engine;
    QSqlDatabase db = m_session.database(request.alias, request.connection, &engine);
    TApplier applier(db, engine);
    const TApplyResult result = applier.apply(request.updateTable, request.keyFields, request.useKeyFieldsOnUpdate, delta,
                                              int(std::clamp<qint64>(maxErrors, -1, INT_MAX)));
    return QCborMap{{u"result"_s, result.toCbor()}, {u"ownerData"_s, context}};
}

QCborValue TOperations::execute(const QCborArray& args)
{
    const QCborArray context = contextArg(args, 1, u"AS_Execute"_s);
    const TProviderRequest request = TProviderRequest::fromContext(context, m_session);
    if (request.def && request.def->handler)
        throw EServerError(u"The provider \"%1\" cannot be executed."_s.arg(request.baseName), EServerError::Forbidden);
    const TSqlText sql(request.statement);
    // A read-only statement needs read access for all rows (-1); any other statement needs write
    // access.
    if (sql.isReadOnly())
        TAccessGate::checkRead(m_session, sql, -1);
    else
        TAccessGate::checkWrite(m_session, sql);
    TDbEngine engine;
    QSqlDatabase db = m_session.database(request.alias, request.connection, &engine);
    // Only runs the statement; the reply carries just the context.
    TRecordReader(db, engine).execute(sql, request.params);
    return QCborMap{{u"ownerData"_s, context}};
}

QCborValue TOperations::rowRequest(const QCborArray& args)
{
    const QString op = u"AS_RowRequest"_s;
    const QCborArray context = contextArg(args, 2, op);
    TProviderRequest request = TProviderRequest::fromContext(context, m_session);
    if (request.def && request.def->handler)
        throw EServerError(u"The provider \"%1\" has no single rows."_s.arg(request.baseName), EServerError::Forbidden);
    // The read check comes before the key values are examined.
    checkProviderRead(request, -1);
    if (!args.at(1).isArray())
        badArgument(op, u"the key values of the row (an array) as argument 2"_s);
    const QCborArray keyValues = args.at(1).toArray();
    QStringList keyFields = request.keyFields;
    // Without configured key fields, the update table's primary index is read instead. PostgreSQL
    // stores unquoted names in lower case, so the table name is lowered for that engine.
    if (keyFields.isEmpty()) {
        TDbEngine engine;
        QSqlDatabase db = m_session.database(request.alias, request.connection, &engine);
        const QSqlIndex index = db.primaryIndex(engine == TDbEngine::PostgreSQL ? request.updateTable.toLower() : request.updateTable);
        for (int i = 0; i < index.count(); ++i)
            keyFields.append(index.fieldName(i));
    }
    // Each key field needs exactly one value, in the same order, and a request with no key field
    // at all is refused.
    if (keyFields.isEmpty() || keyFields.size() != keyValues.size())
        badArgument(op, u"one value for each key field (%1)"_s.arg(keyFields.join(u';')));
    QStringList conditions;
    for (qsizetype i = 0; i < keyFields.size(); ++i) {
        // With keys ID and LINE and values [7, 2], this builds "lvx_row.ID = :LVX_ROW_KEY_0" and
        // "lvx_row.LINE = :LVX_ROW_KEY_1", and adds 7 and 2 to the request's parameters.
        const QString param = u"LVX_ROW_KEY_%1"_s.arg(i);
        conditions.append(u"lvx_row.%1 = :%2"_s.arg(keyFields.at(i), param));
        bool ok = false;
        // The parameter type is taken from the CBOR value itself.
        const TFieldType type = TFieldValue::typeOf(keyValues.at(i));
        request.params.append({param, type, TFieldValue::fromCbor(keyValues.at(i), type, &ok)});
    }
    // The provider's statement is wrapped as a subquery, so the key condition applies to its
    // result columns whatever the inner query selects.
    const QString statement = u"select * from (%1) lvx_row where %2"_s.arg(request.statement, conditions.join(u" and "_s));
    TDbEngine engine;
    QSqlDatabase db = m_session.database(request.alias, request.connection, &engine);
    const TRecordReader::TResult result =
        TRecordReader(db, engine).read(TSqlText(statement), request.params, request.updateTable, request.keyFields, 0, -1);
    return QCborMap{{u"packet"_s, result.packet.toCbor()}, {u"ownerData"_s, context}};
}

QCborValue TOperations::nextUniqueId(const QString& alias, const QString& generator, qint64 increment)
{
    // The access check comes first; clock generators then answer without touching a database.
    TAccessGate::checkGenerator(m_session, generator);
    if (TGenerators::isClock(generator))
        return TGenerators::clockValue(generator);
    // The generators live beside their tables: in the alias's main database, or in the
    // system or scheduling database when the configuration separates them.
    QStringList seen;
    for (const QString& connection : {QString(), u"dbRidiDuva"_s, u"dbSchedule"_s}) {
        // Several connection names may resolve to one database. Comparing identities asks each
        // database only once, and the first one holding the generator serves it.
        const QString identity = m_session.config().target(alias, connection).identity();
        if (seen.contains(identity))
            continue;
        seen.append(identity);
        QSqlDatabase db = m_session.database(alias, connection, nullptr);
        if (TGenerators::exists(db, generator))
            return TGenerators::next(db, generator, increment);
    }
    throw EServerError(u"The generator \"%1\" does not exist."_s.arg(generator), EServerError::NotFound);
}

QCborValue TOperations::generateUniqueId(const QCborArray& args)
{
    const QString op = u"GenerateUniqueID"_s;
    const QString generator = textArg(args, 0, op, u"a generator name"_s, false);
    // Without a second argument the generator advances by 1; the empty alias is passed on to the
    // session unchanged.
    const qint64 increment = args.size() > 1 ? intArg(args, 1, op, u"an integer increment"_s) : 1;
    return nextUniqueId(QString(), generator.trimmed(), increment);
}

void TOperations::runStatement(const QString& alias, const QString& connection, const QString& statement)
{
    const TSqlText sql(statement);
    // Several statements in one text are refused, and even a read-only statement needs write
    // access here.
    if (sql.hasSeveralStatements())
        throw EServerError(u"ExecuteSQL runs one statement only."_s, EServerError::BadRequest);
    TAccessGate::checkWrite(m_session, sql);
    TDbEngine engine;
    QSqlDatabase db = m_session.database(alias, connection, &engine);
    // No parameters are bound.
    TRecordReader(db, engine).execute(sql, {});
}

QCborValue TOperations::executeSql(const QCborArray& args)
{
    const QString op = u"ExecuteSQL"_s;
    const QString connection = textArg(args, 0, op, u"a connection name"_s);
    const QString statement = textArg(args, 1, op, u"a statement"_s, false);
    runStatement(QString(), connection, statement);
    // Success returns null; failures are thrown.
    return QCborValue(QCborValue::Null);
}

QCborValue TOperations::getRelationId(const QCborArray& args)
{
    const QString name = textArg(args, 0, u"GetRelationID"_s, u"a relation name"_s, false);
    TAccessGate::requireLoggedOn(m_session);
    // A relation known to the provider catalogue is answered without a database. Otherwise
    // SysRelations in the dbRidiDuva database is searched by name, ignoring case.
    if (const TProviderDef* def = TProviderCatalogue::instance().find(name))
        return def->relationId;
    QSqlDatabase db = m_session.database(QString(), u"dbRidiDuva"_s, nullptr);
    QSqlQuery q(db);
    q.prepare(u"select RelationID from SysRelations where upper(RelationName) = upper(?)"_s);
    q.addBindValue(name);
    if (q.exec() && q.next())
        return q.value(0).toLongLong();
    throw EServerError(u"The relation \"%1\" is not defined."_s.arg(name), EServerError::NotFound);
}

QCborValue TOperations::executeProcedure(const QCborArray& args)
{
    const QString op = u"ExecuteProcedure"_s;
    const QString procedure = textArg(args, 0, op, u"a procedure name"_s, false);
    // The parameter lines come from argument 3 and give the alias used by the procedures below.
    const TParamLines lines = TParamLines::fromCbor(args.at(2));
    const QString alias = lines.alias();
    // Procedure names are compared case-insensitively, in this order; a name that matches none is
    // refused at the end.
    if (procedure.compare(u"GenerateUniqueID"_s, Qt::CaseInsensitive) == 0) {
        const QString generator = lines.value(u"Parameters"_s, u"GeneratorName"_s).trimmed();
        if (generator.isEmpty())
            badArgument(procedure, u"the parameter line GeneratorName"_s);
        bool ok = false;
        // A missing Increment line defaults to "1", while a line such as "2x" is refused.
        const qint64 increment = lines.value(u"Parameters"_s, u"Increment"_s, u"1"_s).trimmed().toLongLong(&ok);
        if (!ok)
            badArgument(procedure, u"an integer in the parameter line Increment"_s);
        return nextUniqueId(alias, generator, increment);
    }
    if (procedure.compare(u"ExecuteSQL"_s, Qt::CaseInsensitive) == 0) {
        const QString statement = textArg(args, 1, procedure, u"the statement as data"_s, false);
        // The statement comes as data in argument 2, and the connection comes from the
        // ConnectionName parameter line.
        runStatement(alias, lines.value(u"Parameters"_s, u"ConnectionName"_s).trimmed(), statement);
        return QCborValue(QCborValue::Null);
    }
    if (procedure.compare(u"ServerTime"_s, Qt::CaseInsensitive) == 0)
        return TDaySerial::fromDateTime(QDateTime::currentDateTime());
    if (procedure.compare(u"UserLogon"_s, Qt::CaseInsensitive) == 0) {
        TAccessGate::requireLoggedOn(m_session);
        // The user named in the context in argument 2 must be the session's user, ignoring case.
        const QString user = TRequestContext::text(TRequestContext::normalized(args.at(1)), TRequestContext::UserId);
        if (user.compare(m_session.userId(), Qt::CaseInsensitive) != 0)
            throw EServerError(u"UserLogon names another user than the one logged on."_s, EServerError::Forbidden);
        return m_session.startSession();
    }
    if (procedure.compare(u"RemoteUserActive"_s, Qt::CaseInsensitive) == 0) {
        // Only confirms that the session is logged on.
        TAccessGate::requireLoggedOn(m_session);
        return QCborValue(QCborValue::Null);
    }
    if (procedure.compare(u"VerifyUserPassword"_s, Qt::CaseInsensitive) == 0) {
        const QCborArray data = args.at(1).toArray();
        // The data must be exactly two strings; this is checked before any database is opened.
        if (!args.at(1).isArray() || data.size() != 2 || !data.at(0).isString() || !data.at(1).isString())
            badArgument(procedure, u"[UserID, Password] as data"_s);
        // The pair is checked by TSecurityProviders against the alias's dbRidiDuva database.
        QSqlDatabase db = m_session.database(alias, u"dbRidiDuva"_s, nullptr);
        return TSecurityProviders::verifyUserPassword(m_session, db, data.at(0).toString(), data.at(1).toString());
    }
    throw EServerError(u"Unknown procedure \"%1\"."_s.arg(procedure), EServerError::BadRequest);
}
