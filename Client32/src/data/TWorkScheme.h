#pragma once

#include <QList>

#include <array>

// One LVX_SCHEMEDT row: NO_DAYS consecutive days of the scheme's week with HRSPERDAY hours each.
struct TSchemeDetailRow
{
    qint64 SCHEMEDT_CODE = 0;
    int NO_DAYS = 0;
    double HRSPERDAY = 0;
};

// A work scheme as the duration needs it: the week table of 7 slots filled from the detail rows in
// key order, the cycle length N (the days all rows cover) and EFECTIVE, the weekday (1 Sunday ...
// 7 Saturday) of slot 0. Only the first 7 days are kept; positions past slot 6 count as days off.
class TWorkScheme
{
public:
    static constexpr int kSlots = 7;

    TWorkScheme() = default;
    TWorkScheme(QList<TSchemeDetailRow> rows, int efective);

    // False for a grade without a scheme or a scheme without days: nothing can be walked.
    bool IsValid() const { return m_cycleLength > 0; }
    qint64 CycleLength() const { return m_cycleLength; }
    int Efective() const { return m_efective; }
    const std::array<double, kSlots>& Slots() const { return m_slots; }

    // The slot position of a day: (day number - EFECTIVE) modulo N; every position past slot 6
    // comes back as 7, a day off.
    int StartSlot(double day) const;
    // The position after a slot: after slot 6 (or any position past it) comes slot 0.
    static int NextSlot(int slot);
    // Hours of a slot position; positions past slot 6 have none.
    double HoursAt(int slot) const;

    // Slots 0-6 the week table, slot 7 EFECTIVE (the weekly time configuration of a resource).
    std::array<double, 8> DayHours() const;

private:
    std::array<double, kSlots> m_slots{};
    qint64 m_cycleLength = 0;
    int m_efective = 0;
};
