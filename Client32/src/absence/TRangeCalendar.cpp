#include "TRangeCalendar.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QTextCharFormat>

TRangeCalendar::TRangeCalendar(QWidget* parent)
    : QCalendarWidget(parent)
    , m_anchor(selectedDate())
    , m_first(m_anchor)
    , m_last(m_anchor)
{
    setObjectName(QStringLiteral("Calendar"));
    m_view = findChild<QTableView*>();
    // Presses outside the day grid (month buttons, year box) move the selected day but not the range.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    connect(this, &QCalendarWidget::selectionChanged, this, [this] { ApplyGesture(selectedDate()); });
    // A click on the day already selected changes no selection but still ends the gesture.
    connect(this, &QCalendarWidget::clicked, this, [this](QDate date) {
        ApplyGesture(date);
        m_gesture = TGesture::Start;
    });
}

void TRangeCalendar::SetRange(QDate first, QDate last)
{
    if (!first.isValid() || !last.isValid())
        return;
    if (last < first)
        std::swap(first, last);
    m_settingRange = true;
    setSelectedDate(last);
    m_settingRange = false;
    m_gesture = TGesture::Start;
    SetRangeEnds(first, last);
}

bool TRangeCalendar::eventFilter(QObject* watched, QEvent* event)
{
    const bool inDayGrid = m_view && (watched == m_view || watched == m_view->viewport());
    if (inDayGrid && ViewEvent(event))
        return true;
    if (!inDayGrid && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
        m_gesture = TGesture::Navigate;
    return QCalendarWidget::eventFilter(watched, event);
}

// Notes how the coming selection change is meant before the day grid moves its selection; swallows
// the right button so that the range survives the menu.
bool TRangeCalendar::ViewEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return MouseEvent(static_cast<QMouseEvent*>(event));
    case QEvent::ContextMenu: {
        // The mouse has already asked through its press; the menu key opens it at the selected day.
        if (static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Mouse) {
            const QRect cell = m_view->visualRect(m_view->currentIndex());
            emit MenuRequested(m_view->viewport()->mapToGlobal(cell.isValid() ? cell.center() : QPoint()));
        }
        return true;
    }
    case QEvent::KeyPress:
        m_gesture = static_cast<QKeyEvent*>(event)->modifiers().testFlag(Qt::ShiftModifier) ? TGesture::Extend
                                                                                            : TGesture::Start;
        return false;
    case QEvent::KeyRelease:
        m_gesture = TGesture::Start;
        return false;
    default:
        return false;
    }
}

bool TRangeCalendar::MouseEvent(QMouseEvent* mouse)
{
    if (mouse->button() == Qt::RightButton) {
        if (mouse->type() == QEvent::MouseButtonPress)
            emit MenuRequested(mouse->globalPosition().toPoint());
        return true;
    }
    const QPoint pos = mouse->position().toPoint();
    if (mouse->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        m_knownCell = m_view->currentIndex();
        m_knownDate = selectedDate();
        m_dragging = true;
        m_gesture = mouse->modifiers().testFlag(Qt::ShiftModifier) ? TGesture::Extend : TGesture::Drag;
        m_pressDate = DateAt(pos);
        // The day grid selects only on release; the range follows the pointer from the press on.
        if (m_pressDate.isValid())
            SetRangeEnds(m_gesture == TGesture::Extend ? m_anchor : m_pressDate, m_pressDate);
    } else if (mouse->type() == QEvent::MouseMove && m_dragging) {
        const QDate date = DateAt(pos);
        if (date.isValid())
            SetRangeEnds(m_anchor, date);
    } else if (mouse->type() == QEvent::MouseButtonRelease) {
        m_dragging = false;
    }
    return false;
}

void TRangeCalendar::ApplyGesture(QDate current)
{
    if (m_settingRange)
        return;
    switch (m_gesture) {
    case TGesture::Start:
        SetRangeEnds(current, current);
        break;
    case TGesture::Extend:
        SetRangeEnds(m_anchor, current);
        break;
    case TGesture::Drag:
        SetRangeEnds(m_pressDate.isValid() ? m_pressDate : current, current);
        break;
    case TGesture::Navigate:
        break;
    }
}

void TRangeCalendar::SetRangeEnds(QDate anchor, QDate current)
{
    m_anchor = anchor;
    const QDate first = qMin(anchor, current);
    const QDate last = qMax(anchor, current);
    if (m_view)
        m_view->viewport()->update();
    if (first == m_first && last == m_last)
        return;
    m_first = first;
    m_last = last;
    emit RangeChanged();
}

QDate TRangeCalendar::DateAt(const QPoint& pos) const
{
    const QModelIndex cell = m_view->indexAt(pos);
    const int firstRow = horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
    const int firstColumn = verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
    const bool known = m_knownCell.isValid() && m_knownDate.isValid()
        && m_knownCell.data().toInt() == m_knownDate.day();
    if (!known || !cell.isValid() || cell.row() < firstRow || cell.column() < firstColumn)
        return {};
    return m_knownDate.addDays(qint64(cell.row() - m_knownCell.row()) * 7 + cell.column() - m_knownCell.column());
}

// Every cell is drawn here: the day grid's own selection mark would show the selected day even
// where it lies outside the range.
void TRangeCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const
{
    const bool inRange = date >= m_first && date <= m_last;
    painter->save();
    painter->fillRect(rect, palette().brush(inRange ? QPalette::Highlight : QPalette::Base));
    painter->setPen(inRange ? palette().color(QPalette::HighlightedText) : DayColour(date));
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
}

// The colour the calendar's own text formats give the day; days of the other months greyed.
QColor TRangeCalendar::DayColour(QDate date) const
{
    if (date.month() != monthShown() || date.year() != yearShown())
        return palette().color(QPalette::Disabled, QPalette::Text);
    const QBrush special = dateTextFormat(date).foreground();
    if (special.style() != Qt::NoBrush)
        return special.color();
    const QBrush weekday = weekdayTextFormat(Qt::DayOfWeek(date.dayOfWeek())).foreground();
    return weekday.style() != Qt::NoBrush ? weekday.color() : palette().color(QPalette::Text);
}
