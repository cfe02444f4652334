#pragma once

#include <QString>

// The per-user "registry" (the native QSettings store) and the text-file append helper.
// A registry key is "Organisation/Application[/group...]", e.g. "Velmo Software/lvx Ver 1/shellSideBar".
namespace GeneralUtils {

// "Velmo Software/" + "<executable name without extension> Ver 1".
QString ProgramRegistryKey();
// ProgramRegistryKey() + "/shellSideBar".
QString SideBarRegistryKey();
// A string value under the key; empty when the key or the value is missing.
QString ReadRegistryValue(const QString& key, const QString& name);
// Writes a string value; when the store cannot be written shows "Error in Registry Key",
// writes nothing and returns false.
bool WriteRegistryValue(const QString& key, const QString& name, const QString& value);

// The time stamp "dd\mm\yy hh:mm:ss:zzz" that prefixes appended lines.
QString TimeStamp();
// Appends one line (optionally time-stamped) to a file, making it writable first. On failure records
// the problem in "tqExceptEXTRA.log" in the current folder and returns false.
bool SaveStringToFile(const QString& fileName, const QString& text, bool withTimeStamp);

} // namespace GeneralUtils
