#pragma once

#include <QDateTime>
#include <QString>

// Times data operations on the system clock; elapsed times are in days like every date-time.
class TtqStopWatch
{
public:
    TtqStopWatch();

    void Start();
    void Restart() { Start(); }
    // Freezes the watch and returns the elapsed time in days.
    double Stop();
    double Elapsed() const;
    qint64 ElapsedMSecs() const;
    // "h:m:s:ms" without leading zeros, milliseconds below 100 prefixed by one "0".
    QString ElapsedText() const;
    static QString ElapsedText(qint64 msecs);

    bool Stopped() const { return m_stopped; }
    const QDateTime& StartTime() const { return m_start; }
    const QDateTime& StopTime() const { return m_stop; }

private:
    QDateTime m_start;
    QDateTime m_stop;
    bool m_stopped = false;
};
