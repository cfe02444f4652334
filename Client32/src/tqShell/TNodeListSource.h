#pragma once

#include "TSysNodeList.h"

// Where the shell reads the node list from. Start-up wires a source that opens
//   kStatement with the parameter SystemGroup := applicationName
// through RequestProvider (key field "UniqueID", base name "UTILS_NODELIST", connection
// "dbRidiDuva") and returns TSysNodeList::FromPacket of all its rows.
class TNodeListSource
{
public:
    virtual ~TNodeListSource() = default;

    static constexpr const char* kStatement = "Select * from SysNodeList where SystemGroup = :SystemGroup order by NodeID";
    static constexpr const char* kProviderBaseName = "UTILS_NODELIST";
    static constexpr const char* kKeyField = "UniqueID";
    static constexpr const char* kConnectionName = "dbRidiDuva";

    virtual TSysNodeList LoadNodeList(const QString& applicationName) = 0;
};
