// lvxadmin as scripts run it: a process against a demonstration database, its output compared
// with what the data layer computes in this process for the same arguments.
#include "DateFunctions.h"
#include "TDM.h"
#include "TDMAbsence.h"
#include "TDaySerial.h"
#include "TLeaveFixture.h"
#include "TPasswordHash.h"
#include "TTestServer.h"
#include "TdmTQMB.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Outcome of one lvxadmin process: exitCode stays -1 when the process did not start or did not
// exit normally, and out and err hold its decoded output streams.
struct TRun {
    int exitCode = -1;
    QString out;
    QString err;
};
}

class tst_lvxadmin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void help();
    void usageErrors_data();
    void usageErrors();
    void balanceAsTheRecordScreen();
    void balanceAsText();
    void duration_data();
    void duration();
    void clearCache();
    void failures_data();
    void failures();
    void rightsOfAnEmployee_data();
    void rightsOfAnEmployee();

private:
    // Starts the executable named by LVX_ADMIN and writes the password and a newline to its
    // standard input. It then closes that input and waits up to two minutes.
    TRun run(const QStringList& arguments, const QString& password = TTestServer::adminPassword()) const;
    // The connection options every run shares: a private settings folder, the test server's
    // address and the admin user. Each test appends its command after them.
    QStringList logOn() const;

    // Passed as --settings-folder, so each run uses this temporary folder and not the user's own
    // settings.
    QTemporaryDir m_settings;
    TTestServer m_server;
    // In-process connection and data layer that compute the values the tool's output is compared
    // with. m_dm is built on m_tqmb.
    std::unique_ptr<TdmTQMB> m_tqmb;
    std::unique_ptr<TDM> m_dm;
    // The year of the database's date, as text, so the year tested is the one the server considers
    // current.
    QString m_thisYear;
};

void tst_lvxadmin::initTestCase()
{
    // Points QStandardPaths in this process at test locations.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(!qEnvironmentVariable("LVX_ADMIN").isEmpty(), "LVX_ADMIN names the lvxadmin executable");
    TTestServer::TOptions options;
    options.demo = true;
    // A demonstration database provides the employees 00001 to 00003 used below.
    QVERIFY2(m_server.start(options), qPrintable(m_server.errorString()));
    m_tqmb = std::make_unique<TdmTQMB>(TdmTQMB::TTransport::Socket, u"%1:%2"_s.arg(m_server.host()).arg(m_server.port()),
                                       QString());
    QVERIFY(m_tqmb->Login(TTestServer::application(), TTestServer::adminUser(), TTestServer::adminPassword()));
    m_dm = std::make_unique<TDM>(m_tqmb.get());
    QVERIFY(m_dm->Ready());
    // The year comes from the database's date, not the local clock.
    m_thisYear = QString::number(TDaySerial::toDate(m_dm->Get_DatabaseDateTime()).year());
    // The demo account "employee" (employee 00003) with a password this test knows.
    QVERIFY2(m_server.execSql({u"update SysSecUsers set EncryptedPassword='%1' where UserID='employee'"_s.arg(
                 TPasswordHash::hash(u"employee-password"_s))}),
             qPrintable(m_server.errorString()));
}

void tst_lvxadmin::cleanupTestCase()
{
    // m_dm is released before m_tqmb because it was built on it.
    m_dm.reset();
    m_tqmb.reset();
}

QStringList tst_lvxadmin::logOn() const
{
    // No password is given here; run sends it on standard input.
    return {u"--settings-folder"_s, m_settings.path(), u"--server"_s, u"%1:%2"_s.arg(m_server.host()).arg(m_server.port()),
            u"--user"_s, TTestServer::adminUser()};
}

TRun tst_lvxadmin::run(const QStringList& arguments, const QString& password) const
{
    QProcess process;
    process.start(qEnvironmentVariable("LVX_ADMIN"), arguments);
    // A process that cannot start yields the default TRun, whose exit code -1 fails every
    // comparison.
    if (!process.waitForStarted())
        return {};
    process.write(password.toUtf8() + '\n');
    // Closing the channel ends the tool's input after the password line.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    // A crashed process reports -1, so it cannot pass as exit code 0, 1 or 2.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

void tst_lvxadmin::help()
{
    const TRun result = run({u"--help"_s});
    QCOMPARE(result.exitCode, 0);
    for (const QString& word : {u"balance"_s, u"duration"_s, u"clear-cache"_s, u"--password-file"_s, u"--json"_s})
        QVERIFY2(result.out.contains(word), qPrintable(word));
}

void tst_lvxadmin::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // Each row must make the tool exit with 2, name the problem on stderr and print nothing on
    // stdout.
    QTest::newRow("no command") << QStringList{} << u"Which command?"_s;
    QTest::newRow("unknown command") << QStringList{u"holidays"_s} << u"Unknown command"_s;
    QTest::newRow("balance without employee") << QStringList{u"balance"_s, u"--year"_s, u"2026"_s} << u"--employee"_s;
    QTest::newRow("balance without year") << QStringList{u"balance"_s, u"--employee"_s, u"00001"_s} << u"--year"_s;
    // Giving --year together with --start and --end is refused.
    QTest::newRow("year and dates") << QStringList{u"balance"_s, u"--employee"_s, u"1"_s, u"--year"_s, u"2026"_s,
                                                   u"--start"_s, u"2026-01-01"_s, u"--end"_s, u"2026-12-31"_s}
                                    << u"not both"_s;
    QTest::newRow("not an ISO date") << QStringList{u"duration"_s, u"--employee"_s, u"1"_s, u"--code"_s, u"1"_s,
                                                    u"--from"_s, u"15/12/2026"_s, u"--to"_s, u"2026-12-16"_s}
                                     << u"ISO date"_s;
    QTest::newRow("ends before it starts") << QStringList{u"duration"_s, u"--employee"_s, u"1"_s, u"--code"_s, u"1"_s,
                                                          u"--from"_s, u"2026-12-16"_s, u"--to"_s, u"2026-12-15"_s}
                                           << u"ends before"_s;
    // A password on the command line is refused as a usage error.
    QTest::newRow("a password on the command line") << QStringList{u"--password"_s, u"secret"_s, u"clear-cache"_s}
                                                    << u"password"_s;
}

void tst_lvxadmin::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    // The connection options come first, so the only fault in the command line is the tested part.
    const TRun result = run(logOn() + arguments);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QVERIFY(result.out.isEmpty());
}

void tst_lvxadmin::balanceAsTheRecordScreen()
{
    // Employee 00001 works on the company's years; the year runs to its end or today.
    const TRun result = run(logOn() + QStringList{u"balance"_s, u"--employee"_s, u"00001"_s, u"--year"_s, m_thisYear,
                                                  u"--json"_s});
    QCOMPARE(result.exitCode, 0);
    // Output that is not JSON gives an empty object, and the next check then shows both streams.
    const QJsonObject json = QJsonDocument::fromJson(result.out.toUtf8()).object();
    QVERIFY2(!json.isEmpty(), qPrintable(result.out + result.err));

    const double today = DateFunctions::WholeDay(m_dm->Get_DatabaseDateTime());
    const double yearStart = TDaySerial::fromDate(QDate(m_thisYear.toInt(), 1, 1));
    const double yearEnd = TDaySerial::fromDate(QDate(m_thisYear.toInt(), 12, 31));
    // The employee's start date (column 0) and grade code (column 1) are passed on to the
    // calculation below.
    const QVariantList employee =
        TLeaveFixture(*m_tqmb).Select(u"select START_DATE, GRADE_CODE from LVX_EMPLOYEE where EMP_HID=1"_s).value(0);
    QCOMPARE(employee.size(), 2);
    // Computes the expected balance for the same year, with the earlier of today and 31 December
    // as the as-of day.
    const std::unique_ptr<TAbsenceSummary> expected = TDMAbsence::Of(m_dm.get())->Calculate_Absence_Full(
        1, employee.at(1).toLongLong(), employee.at(0).toDouble(), 0, yearStart, yearEnd, std::min(today, yearEnd),
        false, 0);
    QVERIFY(expected);
    QCOMPARE(json.value(u"AsOf"_s).toString(), TDaySerial::toDate(std::min(today, yearEnd)).toString(Qt::ISODate));
    QCOMPARE(json.value(u"ANNUAL"_s).toDouble(), expected->ANNUAL);
    QCOMPARE(json.value(u"CARRYFWD"_s).toDouble(), expected->CARRYFWD);
    QCOMPARE(json.value(u"TAKEN"_s).toDouble(), expected->TAKEN);
    QCOMPARE(json.value(u"REMAINING"_s).toDouble(), expected->REMAINING);
    QCOMPARE(json.value(u"REMAINING_HRS"_s).toDouble(), expected->REMAINING_HRS);
    QVERIFY(json.value(u"Cached"_s).toBool());
    // These fields are checked only to be present as numbers, not for their values.
    for (const char* field : {"MCARRYFWD", "CFHRS", "ANNUALHRS", "SERV_DAYS", "OTHERPOS", "OTHERNEG", "PLANNED",
                              "TOTPOS", "UNSICK_REMAINING_HRS", "CERTSICK", "EXAM_STUDY", "OTHER_PLANABLE_HRS"}) {
        QVERIFY2(json.value(QLatin1StringView(field)).isDouble(), field);
    }
}

void tst_lvxadmin::balanceAsText()
{
    // Explicit start, end and as-of dates without --json produce the text report.
    const TRun result = run(logOn() + QStringList{u"balance"_s, u"--employee"_s, u"00002"_s, u"--start"_s,
                                                  m_thisYear + u"-01-01"_s, u"--end"_s, m_thisYear + u"-12-31"_s,
                                                  u"--as-of"_s, m_thisYear + u"-06-30"_s});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.contains(u"Employee 00002 Walsh, Brian"_s), qPrintable(result.out));
    QVERIFY(result.out.contains(u"as of %1-06-30"_s.arg(m_thisYear)));
    QVERIFY(result.out.contains(u"(REMAINING)"_s));
}

void tst_lvxadmin::duration_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<double>("days");
    QTest::addColumn<int>("minutes");

    // A week in March without public holidays, of a full-time employee (Monday to Friday, 8 hours).
    QTest::newRow("working days") << QStringList{u"--code"_s, u"1"_s} << 5.0 << 2400;
    // Period 1 counts five mornings as 2.5 days, while the minutes stay at 2400, five eight-hour
    // days.
    QTest::newRow("mornings") << QStringList{u"--code"_s, u"1"_s, u"--period"_s, u"1"_s} << 2.5 << 2400;
    // Code 7 counts calendar days: Monday to Sunday is 7 days, and 7 × 480 = 3360 minutes.
    QTest::newRow("calendar days") << QStringList{u"--code"_s, u"7"_s} << 7.0 << 3360;
}

void tst_lvxadmin::duration()
{
    QFETCH(QStringList, extra);
    QFETCH(double, days);
    QFETCH(int, minutes);

    // The first Monday after 1 March (dayOfWeek runs 1 for Monday to 7). If 1 March is a Wednesday
    // (3), 5 days are added, giving 6 March. If it is a Monday, 7 are added, giving 8 March.
    const QDate monday = QDate(m_thisYear.toInt(), 3, 1).addDays(7 - QDate(m_thisYear.toInt(), 3, 1).dayOfWeek() + 1);
    const QString from = monday.toString(Qt::ISODate);
    // The range ends on Friday, or on Sunday when the extra arguments contain "7" (the
    // calendar-day code).
    const QString to = monday.addDays(extra.contains(u"7"_s) ? 6 : 4).toString(Qt::ISODate);
    const TRun result = run(logOn() + QStringList{u"duration"_s, u"--employee"_s, u"00001"_s, u"--from"_s, from,
                                                  u"--to"_s, to, u"--json"_s} + extra);
    QCOMPARE(result.exitCode, 0);
    const QJsonObject json = QJsonDocument::fromJson(result.out.toUtf8()).object();
    QVERIFY2(!json.isEmpty(), qPrintable(result.out + result.err));
    QCOMPARE(json.value(u"DURATION"_s).toDouble(), days);
    QCOMPARE(json.value(u"HOURS"_s).toInt(), minutes);
    // The text form must match what DateFunctions::MinutesToHRS gives in this process.
    QCOMPARE(json.value(u"HRS_VIEW"_s).toString(), DateFunctions::MinutesToHRS(minutes));
}

void tst_lvxadmin::clearCache()
{
    TLeaveFixture rows(*m_tqmb);
    const QString cacheOf1 = u"select CLOSED_YEAR_CODE from LVX_CLOSED_YEAR where EMP_HID=1"_s;
    // A balance run leaves rows in LVX_CLOSED_YEAR, checked here for employee 1. Employee 3 is run
    // too, so a targeted clear can be seen to spare him.
    QCOMPARE(run(logOn() + QStringList{u"balance"_s, u"--employee"_s, u"00001"_s, u"--year"_s, m_thisYear}).exitCode, 0);
    QVERIFY(!rows.Select(cacheOf1).isEmpty());
    QCOMPARE(run(logOn() + QStringList{u"balance"_s, u"--employee"_s, u"00003"_s, u"--year"_s, m_thisYear}).exitCode, 0);

    // Clearing for one employee removes only that employee's rows.
    const TRun one = run(logOn() + QStringList{u"clear-cache"_s, u"--employee"_s, u"00001"_s});
    QCOMPARE(one.exitCode, 0);
    QVERIFY(one.out.contains(u"00001"_s));
    QVERIFY(rows.Select(cacheOf1).isEmpty());
    QVERIFY(!rows.Select(u"select CLOSED_YEAR_CODE from LVX_CLOSED_YEAR where EMP_HID=3"_s).isEmpty());

    QCOMPARE(run(logOn() + QStringList{u"clear-cache"_s}).exitCode, 0);
    // A clear without --employee removes every row whose CLOSED is not 'T'.
    QVERIFY(rows.Select(u"select CLOSED_YEAR_CODE from LVX_CLOSED_YEAR where CLOSED<>'T'"_s).isEmpty());
}

void tst_lvxadmin::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");

    const QString password = TTestServer::adminPassword();
    QTest::newRow("unknown employee") << QStringList{u"balance"_s, u"--employee"_s, u"99999"_s, u"--year"_s, u"2026"_s}
                                      << password << u"no employee"_s;
    QTest::newRow("unknown year") << QStringList{u"balance"_s, u"--employee"_s, u"00001"_s, u"--year"_s, u"1900"_s}
                                  << password << u"no leave year"_s;
    QTest::newRow("unknown absence code")
        << QStringList{u"duration"_s, u"--employee"_s, u"00001"_s, u"--code"_s, u"99"_s, u"--from"_s, u"2026-03-02"_s,
                       u"--to"_s, u"2026-03-06"_s}
        << password << u"no absence code"_s;
    // 1 March to 28 February does not match a leave year of employee 1, who works on the company's
    // years.
    QTest::newRow("dates that are not a leave year")
        << QStringList{u"balance"_s, u"--employee"_s, u"00001"_s, u"--start"_s, u"2026-03-01"_s, u"--end"_s,
                       u"2027-02-28"_s, u"--as-of"_s, u"2026-12-01"_s}
        << password << u"not a leave year"_s;
    QTest::newRow("as of a day before the year")
        << QStringList{u"balance"_s, u"--employee"_s, u"00001"_s, u"--start"_s, u"2026-01-01"_s, u"--end"_s,
                       u"2026-12-31"_s, u"--as-of"_s, u"2025-12-31"_s}
        << password << u"lies before"_s;
    // The only row with a password other than the admin's; the refusal comes at log-on.
    QTest::newRow("wrong password") << QStringList{u"clear-cache"_s} << u"not the password"_s << u"refused"_s;
}

void tst_lvxadmin::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, password);
    QFETCH(QString, message);

    const TRun result = run(logOn() + arguments, password);
    // Failures found while working exit with 1, usage errors with 2; either way stdout stays
    // empty.
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QVERIFY(result.out.isEmpty());
}

void tst_lvxadmin::rightsOfAnEmployee_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("the employee's own balance")
        << QStringList{u"balance"_s, u"--employee"_s, u"00003"_s, u"--year"_s, m_thisYear} << 0 << QString();
    QTest::newRow("another employee's balance")
        << QStringList{u"balance"_s, u"--employee"_s, u"00001"_s, u"--year"_s, m_thisYear} << 1 << u"may not see"_s;
    QTest::newRow("another employee's duration")
        << QStringList{u"duration"_s, u"--employee"_s, u"00001"_s, u"--code"_s, u"1"_s, u"--from"_s, u"2026-03-02"_s,
                       u"--to"_s, u"2026-03-06"_s}
        << 1 << u"may not see"_s;
    QTest::newRow("clearing the cache") << QStringList{u"clear-cache"_s} << 1 << u"may not clear"_s;
}

void tst_lvxadmin::rightsOfAnEmployee()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    QStringList options = logOn();
    // Swaps only the value after --user, keeping the server and settings options.
    options[options.indexOf(u"--user"_s) + 1] = u"employee"_s;
    // The password initTestCase stored for the "employee" account.
    const TRun result = run(options + arguments, u"employee-password"_s);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
}

QTEST_GUILESS_MAIN(tst_lvxadmin)
#include "tst_lvxadmin.moc"
