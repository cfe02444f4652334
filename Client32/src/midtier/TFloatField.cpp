/*
 * Formats floating-point values for display: null shows as empty text, a display format wins,
 * currency falls back to two grouped decimals, and everything else uses the plain value text.
 */
#include "TFloatField.h"

#include "TDisplayFormat.h"

TFloatField::TFloatField(QObject* parent, TFieldType type)
    : TField(type, parent)
{
}

QString TFloatField::DisplayTextOf(const QVariant& stored) const
{
    if (!stored.isValid())
        return {};
    if (!DisplayFormat().isEmpty())
        return TDisplayFormat::formatNumber(stored.toDouble(), DisplayFormat());
    if (DataType() == ftCurrency)
        return TDisplayFormat::formatNumber(stored.toDouble(), QStringLiteral("#,##0.00"));
    return ValueText(stored);
}
