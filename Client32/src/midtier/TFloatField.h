#pragma once

#include "TField.h"

// Floating-point columns: float, currency and BCD. Currency shows two decimals unless a
// display format says otherwise.
class TFloatField : public TField
{
    Q_OBJECT

public:
    explicit TFloatField(QObject* parent = nullptr, TFieldType type = ftFloat);

    QString DisplayTextOf(const QVariant& stored) const override;
};
