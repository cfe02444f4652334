/*
 * Registers TLVX_frmRecord_Absence with TtqFormRegistry under its class name, and Unregister
 * removes it again.
 */
#include "TAbsenceModules.h"

#include "TLVX_frmRecord_Absence.h"
#include "TtqFormRegistry.h"

using namespace Qt::StringLiterals;

namespace {
const QString kRecordAbsence = u"TLVX_frmRecord_Absence"_s;
}

void TAbsenceModules::Register(TDM* dm)
{
    // Each factory call builds a new form on the captured dm pointer.
    TtqFormRegistry::Register(kRecordAbsence, [dm] { return std::make_unique<TLVX_frmRecord_Absence>(dm); });
}

void TAbsenceModules::Unregister()
{
    TtqFormRegistry::Unregister(kRecordAbsence);
}
