// The record-absence screen over a large organisation: the time from focusing an employee to his
// detail shown (leave years, absences of the year, leave summary) and the round trips it took,
// for employees spread over the list. The screen waits for the focus to rest (the detail timer)
// before it loads; that wait is by design and measured apart.
//   bench_record_absence [employees]     (6000 by default)
#include "TBench.h"
#include "TBenchStaff.h"
#include "TDM.h"
#include "TGlobals.h"
#include "TLVX_frmRecord_Absence.h"
#include "TRemoteConnection.h"
#include "TSecurityTestData.h"
#include "TTestServer.h"
#include "TdmTQMB.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
const char* const kName = "bench_record_absence";
// Number of leave years the generated staff get, ending with the current year. With the current
// year 2025, lastYear - kYears + 1 gives 2023, so the years are 2023, 2024 and 2025.
constexpr int kYears = 3;
// Number of rows focused in each pass. measure spreads them over the grid as (rows - 1) * i /
// kSamples for i = 1..kSamples, so with 6000 rows they run from row 239 to row 5999, and row 0 is
// not among them.
constexpr int kSamples = 25;
const QString kManager = u"MANAGER"_s;
const QString kManagerPassword = u"Bench-Manager-Pw1"_s;

// One focus: the wall time in milliseconds until the detail was shown, and the round trips counted
// since the counter was reset just before the focus.
struct TSample {
    double ms = 0;
    qint64 trips = 0;
};

// Focuses the row and waits for the detail; throws when it does not come.
TSample focusAndWait(TLVX_frmRecord_Absence& form, QTableView& employees, TdmTQMB& tqmb, int row)
{
    // The spy is made before the focus changes, so a DetailShown emitted inside setCurrentIndex
    // itself is still recorded.
    QSignalSpy shown(&form, &TLVX_frmRecord_Absence::DetailShown);
    // Resetting the counter here makes trips count only this focus.
    tqmb.ActiveConnection()->ResetRoundTrips();
    QElapsedTimer timer;
    timer.start();
    employees.setCurrentIndex(employees.model()->index(row, 0));
    // If the detail was already shown during setCurrentIndex, waiting would block until a second
    // emission, so wait() runs only when nothing has been recorded yet. The wait gives up after 60
    // s and returns false.
    if (shown.isEmpty() && !shown.wait(60000))
        throw std::runtime_error("the detail was not shown");
    return {double(timer.nsecsElapsed()) / 1e6, tqmb.ActiveConnection()->RoundTrips()};
}

QList<TSample> measure(TLVX_frmRecord_Absence& form, TdmTQMB& tqmb)
{
    // The grid is found by its object name. If the name changes on the form, this throws.
    auto* employees = form.findChild<QTableView*>(u"cxEmployee_List_TV"_s);
    if (!employees)
        throw std::runtime_error("the employee grid is missing");
    const int rows = employees->model()->rowCount();
    QList<TSample> samples;
    for (int i = 1; i <= kSamples; ++i)
        samples.append(focusAndWait(form, *employees, tqmb, int(qint64(rows - 1) * i / kSamples)));
    return samples;
}

void print(const char* title, const QList<TSample>& samples)
{
    QList<double> times;
    for (const TSample& sample : samples)
        times.append(sample.ms);
    // Both the median and max_element need a non-empty list, which kSamples being above 0 ensures.
    // The round trips printed are those of the last sample only, not a sum.
    std::printf("  %s median %8.1f ms, slowest %8.1f ms, %lld round trips\n", title, TBench::Median(times),
                *std::max_element(times.begin(), times.end()), static_cast<long long>(samples.last().trips));
}
}

int main(int argc, char* argv[])
{
    // Falls back to the offscreen platform unless the caller chose one, so the form can be shown
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TBench::Prepare(LVX_TQMBSRV_PATH);
    // toInt gives 0 for text that is not a number, so such an argument is rejected by the check
    // below.
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 6000;
    if (count <= 0)
        return TBench::Fail(kName, u"the number of employees must be above 0"_s);

    const int lastYear = QDate::currentDate().year();
    const TBenchStaff staff(count, lastYear - kYears + 1, kYears);
    TTestServer server;
    if (!server.start())
        return TBench::Fail(kName, server.errorString());
    // Both scripts must succeed, or the bench stops with the server's error.
    if (!server.execSql(staff.Organisation()) || !server.execSql(staff.EmployeeRows()))
        return TBench::Fail(kName, server.errorString());
    try {
        QTemporaryDir folder;
        TGlobals globals(folder.path());
        // A manager who keeps the parameters sees every employee.
        TSecurityTestData security(server);
        security.addUser(kManager, kManagerPassword);
        security.addToGroup(kManager, security.addGroup(u"Managers"_s, {u"LVX_MODIFY_PARAMETERS"_s}));
        const std::unique_ptr<TdmTQMB> tqmb = TBench::LogOn(server, kManager, kManagerPassword);
        TDM dm(tqmb.get());
        if (!dm.Ready())
            return TBench::Fail(kName, u"the data module is not ready"_s);
        dm.SetGlobalUserSettingByUser(kManager);

        // The configured interval is kept so it can be printed at the end. Setting it to 0 means
        // the measured times leave out the timer's wait.
        const int rest = globals.Settings().RefreshTimerInterval;
        globals.Settings().RefreshTimerInterval = 0;
        TLVX_frmRecord_Absence form(&dm);
        form.Construct(QString());
        form.resize(1280, 800);
        // As in focusAndWait, the spy is made before show() so the first detail is caught even if
        // it is emitted while the form is showing.
        QSignalSpy first(&form, &TLVX_frmRecord_Absence::DetailShown);
        QElapsedTimer opening;
        opening.start();
        form.show();
        // The opening loads the lists as well as the first detail, so it gets 120 s against the 60
        // s of one focus.
        if (first.isEmpty() && !first.wait(120000))
            return TBench::Fail(kName, u"the screen never showed its first employee"_s);
        const double openMs = double(opening.nsecsElapsed()) / 1e6;

        std::printf("Record Absence over %d employees, %d leave years, %d absences a year each\n", count, kYears,
                    TBenchStaff::kAbsencesPerYear);
        std::printf("  opening (lists, first employee's detail): %.1f ms\n", openMs);
        std::printf("Focus an employee -> detail shown (years, absences, summary), %d employees:\n", kSamples);
        // The order of the two passes matters: both visit the same rows, and the second pass is
        // timed against the cache the first one wrote.
        print("first visit (balance calculated, cache written):", measure(form, *tqmb));
        print("second visit (balance from the cache):          ", measure(form, *tqmb));
        std::printf("  plus the detail timer's rest of %d ms the screen waits for by design\n", rest);
    } catch (const std::exception& error) {
        return TBench::Fail(kName, QString::fromUtf8(error.what()));
    }
    return 0;
}
