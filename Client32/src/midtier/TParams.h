#pragma once

#include "TPacket.h"
#include "TParam.h"

#include <QList>

// The parameters of a dataset, in statement order; names compare case-insensitively.
// References returned by ParamByName stay valid until parameters are added or cleared.
class TParams
{
public:
    int Count() const { return int(m_params.size()); }
    bool IsEmpty() const { return m_params.isEmpty(); }
    TParam& operator[](int index) { return m_params[index]; }
    const TParam& operator[](int index) const { return m_params[index]; }
    TParam& ParamByName(const QString& name);
    const TParam& ParamByName(const QString& name) const;
    TParam* FindParam(const QString& name);
    TParam& CreateParam(TFieldType type, const QString& name);
    void Clear() { m_params.clear(); }

    // The wire form: names, types and values in order.
    TParamList toList() const;
    void assign(const TParamList& list);

private:
    QList<TParam> m_params;
};
