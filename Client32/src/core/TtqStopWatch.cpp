/*
 * Measures wall-clock time from Start to Stop and reports it as a fraction of a day or as an
 * "h:m:s:ms" text. Until Stop is called, the elapsed figures keep running against the current
 * time.
 */
#include "TtqStopWatch.h"

using namespace Qt::StringLiterals;

namespace {
constexpr double kMSecsPerDay = 24.0 * 60 * 60 * 1000;
}

TtqStopWatch::TtqStopWatch()
{
    Start();
}

void TtqStopWatch::Start()
{
    m_start = QDateTime::currentDateTime();
    m_stop = m_start;
    m_stopped = false;
}

double TtqStopWatch::Stop()
{
    m_stop = QDateTime::currentDateTime();
    m_stopped = true;
    return Elapsed();
}

double TtqStopWatch::Elapsed() const
{
    // One hour, 3,600,000 ms, gives 0.041666… days.
    return static_cast<double>(ElapsedMSecs()) / kMSecsPerDay;
}

qint64 TtqStopWatch::ElapsedMSecs() const
{
    const QDateTime end = m_stopped ? m_stop : QDateTime::currentDateTime();
    return m_start.msecsTo(end);
}

QString TtqStopWatch::ElapsedText() const
{
    return ElapsedText(ElapsedMSecs());
}

QString TtqStopWatch::ElapsedText(qint64 msecs)
{
    const qint64 ms = msecs % 1000;
    const qint64 seconds = msecs / 1000 % 60;
    const qint64 minutes = msecs / 60000 % 60;
    const qint64 hours = msecs / 3600000;
    // Example: 3,723,045 ms gives "1:2:3:045", and 5 ms gives "0:0:0:05".
    const QString msText = ms >= 100 ? QString::number(ms) : u'0' + QString::number(ms);
    return u"%1:%2:%3:"_s.arg(hours).arg(minutes).arg(seconds) + msText;
}
