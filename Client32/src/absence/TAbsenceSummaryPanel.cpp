/*
 * Builds a grid of caption and value label pairs from the static kRows table, then the year box,
 * and fills them from a TAbsenceSummary. BuildFigures creates one value label per table entry,
 * hidden ones included and in table order, so ShowSummary can walk m_values and kRows with the
 * same index. m_hours chooses between each entry's day and hour captions, names and member
 * pointers. Totals get a rule above them, the sick section a spacer row, and remaining is shown
 * red when it is not positive.
 */
#include "TAbsenceSummaryPanel.h"

#include "TAbsenceSummary.h"
#include "TDateText.h"
#include "TDisplayFormat.h"
#include "THoursText.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include <cmath>
#include <iterator>

namespace {
// Hidden rows are built but hidden. Total rows get a rule above and bold text. Remaining rows are
// bold and coloured, and SickStart rows get a spacer row above.
enum TRowKind { Plain, Hidden, Total, Remaining, SickStart };

struct TFigureRow {
    const char* daysCaption;
    const char* hoursCaption;
    const char* daysName;
    const char* hoursName;
    // Member pointers into TAbsenceSummary, read with the .* operator in ShowSummary.
    double TAbsenceSummary::* days;
    double TAbsenceSummary::* hours;
    TRowKind kind;
};

// Totals carry no caption: a line above them sums the rows before.
const TFigureRow kRows[] = {
    {"Days C/F", "Hours C/F", "lblDaysCF", "lblHoursCF", &TAbsenceSummary::CARRYFWD, &TAbsenceSummary::CFHRS,
     Plain},
    {"Max. C/F", "Max. C/F", "lblMaxCF", "lblMaxCFHrs", &TAbsenceSummary::MCARRYFWD,
     &TAbsenceSummary::MCARRYFWD_HRS, Hidden},
    {"Service Days", "Service Hours", "lblServiceDays", "lblServiceHours", &TAbsenceSummary::SERV_DAYS,
     &TAbsenceSummary::SERV_HOURS, Plain},
    {"Days Due", "Hours Due", "lblDaysDue", "lblHoursDue", &TAbsenceSummary::ANNUAL, &TAbsenceSummary::ANNUALHRS,
     Plain},
    {"Other Additions", "Other Additions", "lblOtherAdditions", "lblOtherAdditionsHrs", &TAbsenceSummary::OTHERPOS,
     &TAbsenceSummary::OTHERPOS_HRS, Plain},
    {"", "", "lblTotalAdditions", "lblTotalAdditionsHrs", &TAbsenceSummary::TOTPOS, &TAbsenceSummary::TOTPOS_HRS,
     Total},
    {"Taken", "Taken", "lblTaken", "lblTakenHrs", &TAbsenceSummary::OTHERNEG, &TAbsenceSummary::OTHERNEG_HRS, Plain},
    {"Planned", "Planned", "lblPlanned", "lblPlannedHrs", &TAbsenceSummary::PLANNED, &TAbsenceSummary::PLANNED_HRS,
     Plain},
    {"", "", "lblTotalTaken", "lblTotalTakenHrs", &TAbsenceSummary::TAKEN, &TAbsenceSummary::TAKEN_HRS, Total},
    {"Days Remaining", "Hours Remaining", "lblDaysRemaining", "lblHoursRemaining", &TAbsenceSummary::REMAINING,
     &TAbsenceSummary::REMAINING_HRS, Remaining},
    {"Uncertified Sick Leave Due", "Uncertified Sick Leave Due", "lblUnSickDue", "lblUnSickDueHrs",
     &TAbsenceSummary::UNSICK, &TAbsenceSummary::UNSICKHRS, SickStart},
    {"Taken", "Taken", "lblUnSickTaken", "lblUnSickTakenHrs", &TAbsenceSummary::UNSICK_TAKEN,
     &TAbsenceSummary::UNSICKHRS_TAKEN, Plain},
    {"Remaining", "Remaining", "lblUnSickRemaining", "lblUnSickRemainingHrs", &TAbsenceSummary::UNSICK_REMAINING,
     &TAbsenceSummary::UNSICK_REMAINING_HRS, Plain},
    {"Certified Sick (Planned or Taken)", "Certified Sick (Planned or Taken)", "lblCertSick", "lblCertSickHrs",
     &TAbsenceSummary::CERTSICK, &TAbsenceSummary::CERTSICKHRS, Plain},
};

QFrame* Line(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A serial of 0 means no date and shows as empty text.
QString DateText(double serial, const QString& dateFormat)
{
    return serial == 0 ? QString() : TDateText::format(serial, ftDate, dateFormat);
}
} // namespace

TAbsenceSummaryPanel::TAbsenceSummaryPanel(bool hours, QWidget* parent)
    : QWidget(parent)
    , m_hours(hours)
{
    setObjectName(hours ? QStringLiteral("pnlSummaryHours") : QStringLiteral("pnlSummaryDays"));
    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(0, 1);
    BuildFigures(grid);
    // The stretch goes on the row after the last one used, so the figures stay at the top.
    grid->setRowStretch(grid->rowCount(), 1);
}

// The grid row also advances for rules and spacers, so grid rows differ from table indexes. The
// Taken entry at index 6 lands on grid row 7 because of the rule before the total at index 5. The
// year box goes at row + 1, which leaves one empty row.
void TAbsenceSummaryPanel::BuildFigures(QGridLayout* grid)
{
    int row = 0;
    for (const TFigureRow& figure : kRows) {
        if (figure.kind == Total)
            grid->addWidget(Line(this), row++, 1);
        if (figure.kind == SickStart)
            grid->setRowMinimumHeight(row++, fontMetrics().height());
        const QString caption = QLatin1String(m_hours ? figure.hoursCaption : figure.daysCaption);
        auto* captionLabel = new QLabel(caption, this);
        grid->addWidget(captionLabel, row, 0);
        QLabel* value = AddValue(grid, row, QLatin1String(m_hours ? figure.hoursName : figure.daysName));
        if (figure.kind == Hidden) {
            captionLabel->hide();
            value->hide();
        }
        if (figure.kind == Remaining || figure.kind == Total) {
            QFont bold = value->font();
            bold.setBold(true);
            value->setFont(bold);
        }
        ++row;
    }
    BuildYearBox(grid, row + 1);
}

void TAbsenceSummaryPanel::BuildYearBox(QGridLayout* grid, int row)
{
    auto* box = new QGroupBox(tr("Year"), this);
    box->setObjectName(QStringLiteral("gbYear"));
    auto* layout = new QGridLayout(box);
    layout->addWidget(new QLabel(tr("Start :"), box), 0, 0);
    layout->addWidget(new QLabel(tr("End :"), box), 1, 0);
    m_yearStart = new QLabel(box);
    m_yearStart->setObjectName(QStringLiteral("lblYearStart"));
    m_yearEnd = new QLabel(box);
    m_yearEnd->setObjectName(QStringLiteral("lblYearEnd"));
    m_yearOption = new QLabel(box);
    m_yearOption->setObjectName(QStringLiteral("lblYearOption"));
    layout->addWidget(m_yearStart, 0, 1);
    layout->addWidget(m_yearEnd, 1, 1);
    layout->addWidget(m_yearOption, 2, 0, 1, 2);
    grid->addWidget(box, row, 0, 1, 2);
}

QLabel* TAbsenceSummaryPanel::AddValue(QGridLayout* grid, int row, const QString& name)
{
    auto* value = new QLabel(this);
    value->setObjectName(name);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for a figure like "0000,000.00", so the columns do not jump as values change.
    value->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000,000.00")));
    grid->addWidget(value, row, 1);
    m_values.append(value);
    return value;
}

void TAbsenceSummaryPanel::ShowSummary(const TAbsenceSummary& summary, const QString& dayFormat,
                                       const QString& dateFormat)
{
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        const TFigureRow& figure = kRows[i];
        // Index i is valid in kRows because AddValue is called exactly once per table entry.
        const double value = summary.*(m_hours ? figure.hours : figure.days);
        m_values.at(i)->setText(FigureText(value, dayFormat));
        if (figure.kind == Remaining)
            ShowRemaining(m_values.at(i), value);
    }
    m_yearStart->setText(DateText(summary.YearStart, dateFormat));
    m_yearEnd->setText(DateText(summary.YearEnd, dateFormat));
    m_yearOption->setText(YearOptionText(summary.Cached, summary.Closed));
}

QString TAbsenceSummaryPanel::YearOptionText(bool cached, bool closed)
{
    // The cached state wins over "none". Closed alone gives " [closed CF]" with its leading space,
    // and cached with closed gives "[cached] [closed CF]".
    QString text = cached ? QStringLiteral("[cached]") : closed ? QString() : QStringLiteral("none");
    if (closed)
        text += QLatin1String(" [closed CF]");
    return text;
}

QString TAbsenceSummaryPanel::FigureText(double value, const QString& dayFormat) const
{
    if (m_hours)
        return THoursText::FromMinutes(std::llround(value));
    return TDisplayFormat::formatNumber(value, dayFormat);
}

// Nothing left (or less) is a warning: red; otherwise the ordinary text colour.
void TAbsenceSummaryPanel::ShowRemaining(QLabel* label, double value)
{
    // Zero counts as a warning too. A positive value sets the panel's own text colour back, which
    // clears an earlier red.
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, value > 0 ? palette().color(QPalette::WindowText) : QColor(Qt::red));
    label->setPalette(colours);
}
