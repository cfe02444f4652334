/*
 * Maps a field type to the field class that stores and converts it, and tells which types take
 * their size from the definition.
 */
#include "TFieldFactory.h"

#include "TBlobField.h"
#include "TBooleanField.h"
#include "TDateTimeField.h"
#include "TFloatField.h"
#include "TIntegerField.h"
#include "TMemoField.h"
#include "TStringField.h"

TField* TFieldFactory::create(TFieldType type, QObject* parent)
{
    switch (type) {
    case ftString: case ftFixedChar: case ftWideString:
        return new TStringField(parent, type);
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
        return new TIntegerField(parent, type);
    case ftBoolean:
        return new TBooleanField(parent);
    case ftFloat: case ftCurrency: case ftBCD:
        return new TFloatField(parent, type);
    case ftDate: case ftTime: case ftDateTime:
        return new TDateTimeField(parent, type);
    case ftMemo: case ftFmtMemo:
        return new TMemoField(parent, type);
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary: case ftCursor:
        return new TBlobField(parent, type);
    // Structured kinds get a plain TField rather than a subclass.
    case ftADT: case ftArray: case ftReference: case ftDataSet:
        return new TField(type, parent);
    // Any type not listed returns nullptr, so callers must check the result.
    default:
        return nullptr;
    }
}

// Only the text and memo kinds return true; numeric, date and binary kinds return false.
bool TFieldFactory::takesSize(TFieldType type)
{
    return type == ftString || type == ftMemo || type == ftFmtMemo || type == ftFixedChar || type == ftWideString;
}
