#pragma once

#include "TTableDef.h"

#include <QString>

// Where one connection name of one alias keeps its tables: a SQLite file or a PostgreSQL database.
struct TDbTarget {
    TDbEngine engine = TDbEngine::SQLite;
    QString path;             // SQLite file
    QString connectionString; // PostgreSQL: "host=..;port=..;dbname=..;user=..;password=.."

    QString identity() const
    {
        return engine == TDbEngine::SQLite ? QStringLiteral("sqlite:") + path : QStringLiteral("pg:") + connectionString;
    }
    bool isValid() const { return engine == TDbEngine::SQLite ? !path.isEmpty() : !connectionString.isEmpty(); }
};
