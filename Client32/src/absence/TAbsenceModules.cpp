#include "TAbsenceModules.h"

#include "TLVX_frmRecord_Absence.h"
#include "TtqFormRegistry.h"

using namespace Qt::StringLiterals;

void TAbsenceModules::Register(TDM* dm)
{
    TtqFormRegistry::Register(u"TLVX_frmRecord_Absence"_s,
                              [dm] { return std::make_unique<TLVX_frmRecord_Absence>(dm); });
}
