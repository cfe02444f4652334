#pragma once

#include "TFieldType.h"

class QObject;
class TField;

// Creates the field class that serves a field type: text for 1, 23 and 24, integers for 2, 3, 4,
// 14 and 25, boolean, floats for 6 to 8, dates for 9 to 11, binary kinds, memo for 16 and 18,
// a plain field for 26 to 29. Any other number creates no field (nullptr).
class TFieldFactory
{
public:
    static TField* create(TFieldType type, QObject* parent = nullptr);
    // Text, memo and fixed-text kinds take their size from the definition; the others ignore it.
    static bool takesSize(TFieldType type);
};
