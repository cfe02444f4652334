#pragma once

#include "TNodeListSource.h"
#include "TShellPermissions.h"

class TDM;
class TdmTQMB;

// What the main window reads through start-up: the node list of the server (through the main
// data module's open pattern) and the logged-in user's permissions (the security service).
class TLvxShellServices : public TNodeListSource, public TShellPermissions
{
public:
    TLvxShellServices(TdmTQMB& connection, TDM& dm);

    TSysNodeList LoadNodeList(const QString& applicationName) override;
    bool HasPermission(const QString& permissionCode) const override;
    bool CanAdministerUsers() const override;

private:
    TdmTQMB* m_connection;
    TDM* m_dm;
};
