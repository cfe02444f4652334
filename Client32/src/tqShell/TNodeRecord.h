#pragma once

#include <QString>

// A node handed to the shell services' AddNode and NodeExists.
struct TNodeRecord
{
    int ParentNode = 0;
    QString FormClass;
    int ImageIndex = 0;
    QString Keyfield;  // NodeName when empty
    QString NodeName;
    QString FormArguments;
    int UniqueID = -1;  // -1: the shell assigns one
};
