#pragma once

#include "TProviderDef.h"

#include <QHash>
#include <QList>

// The providers the server defines, by name (case-insensitive). Filled once at start-up,
// before any client thread runs, and only read afterwards.
class TProviderCatalogue
{
public:
    static TProviderCatalogue& instance();

    void add(TProviderDef def);
    const TProviderDef* find(const QString& name) const;
    QStringList names() const;

private:
    TProviderCatalogue() = default;
    void registerBuiltIns();

    QList<TProviderDef> m_defs;
    QHash<QString, qsizetype> m_byName;
    bool m_builtInsRegistered = false;
};
