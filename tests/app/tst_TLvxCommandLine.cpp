/*
 * Checks TLvxCommandLine::Parse through a table of argument lists. Each row gives the mode it
 * expects and the user, password and alias values it expects for a -login start.
 */
#include "TLvxCommandLine.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Registering TMode as a metatype lets it be used as a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(TLvxCommandLine::TMode)

// Which start the command line asks for, and what a -login start carries.
class TestTLvxCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
};

void TestTLvxCommandLine::parse_data()
{
    using M = TLvxCommandLine::TMode;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<M>("mode");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("hasAlias");
    QTest::addColumn<QString>("alias");

    QTest::newRow("none") << QStringList() << M::Interactive << u""_s << u""_s << false << u""_s;
    QTest::newRow("login") << QStringList{u"-login"_s, u"anne"_s, u"Pw 1"_s} << M::Login << u"anne"_s << u"Pw 1"_s
                           << false << u""_s;
    // Switches are matched regardless of case, here "-LOGIN" and in other rows "--VERSION" and
    // "-Alias".
    QTest::newRow("login in capitals") << QStringList{u"-LOGIN"_s, u"anne"_s, u"pw"_s} << M::Login << u"anne"_s
                                       << u"pw"_s << false << u""_s;
    QTest::newRow("login with alias") << QStringList{u"-login"_s, u"anne"_s, u"pw"_s, u"-Alias"_s, u"TEST"_s}
                                      << M::Login << u"anne"_s << u"pw"_s << true << u"TEST"_s;
    // The alias is taken only when the fourth argument is the alias switch; any other switch
    // leaves HasAlias false and AliasName empty.
    QTest::newRow("fourth argument not -alias")
        << QStringList{u"-login"_s, u"anne"_s, u"pw"_s, u"-other"_s, u"TEST"_s} << M::Login << u"anne"_s << u"pw"_s
        << false << u""_s;
    // A missing password still selects Login, with an empty Password.
    QTest::newRow("login without password") << QStringList{u"-login"_s, u"anne"_s} << M::Login << u"anne"_s << u""_s
                                            << false << u""_s;
    QTest::newRow("clockin") << QStringList{u"-ClockIn"_s} << M::ClockIn << u""_s << u""_s << false << u""_s;
    // Only the first argument picks the mode; a -login later in the list is ignored, and the
    // result stays Interactive with no user.
    QTest::newRow("only the first argument selects")
        << QStringList{u"x"_s, u"-login"_s, u"anne"_s, u"pw"_s} << M::Interactive << u""_s << u""_s << false << u""_s;
    QTest::newRow("help") << QStringList{u"--help"_s} << M::Help << u""_s << u""_s << false << u""_s;
    QTest::newRow("version") << QStringList{u"--VERSION"_s} << M::Version << u""_s << u""_s << false << u""_s;
    QTest::newRow("check") << QStringList{u"--check-server"_s} << M::CheckServer << u""_s << u""_s << false << u""_s;
}

void TestTLvxCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(TLvxCommandLine::TMode, mode);
    // Parse is static and returns a value whose public fields are read directly below.
    const TLvxCommandLine line = TLvxCommandLine::Parse(arguments);
    QCOMPARE(line.Mode, mode);
    QTEST(line.UserName, "user");
    QTEST(line.Password, "password");
    QTEST(line.HasAlias, "hasAlias");
    QTEST(line.AliasName, "alias");
}

QTEST_GUILESS_MAIN(TestTLvxCommandLine)
#include "tst_TLvxCommandLine.moc"
