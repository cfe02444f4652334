#pragma once

#include <QCborArray>
#include <QString>

// The 21-element request context (owner data) every dataset request carries. Only the
// elements below have a meaning; the others travel empty (null).
class TRequestContext
{
public:
    enum Index {
        BaseName = 0,
        Statement = 1,
        Connection = 2,
        KeyFields = 3,
        FetchState = 4,
        Params = 5,
        UserId = 6,
        ComputerName = 7,
        Blank = 8,
        SessionId = 9,
        Version = 10,
        SystemName = 11,
        ParamLines = 13,
        Alias = 17,
        Size = 21
    };

    static QCborArray create();
    // Any value as a context of exactly Size elements (missing elements null, extra ones dropped).
    static QCborArray normalized(const QCborValue& value);
    static QString text(const QCborArray& context, Index index);
};
