#pragma once

#include "TFieldType.h"

#include <QCborValue>
#include <QVariant>

// Converts values between their in-memory form (a QVariant of the kind the field type prescribes)
// and CBOR. Null is an invalid QVariant in memory and CBOR null on the wire.
class TFieldValue
{
public:
    static QCborValue toCbor(const QVariant& value, TFieldType type);
    // Accepts what a well-behaved peer sends for the type and converts lossless alternatives
    // (an integer for a float, a float holding a whole number for an integer); anything else fails.
    static QVariant fromCbor(const QCborValue& value, TFieldType type, bool* ok);
    // Brings any QVariant into the representation of the type; false when it cannot.
    static QVariant normalize(const QVariant& value, TFieldType type, bool* ok);
    // A field type for a CBOR value met without a declared type (parameters the peer left untyped).
    static TFieldType typeOf(const QCborValue& value);
};
