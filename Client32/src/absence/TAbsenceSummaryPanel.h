#pragma once

#include <QList>
#include <QWidget>

class QGridLayout;
class QLabel;
struct TAbsenceSummary;

// The leave summary of one employee and leave year: entitlement, carry forward, taken, planned,
// remaining and sick leave, and the year box with the year's dates and cache state. One class
// serves the days page and the hours page ("HH:MM" values); the captions and label names follow
// the page ("Days Remaining" in lblDaysRemaining, "Hours Remaining" in lblHoursRemaining).
class TAbsenceSummaryPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TAbsenceSummaryPanel(bool hours, QWidget* parent = nullptr);

    bool Hours() const { return m_hours; }
    // dayFormat is the day-number mask ("###,##0.##"); dateFormat the date mask of the year box,
    // empty for the application's short date format.
    void ShowSummary(const TAbsenceSummary& summary, const QString& dayFormat,
                     const QString& dateFormat = QString());
    // The option text of the year box: "none", "[cached]", with " [closed CF]" for a closed year.
    static QString YearOptionText(bool cached, bool closed);

private:
    void BuildFigures(QGridLayout* grid);
    void BuildYearBox(QGridLayout* grid, int row);
    QLabel* AddValue(QGridLayout* grid, int row, const QString& name);
    QString FigureText(double value, const QString& dayFormat) const;
    void ShowRemaining(QLabel* label, double value);

    bool m_hours;
    QList<QLabel*> m_values;  // in the order of the figure table
    QLabel* m_yearStart = nullptr;
    QLabel* m_yearEnd = nullptr;
    QLabel* m_yearOption = nullptr;
};
