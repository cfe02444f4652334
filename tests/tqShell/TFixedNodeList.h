#pragma once

#include "TNodeListSource.h"
#include "TShellPermissions.h"

#include <QSet>

// A node list held in memory, counting how often it is read.
class TFixedNodeList : public TNodeListSource
{
public:
    TSysNodeList List;
    QStringList AskedFor;

    TSysNodeList LoadNodeList(const QString& applicationName) override
    {
        AskedFor << applicationName;
        return List;
    }

    // Appends a row whose NodeID and UniqueID are the same.
    void Add(int id, const QString& name, const QString& formClass = QString(), const QVariant& permission = {},
             int parent = 0, const QString& arguments = QString())
    {
        List.Rows << TSysNodeRow{QStringLiteral("LVX"), id, id, parent, name, formClass, id - 1, arguments, permission};
    }
};

// Granted permission codes and the administrator switch.
class TFixedPermissions : public TShellPermissions
{
public:
    QSet<QString> Granted;
    bool Administrator = false;

    bool HasPermission(const QString& code) const override { return Granted.contains(code); }
    bool CanAdministerUsers() const override { return Administrator; }
};
