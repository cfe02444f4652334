/*
 * Paints a title band as kFillCount rectangles anchored at the top-left corner, the largest and
 * darkest first, then draws the caption in bold on top. Fills is static and does the size and
 * colour arithmetic, while paintEvent only paints its result.
 */
#include "TGradientBand.h"

#include <QPainter>

#include <algorithm>

namespace {
int Lighter(int component, int steps, int step)
{
    // With component 64, step 12 and fill 5: 64 + 60 = 124. Any sum over 255 is clamped to 255.
    return std::min(255, component + steps * step);
}
}

TGradientBand::TGradientBand(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_caption(caption)
    , m_bandColor(0, 64, 128)
{
}

void TGradientBand::setBandColor(const QColor& color)
{
    m_bandColor = color;
    update();
}

QList<TGradientBand::TFill> TGradientBand::Fills(const QSize& size, const QColor& bandColor)
{
    // Only red sets the step, and integer division truncates it. For (0, 64, 128) the step is 255
    // / 20 = 12, so fill i is (12i, 64+12i, 128+12i), each clamped, and fill 19 is (228, 255,
    // 255).
    const int step = (255 - bandColor.red()) / kFillCount;
    QList<TFill> fills;
    fills.reserve(kFillCount);
    for (int i = 0; i < kFillCount; ++i) {
        // Each fill shrinks by a twentieth of the size. With width 200, fill 0 is 200 wide, fill 1
        // is 190 and fill 19 is 10.
        const QSize fillSize(size.width() - i * size.width() / kFillCount,
                             size.height() - i * size.height() / kFillCount);
        fills.append({QRect(QPoint(0, 0), fillSize),
                      QColor(Lighter(bandColor.red(), i, step), Lighter(bandColor.green(), i, step),
                             Lighter(bandColor.blue(), i, step))});
    }
    return fills;
}

QSize TGradientBand::sizeHint() const
{
    // Leaves 8 pixels beside the caption on each side and 4 above and below.
    return {fontMetrics().horizontalAdvance(m_caption) + 16, fontMetrics().height() + 8};
}

void TGradientBand::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (const TFill& fill : Fills(size(), m_bandColor))
        painter.fillRect(fill.rect, fill.color);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    // The lightest fills sit under the caption at the left, so the text is drawn dark.
    painter.setPen(Qt::black);
    painter.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, m_caption);
}
