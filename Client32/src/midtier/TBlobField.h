#pragma once

#include "TField.h"

// Binary columns: bytes, variable bytes, blob, graphic and the other binary kinds.
// Grids show a placeholder instead of the bytes.
class TBlobField : public TField
{
    Q_OBJECT

public:
    explicit TBlobField(QObject* parent = nullptr, TFieldType type = ftBlob);

    QString DisplayTextOf(const QVariant& stored) const override;
};
