#pragma once

#include <QString>

// How one data operation of the main data module opens its dataset through the application
// server: the statement (or a relation the server defines), the provider base name, the key
// fields and the options of the provider, and how many rows to fetch.
struct TOpenDef
{
    QString operation{};         // the operation's name, written to the debug log between blanks
    QString statement{};         // empty: the server-defined relation named by baseName
    QString baseName{};          // empty: the dataset's own name
    QString keyFields{};         // ";"-separated; empty: none
    int packetRecords = -1;     // -1 all rows, 1 one row, 0 the structure only
    bool fixedName = false;     // the base name goes to the server without the unique suffix
    bool keyedUpdates = false;  // changes are applied by the key fields (UseKeyFieldsOnUpdate)
    QString connection{};        // empty: the organisation's database connection of the settings
};
