/*
 * Displays memo contents as their value text, overriding the inherited display.
 */
#include "TMemoField.h"

TMemoField::TMemoField(QObject* parent, TFieldType type)
    : TBlobField(parent, type)
{
}

QString TMemoField::DisplayTextOf(const QVariant& stored) const
{
    return ValueText(stored);
}
