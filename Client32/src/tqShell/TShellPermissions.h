#pragma once

#include <QString>

// What the shell asks the security service: start-up wires the connection module's answers.
class TShellPermissions
{
public:
    virtual ~TShellPermissions() = default;

    virtual bool HasPermission(const QString& permissionCode) const = 0;
    // Administrators and holders of a SysSec_ code see every node.
    virtual bool CanAdministerUsers() const = 0;
};
