#pragma once

#include "TAbsenceSummary.h"
#include "TBalanceRequest.h"

#include <optional>

// A leave-calculation module that takes over the whole balance calculation while it is active.
class TLeaveCalcPlugin
{
public:
    virtual ~TLeaveCalcPlugin() = default;
    // The summary of the requested year, or none; used as it is.
    virtual std::optional<TAbsenceSummary> CalculateAbsence(const TBalanceRequest& request) = 0;
};
