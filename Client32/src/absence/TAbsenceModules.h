#pragma once

class TDM;

// Registers the absence module forms by class name, so that nodes can name them.
class TAbsenceModules
{
public:
    // The forms work on this data module until Unregister.
    static void Register(TDM* dm);
    static void Unregister();
};
