/*
 * Maps boolean values to and from the two texts in DisplayValues, and uses True and False when it
 * is empty.
 */
#include "TBooleanField.h"

TBooleanField::TBooleanField(QObject* parent)
    : TField(ftBoolean, parent)
{
}

QString TBooleanField::stateText(bool state) const
{
    const QStringList parts = m_displayValues.split(u';');
    if (m_displayValues.isEmpty())
        return state ? QStringLiteral("True") : QStringLiteral("False");
    // With "Yes" and no semicolon, the false text is empty; parts after the second are ignored.
    return state ? parts.value(0) : parts.value(1);
}

QVariant TBooleanField::ConvertValue(const QVariant& value) const
{
    // Typed text is trimmed and matched without regard to case. Empty text, text that names
    // neither state, and values that are not text all go to the general conversion.
    if (value.typeId() == QMetaType::QString && !m_displayValues.isEmpty()) {
        const QString text = value.toString().trimmed();
        if (!text.isEmpty() && text.compare(stateText(true), Qt::CaseInsensitive) == 0)
            return true;
        if (!text.isEmpty() && text.compare(stateText(false), Qt::CaseInsensitive) == 0)
            return false;
    }
    return TField::ConvertValue(value);
}

QString TBooleanField::ValueText(const QVariant& stored) const
{
    return stored.isValid() ? stateText(stored.toBool()) : QString();
}
