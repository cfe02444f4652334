/*
 * Keeps the server-defined providers in one process-wide list with a case-insensitive name index,
 * filled with the built-in security and relation providers the first time instance() is called.
 */
#include "TProviderCatalogue.h"

#include "TRelationCatalogue.h"
#include "TSecurityProviders.h"

TProviderCatalogue& TProviderCatalogue::instance()
{
    static TProviderCatalogue catalogue;
    if (!catalogue.m_builtInsRegistered)
        catalogue.registerBuiltIns();
    return catalogue;
}

void TProviderCatalogue::registerBuiltIns()
{
    // Set before registering, so a registrar that calls instance() again does not register
    // everything a second time.
    m_builtInsRegistered = true;
    TSecurityProviders::registerIn(*this);
    TRelationCatalogue::registerIn(*this);
}

void TProviderCatalogue::add(TProviderDef def)
{
    // An unset id becomes one more than the count held so far: with two definitions held, id 0
    // becomes 3, even when the name then replaces an earlier entry.
    if (def.relationId == 0)
        def.relationId = int(m_defs.size()) + 1;
    const QString key = def.name.toUpper();
    const auto it = m_byName.constFind(key);
    // A name already present in any case is replaced in place and keeps its index, so names()
    // keeps its first order.
    if (it != m_byName.constEnd()) {
        m_defs[*it] = std::move(def);
        return;
    }
    m_byName.insert(key, m_defs.size());
    m_defs.append(std::move(def));
}

const TProviderDef* TProviderCatalogue::find(const QString& name) const
{
    const auto it = m_byName.constFind(name.toUpper());
    return it == m_byName.constEnd() ? nullptr : &m_defs.at(*it);
}

QStringList TProviderCatalogue::names() const
{
    QStringList out;
    for (const TProviderDef& d : m_defs)
        out.append(d.name);
    return out;
}
