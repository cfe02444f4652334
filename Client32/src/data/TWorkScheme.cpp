/*
 * Builds a scheme's week table from its detail rows and maps days onto slots. The constructor
 * sorts the rows by key and lays each row's NO_DAYS out from where the previous row ended, while
 * the cycle length counts every row's days. Example: 5 days of 8 hours then 2 days of 0 give slots
 * 8,8,8,8,8,0,0 and a cycle of 7.
 */
#include "TWorkScheme.h"

#include "DateFunctions.h"

#include <algorithm>

TWorkScheme::TWorkScheme(QList<TSchemeDetailRow> rows, int efective)
    : m_efective(efective)
{
    std::stable_sort(rows.begin(), rows.end(), [](const TSchemeDetailRow& a, const TSchemeDetailRow& b) {
        return a.SCHEMEDT_CODE < b.SCHEMEDT_CODE;
    });
    for (const TSchemeDetailRow& row : rows) {
        // Rows without days neither fill slots nor lengthen the cycle.
        if (row.NO_DAYS <= 0)
            continue;
        const qint64 end = m_cycleLength + row.NO_DAYS;
        // Days past slot 6 still lengthen the cycle but get no slot.
        for (qint64 slot = m_cycleLength; slot < std::min<qint64>(end, kSlots); ++slot)
            m_slots[size_t(slot)] = row.HRSPERDAY;
        m_cycleLength = end;
    }
}

int TWorkScheme::StartSlot(double day) const
{
    if (!IsValid())
        return 0;
    const auto offset = qint64(DateFunctions::WholeDay(day)) - m_efective;
    // Adding the length before the second modulo keeps the result at 0 or above. Example: cycle 7,
    // offset -2 gives 5.
    const qint64 slot = (offset % m_cycleLength + m_cycleLength) % m_cycleLength;
    return slot < kSlots ? int(slot) : kSlots;
}

int TWorkScheme::NextSlot(int slot)
{
    // Any position of 6 or higher wraps to 0.
    return slot >= kSlots - 1 ? 0 : slot + 1;
}

double TWorkScheme::HoursAt(int slot) const
{
    return slot >= 0 && slot < kSlots ? m_slots[size_t(slot)] : 0.0;
}

std::array<double, 8> TWorkScheme::DayHours() const
{
    std::array<double, 8> hours{};
    std::copy(m_slots.begin(), m_slots.end(), hours.begin());
    // EFECTIVE is stored as a double in the eighth place.
    hours[kSlots] = m_efective;
    return hours;
}
