#pragma once

#include <QColor>
#include <QString>

#include <optional>

struct TGlobalSettings;

// The font colour of an absence row, chosen from its status letter and start date against the
// refresh date: the status colours of the [Colours] settings. Nothing for an unknown status, so
// the row keeps the view's own colour.
class TAbsenceStatusColour
{
public:
    static std::optional<QColor> FontColour(const QString& taken, double startDate, double today,
                                            const TGlobalSettings& settings);
};
