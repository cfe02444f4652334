#pragma once

#include "ELvxError.h"

// The server's database lacks the version row: the user has been warned, and start-up ends the
// application without offering the connection settings.
class EVersionConflict : public ELvxError
{
public:
    using ELvxError::ELvxError;
};
