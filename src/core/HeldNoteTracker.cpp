#include "core/HeldNoteTracker.h"

#include <algorithm>

namespace zintolo
{
    namespace
    {
        bool isNoteOn (const juce::uint8* data, int size) noexcept
        {
            return size >= 3 && (data[0] & 0xf0) == 0x90;
        }

        bool isNoteOff (const juce::uint8* data, int size) noexcept
        {
            return size >= 3 && (data[0] & 0xf0) == 0x80;
        }
    }

    HeldNoteTracker::HeldNoteTracker()
    {
        publishSnapshot();
    }

    bool HeldNoteTracker::applyNoteEvent (const juce::uint8* data, int size, bool& changed) noexcept
    {
        if (isNoteOn (data, size) && data[2] > 0)
            noteDown (data[1] & 0x7f, data[2], changed);
        else if (isNoteOff (data, size) || isNoteOn (data, size))
            noteUp (data[1] & 0x7f, changed);
        else
            return false;

        return true;
    }

    void HeldNoteTracker::publishChange() noexcept
    {
        publishSnapshot();
        revision.fetch_add (1, std::memory_order_acq_rel);
    }

    void HeldNoteTracker::noteDown (int note, int velocity, bool& changed) noexcept
    {
        lastVelocity[(size_t) note] = (std::uint8_t) velocity;

        if (latch && releasedAll)
        {
            heldCount = 0;
            releasedAll = false;
            changed = true;
        }

        if (std::find (pressed.begin(), pressed.begin() + pressedCount, note) == pressed.begin() + pressedCount)
            pressed[(size_t) pressedCount++] = note;

        if (addHeld (note))
            changed = true;
    }

    void HeldNoteTracker::noteUp (int note, bool& changed) noexcept
    {
        const auto end = pressed.begin() + pressedCount;
        const auto it = std::find (pressed.begin(), end, note);

        if (it != end)
        {
            std::copy (it + 1, end, it);
            --pressedCount;
        }

        if (latch)
        {
            if (pressedCount == 0)
                releasedAll = true;
        }
        else if (removeHeld (note))
        {
            changed = true;
        }
    }

    bool HeldNoteTracker::addHeld (int note) noexcept
    {
        const auto end = held.begin() + heldCount;
        const auto it = std::lower_bound (held.begin(), end, note);

        if (it != end && *it == note)
            return false;

        std::copy_backward (it, end, end + 1);
        *it = note;
        ++heldCount;
        return true;
    }

    bool HeldNoteTracker::removeHeld (int note) noexcept
    {
        const auto end = held.begin() + heldCount;
        const auto it = std::lower_bound (held.begin(), end, note);

        if (it == end || *it != note)
            return false;

        std::copy (it + 1, end, it);
        --heldCount;
        return true;
    }

    bool HeldNoteTracker::isHeld (int note) const noexcept
    {
        const auto end = held.begin() + heldCount;
        return std::binary_search (held.begin(), end, note);
    }

    bool HeldNoteTracker::setLatch (bool shouldLatch) noexcept
    {
        if (shouldLatch == latch)
            return false;

        latch = shouldLatch;

        if (latch)
            return false;

        std::array<int, numNotes> keys = pressed;
        std::sort (keys.begin(), keys.begin() + pressedCount);
        const bool changed = heldCount != pressedCount
                          || ! std::equal (keys.begin(), keys.begin() + pressedCount, held.begin());

        held = keys;
        heldCount = pressedCount;
        releasedAll = false;
        publishSnapshot();

        if (changed)
            revision.fetch_add (1, std::memory_order_acq_rel);

        return changed;
    }

    void HeldNoteTracker::clearHeldNotes() noexcept
    {
        heldCount = 0;
        pressedCount = 0;
        releasedAll = false;
        publishSnapshot();
        revision.fetch_add (1, std::memory_order_acq_rel);
    }

    int HeldNoteTracker::averageVelocity() const noexcept
    {
        int sum = 0;
        int count = 0;

        for (int i = 0; i < heldCount; ++i)
        {
            const int v = lastVelocity[(size_t) held[(size_t) i]];

            if (v > 0)
            {
                sum += v;
                ++count;
            }
        }

        return count == 0 ? 100 : std::clamp (sum / count, 1, 127);
    }

    void HeldNoteTracker::publishSnapshot() noexcept
    {
        NoteSnapshot s;
        s.count = std::min (heldCount, NoteSnapshot::capacity);

        for (int i = 0; i < s.count; ++i)
        {
            s.notes[(size_t) i] = held[(size_t) i];
            s.velocities[(size_t) i] = lastVelocity[(size_t) held[(size_t) i]];
        }

        snapshot.publish (s);
    }
}
