#pragma once

#include <array>
#include <functional>

// Back/forward history of the nodes the shell activated. Items are numbered 1 to Capacity;
// recording past the last item overwrites it, and a new recording keeps the items beyond it.
class TNextPrevController
{
public:
    static constexpr int Capacity = 100;
    // Selects a node; false when the node could not be selected (for example the module refused to be left).
    using TGoTo = std::function<bool(int id)>;

    explicit TNextPrevController(int emptyValue = 0);

    int EmptyValue() const { return m_emptyValue; }
    int Position() const { return m_position; }
    bool Navigating() const { return m_navigating; }
    // Item 1..Capacity; EmptyValue outside that range.
    int Item(int position) const;

    // Called on every activation: the activation that Back or Forward caused is not recorded.
    void Record(int id);
    bool CanForward() const;
    bool CanBack() const;
    // Move and go to the item; a refused move is undone so the history keeps matching the shell.
    bool Forward(const TGoTo& goTo);
    bool Back(const TGoTo& goTo);

private:
    bool Move(int step, const TGoTo& goTo);

    int m_emptyValue;
    int m_position = 0;
    bool m_navigating = false;
    std::array<int, Capacity> m_items;
};
