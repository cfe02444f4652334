/*
 * Keeps column descriptions in insertion order; lookups scan linearly, ignore case and return the
 * first match, so a duplicate name hides later ones.
 */
#include "TFieldDefs.h"

void TFieldDefs::Add(const QString& name, TFieldType type, int size, bool required)
{
    m_defs.append(TFieldDesc{name, type, size, required ? quint32(TFieldDesc::Required) : 0u});
}

int TFieldDefs::IndexOf(const QString& name) const
{
    for (int i = 0; i < m_defs.size(); ++i) {
        if (m_defs[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const TFieldDesc* TFieldDefs::Find(const QString& name) const
{
    const int index = IndexOf(name);
    // The pointer refers into the list and goes stale once the list changes.
    return index < 0 ? nullptr : &m_defs[index];
}
