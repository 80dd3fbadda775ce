#pragma once

#include "engine/ChordNotes.h"
#include "engine/NoteView.h"

// Turns held notes into the note set the arpeggiator plays. All functions are pure except for
// Auto voicing, which reads and updates the caller's previousChord. They allocate nothing and
// are safe on the audio thread.
namespace zintolo
{
    // Chord types: the "arpchordtype" choice.
    enum class ChordType : int { off, root, octave, power, triad, seventh, sus4, sus2, ninth, eleventh };
    inline constexpr int numChordTypes = 10;

    // Voicings: the "arpvoicing" choice.
    enum class Voicing : int { close, open, drop1, drop2, drop3, wide, autoVoice };
    inline constexpr int numVoicings = 7;

    // Added bass notes: the "arpaddbass" choice.
    enum class BassMode : int { none, addBass, twoBass, fifthBelow, rootFifth, pedal };
    inline constexpr int numBassModes = 6;

    // Shapes of the step grid's Chord row: the "arpchordrowtype" choice.
    enum class ChordRowType : int { matchChordType, octave, power, triad, triadBass, open, openBass, firstInversion, secondInversion };
    inline constexpr int numChordRowTypes = 9;

    // The chord part of the arp settings, as raw choice indices. Out-of-range values are
    // clamped by every function here.
    struct ChordSettings
    {
        int chordType = (int) ChordType::triad;
        int voicing = (int) Voicing::close;
        int bass = (int) BassMode::none;
        int octave = 0;              // -2..2, whole octaves; only applied with input enabled
        bool inputEnabled = true;    // off: the held notes are only voiced, no chord is built
        int chordRowType = (int) ChordRowType::matchChordType;
    };

    // The chord the arpeggiator plays: ascending, distinct notes 0..127; empty when nothing is
    // held. With input enabled the chord is built on the lowest held note (see below) and then
    // moved by the octave setting; with input disabled the held notes are voiced as they are.
    //
    // Building on the lowest held note a: when a is in the key (keyRoot 0..11) the chord takes
    // its thirds from the key's scale; when a is outside the key it is built on a with the
    // scale's intervals; with keyRoot = noKey it is built on a as in "Major". The root always
    // sounds at a. Bass notes are added below even when the chord type is "Off".
    //
    // previousChord is the Auto voicing memory: Auto moves each note to the octave nearest the
    // previous chord, and every non-empty voiced chord (before bass and octave) is copied into
    // it. Pass an empty list for a result that does not depend on history.
    ChordNotes buildChord (NoteView held, const ChordSettings& settings, int keyRoot, int scale,
                           ChordNotes& previousChord) noexcept;

    // The input-disabled path: the distinct held notes sorted, voiced when there are at least
    // three, with bass notes added relative to the lowest held note ("Fifth below" is a fourth
    // down, a - 5). Ascending, distinct, clamped to 0..127. The octave setting does not apply
    // here.
    ChordNotes voiceHeldNotes (NoteView held, int voicing, int bass, ChordNotes& previousChord) noexcept;

    // The notes of the step grid's Chord row, in playing order (not sorted), each clamped to
    // 0..127 and each pitch once (a repeat is dropped, the first place kept); empty when
    // nothing is held. With a key, a lowest note outside the key is replaced by the key's
    // tonic in that octave. The "Match Chord Type" shape gives a plain triad here; the row
    // normally plays the built chord instead for that type.
    ChordNotes chordRowNotes (NoteView held, const ChordSettings& settings, int keyRoot, int scale) noexcept;
}
