/*
 * Table-driven checks of THoursText's three conversions between "hours:minutes" text and minute
 * counts. Normalise pads the hours and adds minutes where they are missing. ToMinutes returns an
 * empty optional for text it rejects. FromMinutes is also read back through ToMinutes, so the two
 * must agree on every value they produce.
 */
#include "THoursText.h"

#include <QTest>

using namespace Qt::StringLiterals;

// QTest's columns and QFETCH need a registered metatype to carry std::optional<qint64>.
Q_DECLARE_METATYPE(std::optional<qint64>)

class tst_THoursText : public QObject
{
    Q_OBJECT

private slots:
    void normalise_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Hours with no minutes get ":00", and a single hour digit gets a leading zero.
        QTest::newRow("whole hours") << u"8"_s << u"08:00"_s;
        QTest::newRow("two-digit hours") << u"12"_s << u"12:00"_s;
        QTest::newRow("one-digit hours with minutes") << u"7:30"_s << u"07:30"_s;
        QTest::newRow("already two digits") << u"07:30"_s << u"07:30"_s;
        // The hours are padded to at least two digits and never cut down, so 100 stays as written.
        QTest::newRow("three-digit hours") << u"100:15"_s << u"100:15"_s;
        QTest::newRow("zero") << u"0:00"_s << u"00:00"_s;
    }

    void normalise()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(THoursText::Normalise(text), expected);
    }

    void toMinutes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("expected");
        // 8 hours are 8*60 = 480 minutes, and 7:30 is 7*60+30 = 450.
        QTest::newRow("whole hours") << u"8"_s << std::optional<qint64>(480);
        QTest::newRow("hours and minutes") << u"7:30"_s << std::optional<qint64>(450);
        QTest::newRow("normalised") << u"08:00"_s << std::optional<qint64>(480);
        // Spaces around the colon are accepted: 12*60+5 = 725.
        QTest::newRow("as the input mask writes it") << u"12 : 05"_s << std::optional<qint64>(725);
        QTest::newRow("zero") << u"0:00"_s << std::optional<qint64>(0);
        QTest::newRow("zero, two digits") << u"00:00"_s << std::optional<qint64>(0);
        // The hours have no upper limit: 1000*60+59 = 60059.
        QTest::newRow("large") << u"1000:59"_s << std::optional<qint64>(60059);
        // Minutes must be below 60, so 7:60 is rejected and not carried over into 8:00.
        QTest::newRow("minutes past the hour") << u"7:60"_s << std::optional<qint64>();
        // Letters, empty text and a lone colon all give an empty optional instead of zero.
        QTest::newRow("letters") << u"ab"_s << std::optional<qint64>();
        QTest::newRow("empty") << QString() << std::optional<qint64>();
        QTest::newRow("colon only") << u":"_s << std::optional<qint64>();
    }

    void toMinutes()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(THoursText::ToMinutes(text), expected);
    }

    void fromMinutes_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << u"00:00"_s;
        QTest::newRow("eight hours") << qint64(480) << u"08:00"_s;
        QTest::newRow("seven and a half") << qint64(450) << u"07:30"_s;
        // 6005 minutes are 100*60+5, so the hours take three digits.
        QTest::newRow("three-digit hours") << qint64(6005) << u"100:05"_s;
        // The sign goes in front of the whole value: -90 is -(1*60+30), written -01:30.
        QTest::newRow("negative") << qint64(-90) << u"-01:30"_s;
    }

    void fromMinutes()
    {
        QFETCH(qint64, minutes);
        QFETCH(QString, expected);
        QCOMPARE(THoursText::FromMinutes(minutes), expected);
        // The round trip shows that ToMinutes reads back every form FromMinutes writes, the minus
        // sign included.
        QCOMPARE(THoursText::ToMinutes(expected), std::optional<qint64>(minutes));
    }
};

QTEST_GUILESS_MAIN(tst_THoursText)
#include "tst_THoursText.moc"
