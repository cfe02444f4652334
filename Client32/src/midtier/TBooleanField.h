#pragma once

#include "TField.h"

// True/false columns. DisplayValues ("Yes;No") names the two states in text, both for
// display and for text typed in.
class TBooleanField : public TField
{
    Q_OBJECT

public:
    explicit TBooleanField(QObject* parent = nullptr);

    const QString& DisplayValues() const { return m_displayValues; }
    void setDisplayValues(const QString& values) { m_displayValues = values; }

    QVariant ConvertValue(const QVariant& value) const override;
    QString ValueText(const QVariant& stored) const override;

private:
    QString stateText(bool state) const;

    QString m_displayValues;
};
