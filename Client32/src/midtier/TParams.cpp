/*
 * Keeps a dataset's parameters in a list, finds them by name, and converts them to and from the
 * wire list of name, type and value descriptors.
 */
#include "TParams.h"

#include "EDatabaseError.h"

TParam* TParams::FindParam(const QString& name)
{
    // The search is linear and ignores case, so "Id" finds a parameter named "ID". When names
    // repeat, the first match wins.
    for (TParam& param : m_params) {
        if (param.Name().compare(name, Qt::CaseInsensitive) == 0)
            return &param;
    }
    return nullptr;
}

TParam& TParams::ParamByName(const QString& name)
{
    if (TParam* param = FindParam(name))
        return *param;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

const TParam& TParams::ParamByName(const QString& name) const
{
    // Reuses the non-const lookup, including its throw for an unknown name.
    return const_cast<TParams*>(this)->ParamByName(name);
}

TParam& TParams::CreateParam(TFieldType type, const QString& name)
{
    m_params.append(TParam(name, type));
    return m_params.last();
}

TParamList TParams::toList() const
{
    TParamList list;
    list.reserve(m_params.size());
    for (const TParam& param : m_params)
        list.append(TParamDesc{param.Name(), param.DataType(), param.Value()});
    return list;
}

void TParams::assign(const TParamList& list)
{
    // Replaces all parameters. A value that setValue refuses leaves its parameter null but keeps
    // the name and type.
    m_params.clear();
    for (const TParamDesc& desc : list) {
        TParam param(desc.name, desc.type);
        try {
            param.setValue(desc.value);
        } catch (const EDatabaseError&) {
            param.Clear();
        }
        m_params.append(param);
    }
}
