#pragma once

#include "ELvxError.h"

// A failure of the dataset layer (unknown field, wrong state, invalid value, missing provider).
class EDatabaseError : public ELvxError
{
public:
    using ELvxError::ELvxError;
};
