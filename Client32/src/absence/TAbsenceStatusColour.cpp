/*
 * Maps an absence's status letter and start date to a font colour taken from the global settings.
 */
#include "TAbsenceStatusColour.h"

#include "DateFunctions.h"
#include "TGlobalSettings.h"

// "U" or "Y" starting after today gives FutureApproved; otherwise "U" gives Approved and "Y" gives
// Planned. "A", "R" and "N" ignore the date. Any other letter gives nothing, and the comparison is
// case-sensitive.
std::optional<QColor> TAbsenceStatusColour::FontColour(const QString& taken, double startDate, double today,
                                                       const TGlobalSettings& settings)
{
    // Whole days: an absence starting later today is not yet in the future.
    const bool future = DateFunctions::WholeDay(startDate) > DateFunctions::WholeDay(today);
    if (taken == u"U")
        return future ? settings.FutureApproved : settings.Approved;
    if (taken == u"Y")
        return future ? settings.FutureApproved : settings.Planned;
    if (taken == u"A")
        return settings.Awaiting;
    if (taken == u"R")
        return settings.Rejected;
    if (taken == u"N")
        return settings.NotTaken;
    return std::nullopt;
}
