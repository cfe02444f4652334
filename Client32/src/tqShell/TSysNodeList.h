#pragma once

#include <QList>
#include <QString>
#include <QVariant>

struct TDataPacket;

// One row of the server table SysNodeList.
struct TSysNodeRow
{
    QString SystemGroup;
    int NodeID = 0;
    int UniqueID = 0;
    int ParentNode = 0;
    QString NodeName;
    QString FormClass;
    int NodeImageIndex = 0;
    QString FormArguments;
    QVariant PermissionCode;  // null when the node needs no permission
};

// The node list of one application as read from the server, ordered by NodeID.
struct TSysNodeList
{
    bool HasPermissionCode = true;  // false when the result has no PermissionCode column
    QList<TSysNodeRow> Rows;

    // Reads the rows of a data packet of "select * from SysNodeList ..." (field names compare
    // case-insensitively; a missing column leaves its default).
    static TSysNodeList FromPacket(const TDataPacket& packet);
};
