/*
 * Holds the scheduling module's connection names, time window, slot length and grid colours; the
 * constructor fills the names from the settings file, and ResetTimes and ComputeSlots keep the
 * slot figures.
 */
#include "TtqScheduler.h"

#include "TMemIniFile.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

TtqScheduler::TtqScheduler(const QString& programFolder, QObject* parent)
    : QObject(parent)
    , DefaultStartTime(0, 0)
    , DefaultEndTime(0, 0)
    , DefaultEmptyGridColor(0xFF, 0xFF, 0xD7)
    , DefaultGridColor(0, 0, 0xFF)
    , DefaultGridFontColor(0xFF, 0xFF, 0)
{
    setObjectName(u"tqScheduler"_s);
    const TMemIniFile ini(programFolder + u"tqLVX.ini"_s);
    ConnectionName = ini.ReadString(u"tqSchedule_Data"_s, u"ConnectionName"_s, u"dbSchedule"_s);
    SystemName = ini.ReadString(u"tqSchedule_Data"_s, u"Context"_s, u"Schedule"_s);
    ImportConnectionName = ConnectionName;
    ImportResourcesSQL = u"select resources.*, resources.resourcename as Description, resources.resourceID as ID "
                         u"from Resources order by resources.resourcename"_s;
}

void TtqScheduler::ResetTimes()
{
    DefaultStartTime = QTime(0, 0);
    DefaultEndTime = QTime(0, 0);
    DefaultTimePerSlot = 0;
    TotalMinutes = 0;
    SlotCount = 0;
}

void TtqScheduler::ComputeSlots()
{
    // Example: 08:00 to 17:30 is 34200 seconds, so 570 minutes; with 30-minute slots SlotCount is
    // 19. QTime::secsTo does not wrap past midnight, so an end before the start gives negative
    // minutes.
    TotalMinutes = static_cast<int>(std::lround(DefaultStartTime.secsTo(DefaultEndTime) / 60.0));
    // A slot length of 0, as ResetTimes leaves it, counts as 1 minute instead of dividing by zero.
    SlotCount = TotalMinutes / std::max(DefaultTimePerSlot, 1);
}
