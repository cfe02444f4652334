/*
 * Maps field-type numbers to their names and to the value kinds that TFieldValue converts with.
 * kNames is indexed by the enum number, so its order must match TFieldType.
 */
#include "TFieldType.h"

#include <array>

namespace {
constexpr std::array<const char*, 30> kNames = {
    "ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean", "ftFloat", "ftCurrency",
    "ftBCD", "ftDate", "ftTime", "ftDateTime", "ftBytes", "ftVarBytes", "ftAutoInc", "ftBlob", "ftMemo",
    "ftGraphic", "ftFmtMemo", "ftParadoxOle", "ftDBaseOle", "ftTypedBinary", "ftCursor", "ftFixedChar",
    "ftWideString", "ftLargeint", "ftADT", "ftArray", "ftReference", "ftDataSet"};
}

TFieldType fieldTypeFromNumber(qint64 number)
{
    // Numbers outside 0..29, such as -1 or 30, give ftUnknown instead of failing.
    if (number < 0 || number >= qint64(kNames.size()))
        return ftUnknown;
    return TFieldType(number);
}

TValueKind valueKindOf(TFieldType type)
{
    switch (type) {
    case ftString: case ftMemo: case ftFmtMemo: case ftFixedChar: case ftWideString:
        return TValueKind::Text;
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
        return TValueKind::Integer;
    case ftBoolean:
        return TValueKind::Boolean;
    case ftFloat: case ftCurrency: case ftBCD:
        return TValueKind::Float;
    case ftDate: case ftTime: case ftDateTime:
        return TValueKind::DaySerial;
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftTypedBinary:
        return TValueKind::Bytes;
    default:
        return TValueKind::None;
    }
}

QString fieldTypeName(TFieldType type)
{
    // Passing through fieldTypeFromNumber keeps an out-of-range enum value from indexing past the
    // table.
    return QLatin1String(kNames[fieldTypeFromNumber(type)]);
}

TFieldType fieldTypeFromName(const QString& name)
{
    // Linear search, case-insensitive: "FTINTEGER" gives ftInteger (3), and an unmatched name
    // gives ftUnknown.
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (name.compare(QLatin1String(kNames[i]), Qt::CaseInsensitive) == 0)
            return TFieldType(i);
    }
    return ftUnknown;
}
