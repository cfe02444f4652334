/*
 * Exercises the server's GenerateUniqueID call over a TServerLink logged on as administrator.
 * Generators are reached directly by name or through ExecuteProcedure with the lines built by
 * generatorLines. The cases check every schema generator, how increments add up, uniqueness across
 * concurrent clients, the server date and time, and the error for an unknown name.
 */
#include "ERemoteError.h"
#include "TDaySerial.h"
#include "TSchema.h"
#include "TServerLink.h"
#include "TTestServer.h"

#include <QSet>
#include <QTest>

#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {
// Builds the lines passed as ExecuteProcedure's third argument, naming the alias, the generator
// and the increment.
QCborArray generatorLines(const QString& name, int increment)
{
    return {u"[RidiDuva]"_s, u"Alias=LVX"_s, u"[Parameters]"_s, QString(u"GeneratorName="_s + name),
            QString(u"Increment="_s + QString::number(increment))};
}
}

class tst_Generators : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyGeneratorOfTheSchemaAnswers();
    void incrementsAdd();
    void uniqueAcrossConcurrentClients();
    void serverDateAndTime();
    void unknownGeneratorIsAnError();

private:
    TTestServer m_server;
    std::unique_ptr<TServerLink> m_link;
};

void tst_Generators::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_link = m_server.connectAsAdmin();
}

void tst_Generators::everyGeneratorOfTheSchemaAnswers()
{
    const QStringList names = TSchema::instance().generators();
    // These names must exist in the schema, compared without regard to case.
    for (const QString& required : {u"LVX_TRANSACT_G_NEW_REC"_s, u"SYS_Next_SysSecGroups"_s, u"GET_NEXT_SETTINGID"_s,
                                    u"NEXT_SYSTEMJOBQUEUEID"_s})
        QVERIFY2(names.contains(required, Qt::CaseInsensitive), qPrintable(required));
    for (const QString& name : names) {
        const QCborValue value = m_link->call(u"GenerateUniqueID"_s, {name, 1});
        // Each generator must answer with a positive integer.
        QVERIFY2(value.isInteger() && value.toInteger() > 0, qPrintable(name));
    }
}

void tst_Generators::incrementsAdd()
{
    const qint64 first = m_link->call(u"GenerateUniqueID"_s, {u"LVX_YEARS_G_NEW_REC"_s, 1}).toInteger();
    // The lower-case name reaches the same generator, and the answer includes its increment: if
    // the first call gives 100, the second gives 105 and the procedure call gives 106.
    const qint64 second = m_link->call(u"GenerateUniqueID"_s, {u"lvx_years_g_new_rec"_s, 5}).toInteger();
    QCOMPARE(second, first + 5);
    const qint64 third = m_link->call(u"ExecuteProcedure"_s, {u"GenerateUniqueID"_s, QCborValue(QCborValue::Null),
                                                             generatorLines(u"LVX_YEARS_G_NEW_REC"_s, 1)}).toInteger();
    QCOMPARE(third, second + 1);
}

void tst_Generators::uniqueAcrossConcurrentClients()
{
    constexpr int kClients = 4;
    constexpr int kCalls = 150;
    std::mutex lock;
    QList<qint64> values;
    QStringList failures;
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        // Each thread opens and logs on its own link. Failures are collected under the lock and
        // reported afterwards, because the test macros cannot report from another thread.
        clients.emplace_back([&, c] {
            try {
                TServerLink link;
                link.connectToHost(m_server.host(), m_server.port());
                TTestServer::logOn(link, TTestServer::adminUser(), TTestServer::adminPassword());
                for (int i = 0; i < kCalls; ++i) {
                    // Half the clients ask directly, half through the procedure, as aliases decide.
                    const qint64 v = c % 2 == 0
                        ? link.call(u"GenerateUniqueID"_s, {u"LVX_TRANSACT_G_NEW_REC"_s, 1}).toInteger()
                        : link.call(u"ExecuteProcedure"_s, {u"GenerateUniqueID"_s, QCborValue(QCborValue::Null),
                                                           generatorLines(u"LVX_TRANSACT_G_NEW_REC"_s, 1)}).toInteger();
                    // values and failures are shared by all threads, so every append holds the
                    // lock.
                    const std::lock_guard guard(lock);
                    values.append(v);
                }
            } catch (const std::exception& e) {
                const std::lock_guard guard(lock);
                failures.append(QString::fromUtf8(e.what()));
            }
        });
    }
    for (std::thread& t : clients)
        t.join();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    // 4 clients times 150 calls gives 600 values, and the set must keep all 600, meaning no value
    // was handed out twice.
    QCOMPARE(values.size(), kClients * kCalls);
    const QSet<qint64> distinct(values.cbegin(), values.cend());
    QCOMPARE(distinct.size(), values.size());
}

void tst_Generators::serverDateAndTime()
{
    // before and after bracket the calls, so a date change at midnight during the test still
    // passes.
    const double before = TDaySerial::fromDate(QDate::currentDate());
    const double date = m_link->call(u"GenerateUniqueID"_s, {u"GetServerDate"_s, 1}).toDouble();
    const double time = m_link->call(u"GenerateUniqueID"_s, {u"GetServerTime"_s, 1}).toDouble();
    const double now = m_link->call(u"ExecuteProcedure"_s, {u"ServerTime"_s, QCborValue(QCborValue::Null),
                                                           QCborValue(QCborValue::Null)}).toDouble();
    const double after = TDaySerial::fromDate(QDate::currentDate());
    // GetServerDate gives a whole day number, GetServerTime a fraction of a day in [0, 1), and
    // ServerTime both combined, so it falls between today's serial and the end of the bracketing
    // day.
    QVERIFY(date == before || date == after);
    QVERIFY(time >= 0.0 && time < 1.0);
    QVERIFY(now >= before && now < after + 1.0);
}

void tst_Generators::unknownGeneratorIsAnError()
{
    try {
        m_link->call(u"GenerateUniqueID"_s, {u"NO_SUCH_G_NEW_REC"_s, 1});
        QFAIL("an unknown generator answered");
    } catch (const ERemoteError& e) {
        // The error message must name the unknown generator.
        QVERIFY(e.message().contains(u"NO_SUCH_G_NEW_REC"_s));
    }
}

QTEST_GUILESS_MAIN(tst_Generators)
#include "tst_Generators.moc"
