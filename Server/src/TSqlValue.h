#pragma once

#include "TFieldType.h"
#include "TTableDef.h"

#include <QVariant>

// Values between the database drivers and the protocol's in-memory form. SQLite keeps dates as
// day serials already; PostgreSQL has real date and time types and booleans.
class TSqlValue
{
public:
    // A value read from the driver, as the protocol carries it for a field of that type.
    static QVariant fromDb(const QVariant& value, TFieldType type);
    // A protocol value ready to bind for a column of that type on that engine.
    static QVariant toDb(const QVariant& value, TFieldType type, TDbEngine engine);
    // The field type a driver column type stands for when the schema does not know the column.
    static TFieldType typeOfMeta(int metaTypeId);
    // Equality as an optimistic check needs it: numbers and day serials compare with a tolerance
    // that absorbs float rounding through the engines, text exactly.
    static bool sameValue(const QVariant& a, const QVariant& b, TFieldType type);
};
