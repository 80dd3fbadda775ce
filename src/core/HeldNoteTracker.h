#pragma once

#include "core/SeqLockedNotes.h"
#include "engine/NoteView.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <atomic>
#include <cstdint>

namespace zintolo
{
    // The record of the keys the player holds. Everything here runs on the audio thread except
    // heldSnapshot() and heldRevision(), which any thread may call.
    //
    // Held notes are what the chord builder uses: ascending and distinct. Pressed keys are the
    // keys physically down, in the order they went down. With latch on, releasing every key
    // keeps the held notes; the next key then starts a new chord. Channels are ignored: a note
    // number is held once, whichever channels it arrives on.
    class HeldNoteTracker
    {
    public:
        static constexpr int numNotes = 128;

        HeldNoteTracker();

        // Applies one event when it is a note event and returns true; returns false for any
        // other event, which the caller passes through. Sets changed when the held notes
        // changed; the change is published by publishChange.
        bool applyNoteEvent (const juce::uint8* data, int size, bool& changed) noexcept;

        // Publishes the held notes after a group of applyNoteEvent calls changed them.
        void publishChange() noexcept;

        // Switching latch off makes the held notes equal to the keys still down. Returns
        // whether the held notes changed.
        bool setLatch (bool shouldLatch) noexcept;

        void clearHeldNotes() noexcept;

        // Integer mean of the last non-zero velocities of the held notes, 1..127; 100 when no
        // held note has a velocity.
        int averageVelocity() const noexcept;

        NoteView heldNotes() const noexcept    { return { held.data(), heldCount }; }
        bool isEmpty() const noexcept          { return heldCount == 0; }
        bool isHeld (int note) const noexcept;
        bool isLatched() const noexcept        { return latch; }

        // The first 32 held notes and their velocities, always from one consistent moment.
        NoteSnapshot heldSnapshot() const noexcept  { return snapshot.read(); }

        // Incremented after every change of the held notes has been published.
        int heldRevision() const noexcept           { return revision.load (std::memory_order_acquire); }

    private:
        void noteDown (int note, int velocity, bool& changed) noexcept;
        void noteUp (int note, bool& changed) noexcept;
        bool addHeld (int note) noexcept;
        bool removeHeld (int note) noexcept;
        void publishSnapshot() noexcept;

        std::array<int, numNotes> held {};
        int heldCount = 0;
        std::array<int, numNotes> pressed {};
        int pressedCount = 0;
        bool latch = false;
        bool releasedAll = false;
        std::array<std::uint8_t, numNotes> lastVelocity {};

        SeqLockedNotes snapshot;
        std::atomic<int> revision { 0 };

        JUCE_DECLARE_NON_COPYABLE (HeldNoteTracker)
    };
}
