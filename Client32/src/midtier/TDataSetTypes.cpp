/*
 * Maps field kinds to and from the names relation metadata stores, through one table whose
 * positions equal the TFieldKind values, so the table must keep the enum's order.
 */
#include "TDataSetTypes.h"

#include <array>

namespace {
constexpr std::array<const char*, 5> kKindNames = {
    "fkData", "fkCalculated", "fkLookup", "fkInternalCalc", "fkAggregate"};
}

bool fieldKindFromName(const QString& name, TFieldKind* kind)
{
    const QString trimmed = name.trimmed();
    for (size_t i = 0; i < kKindNames.size(); ++i) {
        if (trimmed.compare(QLatin1String(kKindNames[i]), Qt::CaseInsensitive) == 0) {
            *kind = TFieldKind(i);
            return true;
        }
    }
    return false;
}

QString fieldKindName(TFieldKind kind)
{
    return QLatin1String(kKindNames[size_t(kind)]);
}
