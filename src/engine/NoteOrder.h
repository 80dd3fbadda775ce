#pragma once

#include "engine/NoteView.h"

namespace juce { class Random; }

// The arpeggiator's note order: which chord note plays at the next grid column that sounds.
// The chord is repeated over the octave range, giving b = chord size x octaves positions;
// position p is chord note p mod size raised by 12 x (p div size). Each mode is a rule for
// walking those positions, driven by a small cursor the pattern render owns.
namespace zintolo
{
    // Note orders: the "arpmode" choice.
    enum class NoteOrderMode : int
    {
        up, down, upDown, downUp, converge, diverge, thirds, skip,
        pedal, thumb, spiral, addOne, doubleStep, stutter, random, asPlayed
    };
    inline constexpr int numNoteOrderModes = 16;
    inline constexpr int maxArpOctaves = 6;

    // Where a note order stands. A default-constructed cursor is in the reset state. The cursor
    // is deliberately not tied to a chord: carried into a segment with a different chord or
    // octave range it keeps its fields, and the rules apply to the new size as they stand.
    struct NoteOrderCursor
    {
        int index = 0;        // chord position within the octave (Up, Down, Up-Down, Down-Up, As Played)
        int octave = 0;       // octave of the position (same modes)
        int counter = 0;      // step counter of the pattern modes (Converge .. Stutter)
        int runLength = 0;    // length of the current run minus one (Add One)
        bool rising = true;   // direction (Up-Down; read inverted by Down-Up, see NoteOrder.cpp)

        void reset() noexcept { *this = NoteOrderCursor{}; }

        bool operator== (const NoteOrderCursor& o) const noexcept
        {
            return index == o.index && octave == o.octave && counter == o.counter
                && runLength == o.runLength && rising == o.rising;
        }
        bool operator!= (const NoteOrderCursor& o) const noexcept { return ! (*this == o); }
        bool isReset() const noexcept { return *this == NoteOrderCursor{}; }
    };

    // One answer of the note order. note is -1 (and chordIndex -1) when there is nothing to
    // play. chordIndex is the index into the chord of the note played, so the caller can tell
    // added bass notes from chord tones.
    struct ArpNote
    {
        int note = -1;
        int chordIndex = -1;
    };

    // Picks the next note of the ascending chord repeated over `octaves` octaves (1..6; larger
    // values are clamped to 6) by `mode` (the "arpmode" index, clamped to 0..15), and advances
    // the cursor. An empty chord or octaves < 1 gives note -1 and leaves the cursor alone.
    // "Random" draws one nextInt from `random` and leaves the cursor alone; seeding is the
    // caller's, so a seeded render is reproducible. The note is clamped to 0..127.
    ArpNote nextArpNote (NoteOrderCursor& cursor, NoteView chord, int mode, int octaves,
                         juce::Random& random) noexcept;
}
