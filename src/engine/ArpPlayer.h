#pragma once

#include "engine/ChordNotes.h"
#include "engine/RenderedPattern.h"

#include <array>

namespace juce { class MidiBuffer; }

namespace zintolo
{
    // State of the "Free" rate clock, kept between blocks and reset on the arp's start edge.
    struct FreeRateState
    {
        double phase = 0.0;         // in free steps
        int stepCounter = 0;
        int patternVersion = -1;    // version the counter was last reduced against
    };

    // One block of note-rate playback.
    struct SyncedBlock
    {
        double position = 0.0;          // block start on the host time line, in samples
        int numSamples = 0;
        double samplesPer16th = 0.0;
        double lookBackStart = 0.0;     // in 16ths; catch-up range start (position / samplesPer16th for none)
        float swing = 0.0f;             // "arpswing"
        int channel = 1;
        bool notesHeld = false;
        int sampleOffset = 0;           // where position falls in the output buffer
    };

    // One block of "Free" rate playback.
    struct FreeBlock
    {
        float hz = 2.0f;
        float gateFraction = 0.5f;
        int numSamples = 0;
        double sampleRate = 44100.0;
        int channel = 1;
        int sampleOffset = 0;           // where the block starts in the output buffer
    };

    // Plays the published loop on the audio thread and keeps the books of every note it
    // started, so that each note-on gets exactly one note-off: at its own time, or from
    // allNotesOff. Fixed-size storage only; nothing here allocates.
    class ArpPlayer
    {
    public:
        static constexpr int maxPendingOffs = 1024;

        // A note rate: the loop laid against the host time line, swung, with catch-up of notes
        // missed while a new pattern was being rendered.
        void playSynced (const RenderedPattern& pattern, const SyncedBlock& block, juce::MidiBuffer& out) noexcept;

        // The "Free" rate: the notes of one step index sound together on each tick of the clock.
        void playFree (const RenderedPattern& pattern, FreeRateState& clock, const FreeBlock& block,
                       juce::MidiBuffer& out) noexcept;

        // A note-off at the given sample for every sounding note (when out is given), then
        // forgets them.
        void allNotesOff (juce::MidiBuffer* out, int channel, int sampleOffset = 0) noexcept;

        bool hasSoundingNotes() const noexcept { return numSyncedOffs + numFreeOffs > 0; }
        int soundingCount (int note) const noexcept;

        // Auto voicing memory of the chord built on the audio thread. (The chord the editor shows
        // as playing is published by the processor, which owns its cross-thread hand-off.)
        ChordNotes previousChord;

    private:
        struct SyncedOff
        {
            double loopTime = 0.0;      // 16ths inside the loop
            double dueSample = 0.0;     // on the time line, for when the loop itself moved
            int note = 0;
            int offsetInBlock = -1;     // when it ends inside the block being played: where
        };

        struct FreeOff
        {
            double phase = 0.0;
            int note = 0;
        };

        struct Window;

        void noteOn (juce::MidiBuffer& out, int channel, int note, int velocity, int offset) noexcept;
        void noteOff (juce::MidiBuffer& out, int channel, int note, int offset) noexcept;
        void endEarlier (juce::MidiBuffer& out, int channel, int note, int offset) noexcept;

        void releaseSyncedOffs (juce::MidiBuffer& out, int channel) noexcept;
        void releaseFreeOffs (juce::MidiBuffer& out, int channel) noexcept;
        void flushBeyondLoop (juce::MidiBuffer& out, int channel, double loopLength) noexcept;
        void fireOffsInBlock (juce::MidiBuffer& out, int channel) noexcept;
        void catchUp (const RenderedPattern& pattern, const Window& w, juce::MidiBuffer& out) noexcept;
        void markOffsInBlock (const Window& w) noexcept;
        void startNotes (const RenderedPattern& pattern, const Window& w, juce::MidiBuffer& out) noexcept;
        void startNote (const RenderedPattern& pattern, const Window& w, const PatternNote& note,
                        long long loop, double onTime, int offset, juce::MidiBuffer& out) noexcept;
        void sendControllers (const RenderedPattern& pattern, const Window& w, juce::MidiBuffer& out) noexcept;

        std::array<SyncedOff, maxPendingOffs> syncedOffs {};
        int numSyncedOffs = 0;
        std::array<FreeOff, maxPendingOffs> freeOffs {};
        int numFreeOffs = 0;
        std::array<int, 128> sounding {};
        int eventOffset = 0;    // the current block's sampleOffset, added to every event
    };
}
