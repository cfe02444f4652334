/*
 * Fetches the node list for an application from a TNodeListSource and keeps the rows the user may
 * open, converted to FormRec.
 */
#include "TNodeListLoader.h"

#include "TNodeListSource.h"
#include "TShellPermissions.h"

namespace {

FormRec ToFormRec(const TSysNodeRow& row)
{
    return FormRec{row.ParentNode, row.NodeName, row.FormClass, row.NodeImageIndex, row.FormArguments, row.NodeID};
}

bool Accepted(const TSysNodeRow& row, const TShellPermissions& permissions)
{
    // A row whose PermissionCode is null needs no permission; otherwise the code must be granted.
    const QString code = row.PermissionCode.toString();
    return row.PermissionCode.isNull() || permissions.HasPermission(code);
}

} // namespace

QList<FormRec> TNodeListLoader::Load(TNodeListSource* source, const TShellPermissions* permissions,
                                     const QString& applicationName)
{
    if (applicationName.isEmpty() || !source)
        return {};
    return Filter(source->LoadNodeList(applicationName), permissions);
}

QList<FormRec> TNodeListLoader::Filter(const TSysNodeList& list, const TShellPermissions* permissions)
{
    QList<FormRec> result;
    // User administrators bypass the permission check entirely, even when the list has no
    // PermissionCode column.
    const bool all = permissions && permissions->CanAdministerUsers();
    for (const TSysNodeRow& row : list.Rows) {
        // For everyone else, a missing code column or missing permissions object rejects every
        // row.
        if (all || (list.HasPermissionCode && permissions && Accepted(row, *permissions)))
            result << ToFormRec(row);
    }
    return result;
}
