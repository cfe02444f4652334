/*
 * Checks the fill list that TGradientBand::Fills builds for a size and a band colour. Each data
 * row gives the size and colour expected for the second and the last fill. fills() also checks the
 * fill count, that the first fill is the whole rect in the band colour, and that every fill starts
 * at the origin.
 */
#include "TGradientBand.h"

#include <QTest>

// The fills of the title band: 20 of them from the top-left corner, shrinking by a twentieth and
// brightening by a step taken from the red of the band colour.
class tst_TGradientBand : public QObject
{
    Q_OBJECT

private slots:
    void fills_data();
    void fills();
};

void tst_TGradientBand::fills_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("band");
    QTest::addColumn<QSize>("secondSize");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<QSize>("lastSize");
    QTest::addColumn<QColor>("last");

    // Navy: a twentieth of 200x40 is 10x2, so the last of the 20 fills is 200-19*10 by 40-19*2,
    // which is 10x2. The rows fit a step of (255-red)/20, here 12 per fill per channel, so 0+19*12
    // gives 228 and blue 128+19*12 is held at 255.
    QTest::newRow("navy") << QSize(200, 40) << QColor(0, 0, 128) << QSize(190, 38) << QColor(12, 12, 140)
                          << QSize(10, 2) << QColor(228, 228, 255);
    // With red 55 the step is (255-55)/20 = 10. Green 250+10 is already held at 255 in the second
    // fill. A height of 20 loses 1 per fill, down to 1.
    QTest::newRow("green above red stays within 255")
        << QSize(400, 20) << QColor(55, 250, 0) << QSize(380, 19) << QColor(65, 255, 10) << QSize(20, 1)
        << QColor(245, 255, 190);
    // With red 255 the step is 0, so every fill keeps the band colour while 40x40 shrinks by 2 per
    // fill, down to 2x2.
    QTest::newRow("white does not change") << QSize(40, 40) << QColor(255, 255, 255) << QSize(38, 38)
                                           << QColor(255, 255, 255) << QSize(2, 2) << QColor(255, 255, 255);
}

void tst_TGradientBand::fills()
{
    QFETCH(QSize, size);
    QFETCH(QColor, band);

    const QList<TGradientBand::TFill> fills = TGradientBand::Fills(size, band);
    QCOMPARE(fills.size(), TGradientBand::kFillCount);
    QCOMPARE(fills.first().rect, QRect(QPoint(0, 0), size));
    QCOMPARE(fills.first().color, band);
    // The fills nest in the top-left corner instead of being centred.
    for (const TGradientBand::TFill& fill : fills)
        QCOMPARE(fill.rect.topLeft(), QPoint(0, 0));
    QTEST(fills[1].rect.size(), "secondSize");
    QTEST(fills[1].color, "second");
    QTEST(fills.last().rect.size(), "lastSize");
    QTEST(fills.last().color, "last");
}

QTEST_APPLESS_MAIN(tst_TGradientBand)
#include "tst_TGradientBand.moc"
