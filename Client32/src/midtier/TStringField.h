#pragma once

#include "TField.h"

// Text columns: string, fixed text and wide text.
class TStringField : public TField
{
    Q_OBJECT

public:
    explicit TStringField(QObject* parent = nullptr, TFieldType type = ftString);
};
