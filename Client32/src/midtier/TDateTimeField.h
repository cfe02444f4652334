#pragma once

#include "TField.h"

// Date, time and date-time columns, stored as day serials. DisplayFormat uses the settings
// notation ("dd/mm/yy", "hh:nn").
class TDateTimeField : public TField
{
    Q_OBJECT

public:
    explicit TDateTimeField(QObject* parent = nullptr, TFieldType type = ftDateTime);

    QString DisplayTextOf(const QVariant& stored) const override;
};
