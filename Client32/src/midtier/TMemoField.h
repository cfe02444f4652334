#pragma once

#include "TBlobField.h"

// Long text columns (memo and formatted memo); the value is text.
class TMemoField : public TBlobField
{
    Q_OBJECT

public:
    explicit TMemoField(QObject* parent = nullptr, TFieldType type = ftMemo);

    QString DisplayTextOf(const QVariant& stored) const override;
};
