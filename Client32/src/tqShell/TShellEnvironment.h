#pragma once

#include <QString>

class TNodeListSource;
class TShellPermissions;
class TdmAllImages;

// What start-up hands the main window: the services it reads nodes and permissions from, the
// shared images and the session's full name. Nothing here is owned by the main window.
struct TShellEnvironment
{
    TShellPermissions* Permissions = nullptr;  // none: only an empty tree
    TNodeListSource* NodeList = nullptr;       // none: no nodes
    TdmAllImages* Images = nullptr;            // none: no images
    QString UserFullName;                      // shown right of the context header
};
