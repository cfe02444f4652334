/*
 * Talks to the server's provider calls over a TServerLink, holding a request context array that
 * each call carries. The constructor fills the context and gets a provider name from
 * RequestProvider. Later calls send that name with a copy of the context plus the parameters
 * stored by setParam. fetch keeps the fetch state the server returns so the next fetch continues
 * from there, and close clears that state.
 */
#include "TRemoteProvider.h"

#include "ERemoteError.h"
#include "TParamLines.h"
#include "TRequestContext.h"
#include "TServerLink.h"

#include <QCborMap>

using namespace Qt::StringLiterals;

TRemoteProvider::TRemoteProvider(TServerLink& link, const QString& baseName, const QString& statement,
                                 const QString& connection, const QString& keyFields, bool useKeyFieldsOnUpdate)
    : m_link(link)
    , m_context(TRequestContext::create())
{
    // Alias lines come from TParamLines. With useKeyFieldsOnUpdate, a blank line and a [General]
    // section setting UseKeyFieldsOnUpdate=1 are appended.
    QStringList lines = TParamLines::aliasLines(QString());
    if (useKeyFieldsOnUpdate)
        lines += {QString(), u"[General]"_s, u"UseKeyFieldsOnUpdate=1"_s};
    QCborArray lineArray;
    for (const QString& line : lines)
        lineArray.append(line);
    m_context[TRequestContext::BaseName] = baseName;
    m_context[TRequestContext::Statement] = statement;
    m_context[TRequestContext::Connection] = connection;
    // Empty key fields leave that slot unset rather than sending an empty string.
    if (!keyFields.isEmpty())
        m_context[TRequestContext::KeyFields] = keyFields;
    m_context[TRequestContext::Version] = 2;
    m_context[TRequestContext::ParamLines] = lineArray;
    m_provider = m_link.call(u"RequestProvider"_s, {baseName, statement, connection, lineArray, m_context}).toString();
}

TParamList TRemoteProvider::params()
{
    const QCborValue reply = m_link.call(u"AS_GetParams"_s, {m_provider, m_context});
    TParamList params;
    QString error;
    if (!TParamPacking::fromCbor(reply[u"params"_s], &params, &error))
        throw ERemoteError(error);
    return params;
}

void TRemoteProvider::setParam(const QString& name, const QVariant& value, TFieldType type)
{
    // Names match case-insensitively, so setting "id" after "ID" replaces the entry and takes the
    // new spelling and type.
    for (TParamDesc& p : m_params) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p = {name, type, value};
            return;
        }
    }
    m_params.append({name, type, value});
}

// Works on a copy so m_context never holds the parameters; each call packs the current list
// afresh.
QCborArray TRemoteProvider::withParams() const
{
    QCborArray context = m_context;
    context[TRequestContext::Params] = TParamPacking::toCbor(m_params);
    return context;
}

TDataPacket TRemoteProvider::fetch(int count, bool* eof)
{
    const QCborValue reply = m_link.call(u"AS_GetRecords"_s, {m_provider, count, withParams()});
    // Only the fetch-state element of the returned ownerData is kept; the rest of m_context stays
    // as the constructor set it.
    m_context[TRequestContext::FetchState] = reply[u"ownerData"_s].toArray().at(TRequestContext::FetchState);
    if (eof)
        *eof = reply[u"eof"_s].toBool();
    TDataPacket packet;
    QString error;
    if (!TDataPacket::fromCbor(reply[u"packet"_s], &packet, &error))
        throw ERemoteError(error);
    return packet;
}

// Setting Null instead of removing the element keeps the array's length and element positions.
void TRemoteProvider::close()
{
    m_context[TRequestContext::FetchState] = QCborValue(QCborValue::Null);
}

TApplyResult TRemoteProvider::apply(const TDeltaPacket& delta, int maxErrors)
{
    const QCborValue reply = m_link.call(u"AS_ApplyUpdates"_s, {m_provider, delta.toCbor(), maxErrors, withParams()});
    TApplyResult result;
    QString error;
    if (!TApplyResult::fromCbor(reply[u"result"_s], &result, &error))
        throw ERemoteError(error);
    return result;
}

void TRemoteProvider::execute()
{
    m_link.call(u"AS_Execute"_s, {m_provider, withParams()});
}
