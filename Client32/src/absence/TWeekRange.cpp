/*
 * Keeps the year bounds truncated to whole days, and from them derives the clipped week for a date
 * and the Mondays of the week menu. Truncation, Mondays and week numbers all come from
 * DateFunctions.
 */
#include "TWeekRange.h"

#include "DateFunctions.h"

#include <algorithm>

using namespace Qt::StringLiterals;

TWeekRange::TWeekRange(double yearStart, double yearEnd)
    : m_yearStart(DateFunctions::WholeDay(yearStart))
    , m_yearEnd(DateFunctions::WholeDay(yearEnd))
{
}

std::optional<TWeekRange::TShownWeek> TWeekRange::SetWeek(double date) const
{
    const double day = DateFunctions::WholeDay(date);
    const double monday = DateFunctions::MondayOfWeek(day);
    const double sunday = monday + 6;
    // Example: for a year from 100 to 464, a date whose Monday is 98 gives the week 98–104, shown
    // as from 100 to 104. A week whose Sunday falls before 100 is refused.
    if (!HasDays() || m_yearStart > sunday || monday > m_yearEnd)
        return std::nullopt;
    return TShownWeek{.from = std::max(monday, m_yearStart),
                      .to = std::min(sunday, m_yearEnd),
                      .kept = day,
                      .weekNumber = DateFunctions::WeekNumber(day)};
}

QList<TWeekRange::TMenuItem> TWeekRange::MenuItems() const
{
    QList<TMenuItem> items;
    if (!HasDays())
        return items;
    // Mondays are stepped by 7 from the week of the start through the week of the end, inclusive.
    // The list is empty when the year holds no days.
    const double last = DateFunctions::MondayOfWeek(m_yearEnd);
    for (double monday = DateFunctions::MondayOfWeek(m_yearStart); monday <= last; monday += 7)
        items.append({monday, MenuCaption(DateFunctions::WeekNumber(monday))});
    return items;
}

QString TWeekRange::LabelText(int weekNumber)
{
    return QString::number(weekNumber) + u" .week"_s;
}

QString TWeekRange::MenuCaption(int weekNumber)
{
    // Week numbers below 10 get one leading blank.
    return (weekNumber < 10 ? u" "_s : QString()) + LabelText(weekNumber);
}
