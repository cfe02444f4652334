#pragma once

#include "TPacket.h"

#include <QList>
#include <QString>

// The stored columns of a dataset: what a data packet describes, or what CreateDataSet builds.
// Names compare case-insensitively.
class TFieldDefs
{
public:
    void Add(const QString& name, TFieldType type, int size = 0, bool required = false);
    void Add(const TFieldDesc& desc) { m_defs.append(desc); }
    void Clear() { m_defs.clear(); }
    int Count() const { return int(m_defs.size()); }
    const TFieldDesc& operator[](int index) const { return m_defs[index]; }
    int IndexOf(const QString& name) const;
    const TFieldDesc* Find(const QString& name) const;
    const QList<TFieldDesc>& descs() const { return m_defs; }
    void setDescs(const QList<TFieldDesc>& defs) { m_defs = defs; }

private:
    QList<TFieldDesc> m_defs;
};
