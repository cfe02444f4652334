/*
 * Shows a stored day serial through TDateText with this field's data type and display format; a
 * null value shows empty.
 */
#include "TDateTimeField.h"

#include "TDateText.h"

TDateTimeField::TDateTimeField(QObject* parent, TFieldType type)
    : TField(type, parent)
{
}

QString TDateTimeField::DisplayTextOf(const QVariant& stored) const
{
    if (!stored.isValid())
        return {};
    return TDateText::format(stored.toDouble(), DataType(), DisplayFormat());
}
