#pragma once

#include <QString>

// Field-type numbers as they travel on the wire and sit in the relation metadata;
// the numbering is fixed and must never be reordered.
enum TFieldType : int {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftBytes = 12,
    ftVarBytes = 13,
    ftAutoInc = 14,
    ftBlob = 15,
    ftMemo = 16,
    ftGraphic = 17,
    ftFmtMemo = 18,
    ftParadoxOle = 19,
    ftDBaseOle = 20,
    ftTypedBinary = 21,
    ftCursor = 22,
    ftFixedChar = 23,
    ftWideString = 24,
    ftLargeint = 25,
    ftADT = 26,
    ftArray = 27,
    ftReference = 28,
    ftDataSet = 29,
};

// The in-memory representation a value of a field type takes (see TFieldValue).
enum class TValueKind { None, Text, Integer, Boolean, Float, DaySerial, Bytes };

TFieldType fieldTypeFromNumber(qint64 number);
TValueKind valueKindOf(TFieldType type);
QString fieldTypeName(TFieldType type);
TFieldType fieldTypeFromName(const QString& name);
