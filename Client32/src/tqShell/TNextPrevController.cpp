/*
 * Keeps the back/forward history in a fixed array with a 1-based cursor that starts at 0, before
 * anything is recorded. A flag set by Move makes the next Record call skip the activation that the
 * navigation itself caused.
 */
#include "TNextPrevController.h"

TNextPrevController::TNextPrevController(int emptyValue)
    : m_emptyValue(emptyValue)
{
    m_items.fill(emptyValue);
}

int TNextPrevController::Item(int position) const
{
    // Positions outside 1..Capacity, such as 0 before the first recording, read as the empty
    // value.
    return position >= 1 && position <= Capacity ? m_items[position - 1] : m_emptyValue;
}

void TNextPrevController::Record(int id)
{
    // The activation caused by Back or Forward is swallowed once and the flag is cleared, so the
    // cursor stays where Move put it.
    if (m_navigating) {
        m_navigating = false;
        return;
    }
    // At Capacity the cursor stays at 100, and each new id overwrites item 100.
    if (m_position < Capacity)
        ++m_position;
    m_items[m_position - 1] = id;
}

bool TNextPrevController::CanForward() const
{
    return m_position < Capacity && Item(m_position + 1) != m_emptyValue;
}

bool TNextPrevController::CanBack() const
{
    return m_position != 1 && Item(m_position - 1) != m_emptyValue;
}

bool TNextPrevController::Forward(const TGoTo& goTo)
{
    return CanForward() && Move(1, goTo);
}

bool TNextPrevController::Back(const TGoTo& goTo)
{
    return CanBack() && Move(-1, goTo);
}

bool TNextPrevController::Move(int step, const TGoTo& goTo)
{
    // The flag is set before goTo because goTo's activation calls Record. A successful goTo must
    // lead to that call, which consumes the flag. On refusal the step and the flag are undone.
    m_navigating = true;
    m_position += step;
    if (goTo(Item(m_position)))
        return true;
    m_position -= step;
    m_navigating = false;
    return false;
}
