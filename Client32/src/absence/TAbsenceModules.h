#pragma once

class TDM;

// Registers the absence module forms by class name, so that nodes can name them.
class TAbsenceModules
{
public:
    static void Register(TDM* dm);
};
