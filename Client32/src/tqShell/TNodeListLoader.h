#pragma once

#include "FormRec.h"

#include <QList>

class TNodeListSource;
class TShellPermissions;
struct TSysNodeList;

// Turns the server's node list into the rows the user may see.
class TNodeListLoader
{
public:
    // Nothing when the application name is empty or there is no source.
    static QList<FormRec> Load(TNodeListSource* source, const TShellPermissions* permissions,
                               const QString& applicationName);
    // Administrators get every row; others rows without a code and rows whose code is granted;
    // without a PermissionCode column (or without a security service) no row is accepted.
    static QList<FormRec> Filter(const TSysNodeList& list, const TShellPermissions* permissions);
};
