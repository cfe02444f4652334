#pragma once

// Where tqmbsrv --register records its command line in the per-user native settings store
// (QSettings(QSettings::NativeFormat, QSettings::UserScope, Organisation, Application), key Key).
// The client reads it to find the server folder and its alias file tqmbsrv.ini. The value is the
// command line as a shell would show it: a path with blanks is quoted, arguments may follow.
namespace ServerRegistration {
inline constexpr char Organisation[] = "Velmo Software";
inline constexpr char Application[] = "tqmbsrv";
inline constexpr char Key[] = "tqmbsrv.tqRididuvaPooler/LocalServer32";
} // namespace ServerRegistration
