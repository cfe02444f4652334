#pragma once

#include "TField.h"

// Whole-number columns: small integer, integer, word, auto-increment and large integer.
// Values outside the range of the column's type are refused.
class TIntegerField : public TField
{
    Q_OBJECT

public:
    explicit TIntegerField(QObject* parent = nullptr, TFieldType type = ftInteger);

    QVariant ConvertValue(const QVariant& value) const override;
    QString DisplayTextOf(const QVariant& stored) const override;

    qint64 MinValue() const;
    qint64 MaxValue() const;
};
