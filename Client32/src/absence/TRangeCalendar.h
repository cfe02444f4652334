#pragma once

#include <QCalendarWidget>
#include <QDate>
#include <QModelIndex>

class QTableView;

// A month calendar on which the user highlights a range of days: a click starts a range, a
// shift+click, a drag or shift+arrow keys extend it; changing the month keeps it. Only the range is
// drawn highlighted. A right-click asks for the booking menu (MenuRequested) and leaves the range.
// Code that moves the calendar uses SetRange; setSelectedDate alone would follow the last gesture.
class TRangeCalendar : public QCalendarWidget
{
    Q_OBJECT

public:
    explicit TRangeCalendar(QWidget* parent = nullptr);

    QDate FirstDay() const { return m_first; }
    QDate LastDay() const { return m_last; }
    // Either order; the calendar shows the month of the last day.
    void SetRange(QDate first, QDate last);

signals:
    void RangeChanged();
    void MenuRequested(QPoint globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;

private:
    // How the next change of the selected day is meant. Navigate: the month or year was changed
    // outside the day grid; the range stays, so that a shift+click can extend it across months.
    enum class TGesture { Start, Extend, Drag, Navigate };

    bool ViewEvent(QEvent* event);
    bool MouseEvent(QMouseEvent* mouse);
    void ApplyGesture(QDate current);
    void SetRangeEnds(QDate anchor, QDate current);
    QDate DateAt(const QPoint& pos) const;
    QColor DayColour(QDate date) const;

    QTableView* m_view = nullptr;
    QDate m_anchor;
    QDate m_first;
    QDate m_last;
    TGesture m_gesture = TGesture::Start;
    bool m_dragging = false;
    bool m_settingRange = false;
    // A cell whose date is known (the selected day when the button went down): the day grid runs
    // seven days a row, so any other cell's date follows from it.
    QModelIndex m_knownCell;
    QDate m_knownDate;
    QDate m_pressDate;
};
