#pragma once

#include <QColor>
#include <QObject>
#include <QTime>

// Settings of the scheduling module: read from the settings file at start-up, completed from the
// scheduling database's SystemSettings by the scheduling data layer.
class TtqScheduler : public QObject
{
    Q_OBJECT

public:
    // Reads section [tqSchedule_Data] of tqLVX.ini in programFolder (with trailing separator).
    explicit TtqScheduler(const QString& programFolder, QObject* parent = nullptr);

    // Zeroes the times and slot figures before a load.
    void ResetTimes();
    // TotalMinutes and SlotCount from the start and end times and the slot length.
    void ComputeSlots();

    QString ConnectionName;
    QString ImportConnectionName;
    QString SystemName;
    QString ImportResourcesSQL;
    QTime DefaultStartTime;
    QTime DefaultEndTime;
    int DefaultTimePerSlot = 0;  // minutes
    int TotalMinutes = 0;
    int SlotCount = 0;
    QColor DefaultEmptyGridColor;
    QColor DefaultGridColor;
    QColor DefaultGridFontColor;
};
