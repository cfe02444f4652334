#pragma once

#include <QList>
#include <QString>

class TdmTQMB;

// The program's own permissions: "LVX_" + entry, with the name and description administrators
// see in the security forms. Registering writes every entry for an application, overwriting
// what is there, with the application as display group.
class TPermissionCatalogue
{
public:
    struct TEntry {
        QString Code;
        QString UserName;
        QString Description;
    };

    static QList<TEntry> Entries();
    // Throws when the server refuses (only security administrators may change the catalogue).
    static void Register(TdmTQMB& connection, const QString& application);
};
