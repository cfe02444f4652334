#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QWidget>

// The title band of the brief panels: a caption on a gradient of 20 nested fills, all anchored
// at the top-left corner, each smaller and lighter than the one below it.
class TGradientBand : public QWidget
{
    Q_OBJECT

public:
    struct TFill
    {
        QRect rect;
        QColor color;
    };

    static constexpr int kFillCount = 20;

    explicit TGradientBand(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    QColor BandColor() const { return m_bandColor; }
    void setBandColor(const QColor& color);

    // The fills of a band of the given size and colour, in painting order. Every step raises red,
    // green and blue alike by (255 - red of the band colour) div 20, each kept within 255.
    static QList<TFill> Fills(const QSize& size, const QColor& bandColor);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    QColor m_bandColor;
};
