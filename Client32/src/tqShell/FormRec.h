#pragma once

#include <QString>

// One accepted row of the server's node list, as the shell turns it into a tree node.
struct FormRec
{
    int ParentNode = 0;
    QString NodeName;
    QString FormClass;
    int NodeImageIndex = 0;
    QString FormArguments;
    int NodeID = 0;
};
