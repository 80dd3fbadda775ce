#include "engine/NoteSpelling.h"

#include "engine/Scales.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace zintolo
{
    namespace
    {
        // Semitones from a scale's root up to the root of the major scale that holds the same
        // notes (its relative major), indexed by the "scale" choice. The church modes are
        // rotations of a major scale. The minor family (harmonic, melodic, the pentatonic minor
        // and the blues scale) is written as natural minor is, so in its relative major's key.
        // Phrygian Dominant is the fifth mode of a harmonic minor and shares Phrygian's
        // signature (C Phrygian Dominant: Db, Ab, Bb). Whole tone has no key of its own and
        // the major pentatonic is a subset of its major: both read as major on their root.
        constexpr std::array<int, numScales> relativeMajorOffset {
            0,   // Major
            3,   // Minor
            10,  // Dorian
            8,   // Phrygian
            7,   // Lydian
            5,   // Mixolydian
            1,   // Locrian
            3,   // Harm. Minor
            3,   // Mel. Minor
            8,   // Phryg. Dom.
            0,   // Whole Tone
            0,   // Penta Major
            3,   // Penta Minor
            3,   // Blues
        };

        // The major keys written with flats: F, Bb, Eb, Ab, Db and Gb (Gb rather than F#:
        // six flats read more easily than six sharps).
        constexpr std::array<bool, 12> flatMajorKeys {
            false, true, false, true, false, true, true, false, true, false, true, false
        };
    }

    bool keyUsesFlats (int root, int scale) noexcept
    {
        if (root < 0 || root > 11)
            return false;
        const auto major = (root + relativeMajorOffset[(size_t) clampScaleIndex (scale)]) % 12;
        return flatMajorKeys[(size_t) major];
    }

    juce::String spelledNoteName (int note, bool flats)
    {
        return juce::MidiMessage::getMidiNoteName (clampNote (note), ! flats, true, 4);
    }

    juce::String spelledNoteName (int note, int root, int scale)
    {
        return spelledNoteName (note, keyUsesFlats (root, scale));
    }

    juce::String spelledPitchClass (int pitchClass, bool flats)
    {
        return juce::MidiMessage::getMidiNoteName (((pitchClass % 12) + 12) % 12, ! flats, false, 4);
    }
}
