#pragma once

#include "TWeekRange.h"

#include <QFrame>

#include <functional>

class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;

// The week selector: the week label ("<n> .week", right-click for the week menu), the two date
// fields of the shown range and the buttons "Previous Week", "Next Week" and "Change Week".
// It asks for the active leave year each time it sets a week, so a change of year is followed
// at once; confirming hands the shown range to whoever listens to weekConfirmed.
class TWeekSelector : public QFrame
{
    Q_OBJECT

public:
    // The active leave year as (start, end) day serials.
    using TYearSource = std::function<std::pair<double, double>()>;

    explicit TWeekSelector(TYearSource year, QWidget* parent = nullptr);

    // Shows the week holding the date; false (and nothing changed) when it misses the active year.
    bool SetWeek(double date);
    void RebuildWeekMenu();
    // Sets the week of the kept date -7 / +7, then confirms.
    void PreviousWeek();
    void NextWeek();
    // Emits weekConfirmed with the shown range.
    void ChangeWeek();

    double KeptDate() const { return m_kept; }
    double ShownFrom() const;
    double ShownTo() const;
    // Shows a range as it is, without the year check: the state before any week was set.
    void Preset(double from, double to);
    QMenu* WeekMenu() const { return m_weekMenu; }

signals:
    void weekConfirmed(double from, double to);

private:
    void BuildControls();
    TWeekRange CurrentYear() const;
    void StepWeek(int days);
    void ShowWeek(double kept, int weekNumber, double from, double to);

    TYearSource m_year;
    double m_kept = 0;
    QLabel* m_weekLabel;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QMenu* m_weekMenu;
};
