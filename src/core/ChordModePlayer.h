#pragma once

#include "engine/ChordNotes.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace zintolo
{
    // The chord that chord mode (arp off) has sounding on the output, and the note events that
    // move it to another chord. Only the audio thread uses it.
    class ChordModePlayer
    {
    public:
        // Releases what the new chord drops, then strikes what it adds, at the given sample;
        // notes both chords share keep sounding.
        void moveTo (const ChordNotes& notes, int velocity, int channel, int sample, juce::MidiBuffer& out) noexcept;

        // Releases every sounding note and strikes the whole new chord, shared notes included
        // (a new arranger segment starts its chord afresh).
        void restrike (const ChordNotes& notes, int velocity, int channel, int sample, juce::MidiBuffer& out) noexcept;

        // A note-off for every sounding note (when out is given), then nothing sounds.
        void releaseAll (juce::MidiBuffer* out, int channel, int sample) noexcept;

        // Strikes the sounding chord again where the block has not struck it yet (the output
        // channel coming back from Off).
        void strikeAgain (int channel, juce::MidiBuffer& out) const noexcept;

        const ChordNotes& sounding() const noexcept { return chord; }
        bool isSounding() const noexcept { return ! chord.empty(); }

        // Velocity of a chord struck again without a key to take it from.
        static constexpr juce::uint8 restrikeVelocity = 100;

    private:
        ChordNotes chord;
    };
}
