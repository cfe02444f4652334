#pragma once

#include "TTableDef.h"

#include <QSqlDatabase>
#include <QString>

// Key generators kept in the table GENERATORS (NAME, VALUE), one row per generator. One
// statement increments and returns the value, so concurrent clients never get the same one.
class TGenerators
{
public:
    static constexpr const char* kServerDate = "GetServerDate";
    static constexpr const char* kServerTime = "GetServerTime";

    // True when the database holds the generator.
    static bool exists(const QSqlDatabase& db, const QString& name);
    // The new value after adding increment (0 reads the current value). Throws EServerError.
    static qint64 next(const QSqlDatabase& db, const QString& name, qint64 increment);
    // The pseudo generators of the server clock: today as a day serial, the time of day as its fraction.
    static bool isClock(const QString& name);
    static double clockValue(const QString& name);
};
