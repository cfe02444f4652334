#pragma once

#include <QCborArray>
#include <QCborValue>
#include <QString>

// One operation to send: the link gives it its id.
struct TRequest {
    QString op;
    QCborArray args;
};

struct TReply {
    qint64 id = -1;
    bool ok = false;
    QCborValue result;
    QString message; // when !ok
    int code = 0;    // when !ok
};

// Request and reply maps: {id, op, args}, {id, result} or {id, error: {message, code}}.
class TMessage
{
public:
    static QCborValue request(qint64 id, const TRequest& request);
    static bool parseRequest(const QCborValue& value, qint64* id, TRequest* out, QString* error);

    static QCborValue result(qint64 id, const QCborValue& result);
    static QCborValue error(qint64 id, const QString& message, int code = 0);
    static bool parseReply(const QCborValue& value, TReply* out, QString* error);
};
