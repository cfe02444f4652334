/*
 * Builds and checks the CBOR maps of requests and replies. Parsing reports the first problem in
 * *error and returns false. A reply carries either a result or an error map.
 */
#include "TMessage.h"

#include <QCborMap>

using namespace Qt::StringLiterals;

QCborValue TMessage::request(qint64 id, const TRequest& request)
{
    return QCborMap{{u"id"_s, id}, {u"op"_s, request.op}, {u"args"_s, request.args}};
}

bool TMessage::parseRequest(const QCborValue& value, qint64* id, TRequest* out, QString* error)
{
    *id = value.isMap() && value[u"id"_s].isInteger() ? value[u"id"_s].toInteger() : -1;
    if (!value.isMap() || !value[u"id"_s].isInteger()) {
        *error = u"a request must be a map with an integer \"id\""_s;
        return false;
    }
    const QCborValue op = value[u"op"_s];
    const QCborValue args = value[u"args"_s];
    if (!op.isString() || op.toString().isEmpty()) {
        *error = u"a request needs the operation name in \"op\""_s;
        return false;
    }
    // Missing or null args are accepted; toArray then gives an empty array.
    if (!args.isArray() && !args.isUndefined() && !args.isNull()) {
        *error = u"the arguments of \"%1\" must be an array"_s.arg(op.toString());
        return false;
    }
    out->op = op.toString();
    out->args = args.toArray();
    return true;
}

QCborValue TMessage::result(qint64 id, const QCborValue& result)
{
    return QCborMap{{u"id"_s, id}, {u"result"_s, result}};
}

QCborValue TMessage::error(qint64 id, const QString& message, int code)
{
    QCborMap error{{u"message"_s, message}};
    // A zero code is left out, and parseReply reads a missing code back as 0.
    if (code != 0)
        error.insert(u"code"_s, code);
    return QCborMap{{u"id"_s, id}, {u"error"_s, error}};
}

bool TMessage::parseReply(const QCborValue& value, TReply* out, QString* error)
{
    if (!value.isMap() || !value[u"id"_s].isInteger()) {
        *error = u"a reply must be a map with an integer \"id\""_s;
        return false;
    }
    out->id = value[u"id"_s].toInteger();
    const QCborValue err = value[u"error"_s];
    // An error map takes precedence over a result when both are present.
    if (err.isMap()) {
        out->ok = false;
        out->message = err[u"message"_s].toString();
        out->code = int(err[u"code"_s].toInteger());
        return true;
    }
    // contains tells an absent result apart from a null one, and a null result is still valid.
    if (!value.toMap().contains(u"result"_s)) {
        *error = u"a reply carries neither \"result\" nor \"error\""_s;
        return false;
    }
    out->ok = true;
    out->result = value[u"result"_s];
    return true;
}
