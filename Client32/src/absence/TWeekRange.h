#pragma once

#include <QList>
#include <QString>

#include <optional>

// The week arithmetic of the week selector over one leave year (day serials, whole days).
// Weeks run Monday to Sunday; a shown week is clipped to the year, and a week that lies wholly
// outside the year is refused, so the selector never leaves the active year.
class TWeekRange
{
public:
    // A week as the selector shows it.
    struct TShownWeek
    {
        double from = 0;    // the later of the week's Monday and the year start
        double to = 0;      // the earlier of the week's Sunday and the year end
        double kept = 0;    // the whole day the week was chosen by; previous/next step from it
        int weekNumber = 0; // ISO 8601
    };

    // One item of the week menu: the Monday it stands for and its caption.
    struct TMenuItem
    {
        double monday = 0;
        QString caption;
    };

    TWeekRange(double yearStart, double yearEnd);

    // The week holding the date, clipped to the year; nothing when the week misses the year.
    std::optional<TShownWeek> SetWeek(double date) const;
    // One item per week from the week of the year start to the week of the year end.
    QList<TMenuItem> MenuItems() const;

    // "9 .week": the text of the week label.
    static QString LabelText(int weekNumber);
    // " 9 .week", "10 .week": menu captions line up by one leading blank below week 10.
    static QString MenuCaption(int weekNumber);

private:
    // A year whose end precedes its start (no active year yet) holds no week.
    bool HasDays() const { return m_yearEnd >= m_yearStart; }

    double m_yearStart;
    double m_yearEnd;
};
