/*
 * Lays out the week label, two popup date edits and three buttons in a horizontal frame. SetWeek
 * builds a fresh TWeekRange from the year source and, when the week fits, ShowWeek writes the kept
 * day, the label and both date fields. Previous, Next and each menu item first set a week and then
 * confirm. If SetWeek refuses the week, the range already shown is confirmed again. The confirmed
 * range is read back from the date edits, so dates the user typed there are what weekConfirmed
 * carries.
 */
#include "TWeekSelector.h"

#include "DateFunctions.h"
#include "Logging.h"
#include "TDaySerial.h"
#include "TGlobals.h"
#include "TtqStopWatch.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
QDateEdit* NewDateEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    return edit;
}

QPushButton* NewButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}
}

TWeekSelector::TWeekSelector(TYearSource year, QWidget* parent)
    : QFrame(parent)
    , m_year(std::move(year))
    , m_weekLabel(new QLabel(this))
    , m_from(NewDateEdit(u"deFrom"_s, this))
    , m_to(NewDateEdit(u"deTo"_s, this))
    , m_weekMenu(new QMenu(this))
{
    BuildControls();
}

void TWeekSelector::BuildControls()
{
    m_weekLabel->setObjectName(u"lblWeek"_s);
    m_weekLabel->setToolTip(u"Right click to change week"_s);
    m_weekLabel->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is mapped to global coordinates under the click. It stays empty until
    // RebuildWeekMenu fills it.
    connect(m_weekLabel, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_weekMenu->popup(m_weekLabel->mapToGlobal(pos)); });
    m_weekMenu->setObjectName(u"pmWeeks"_s);

    auto* previous = NewButton(u"btnPreviousWeek"_s, u"Previous Week"_s, this);
    auto* next = NewButton(u"btnNextWeek"_s, u"Next Week"_s, this);
    auto* change = NewButton(u"btnChangeWeek"_s, u"Change Week"_s, this);
    connect(previous, &QPushButton::clicked, this, &TWeekSelector::PreviousWeek);
    connect(next, &QPushButton::clicked, this, &TWeekSelector::NextWeek);
    connect(change, &QPushButton::clicked, this, &TWeekSelector::ChangeWeek);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_weekLabel, m_from, m_to, previous, next, change})
        layout->addWidget(widget);
    layout->addStretch();
}

TWeekRange TWeekSelector::CurrentYear() const
{
    // The year source is called on every use, so m_year must hold a callable; an empty
    // std::function throws.
    const auto [start, end] = m_year();
    return TWeekRange(start, end);
}

bool TWeekSelector::SetWeek(double date)
{
    TtqStopWatch ownWatch;
    // The global stopwatch is used when globals exist, otherwise a local one, so the "SetWeekNum"
    // timing is logged either way.
    TtqStopWatch& watch = TGlobals::Instance() ? TGlobals::Instance()->StopWatch() : ownWatch;
    watch.Start();
    const std::optional<TWeekRange::TShownWeek> week = CurrentYear().SetWeek(date);
    // On refusal nothing changes, not even the kept day.
    if (week)
        ShowWeek(week->kept, week->weekNumber, week->from, week->to);
    watch.Stop();
    LogDebug(this, u" SetWeekNum "_s, watch.ElapsedText());
    return week.has_value();
}

void TWeekSelector::Preset(double from, double to)
{
    // The range is shown unclipped, and the week number comes from the whole day of from.
    const double kept = DateFunctions::WholeDay(from);
    ShowWeek(kept, DateFunctions::WeekNumber(kept), from, to);
}

void TWeekSelector::ShowWeek(double kept, int weekNumber, double from, double to)
{
    m_kept = kept;
    m_weekLabel->setText(TWeekRange::LabelText(weekNumber));
    m_from->setDate(TDaySerial::toDate(from));
    m_to->setDate(TDaySerial::toDate(to));
}

double TWeekSelector::ShownFrom() const
{
    return TDaySerial::fromDate(m_from->date());
}

double TWeekSelector::ShownTo() const
{
    return TDaySerial::fromDate(m_to->date());
}

void TWeekSelector::RebuildWeekMenu()
{
    m_weekMenu->clear();
    for (const TWeekRange::TMenuItem& item : CurrentYear().MenuItems()) {
        const double monday = item.monday;
        // Each action captures its own Monday by value, and confirms after setting the week.
        m_weekMenu->addAction(item.caption, this, [this, monday] {
            SetWeek(monday);
            ChangeWeek();
        });
    }
}

void TWeekSelector::StepWeek(int days)
{
    // Example: with kept day 300, NextWeek sets the week of 307, which keeps the weekday of the
    // kept day. If that week misses the year, the old range is still confirmed.
    SetWeek(m_kept + days);
    ChangeWeek();
}

void TWeekSelector::PreviousWeek()
{
    StepWeek(-7);
}

void TWeekSelector::NextWeek()
{
    StepWeek(7);
}

void TWeekSelector::ChangeWeek()
{
    // Both dates are read back from the edits, not from m_kept.
    emit weekConfirmed(ShownFrom(), ShownTo());
}
