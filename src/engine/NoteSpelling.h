#pragma once

#include <juce_core/juce_core.h>

// How a note is written for a musician reading it in a key: with flats in the flat keys, with
// sharps everywhere else.
namespace zintolo
{
    // True when the key on root (a pitch class 0..11, or noKey) in the given scale is written
    // with flats. Every scale is judged by its relative major, the major scale with the same
    // key signature: flats when that major is F, Bb, Eb, Ab, Db or Gb. So C minor (Eb major)
    // and G Dorian (F major) take flats, E minor (G major) and D Dorian (C major) sharps.
    // No key reads as sharps.
    bool keyUsesFlats (int root, int scale) noexcept;

    // A note's name with its octave, middle C (60) being "C4": "Eb4" when flats is true,
    // "D#4" otherwise. Only the black keys change; a flat key's Cb or Fb is still written B
    // or E, which reads more easily on a pitch line than a strict key signature.
    juce::String spelledNoteName (int note, bool flats);

    // The name of a note in the key on root in the given scale.
    juce::String spelledNoteName (int note, int root, int scale);

    // A pitch class (0..11) without an octave, "Eb" or "D#" as flats says.
    juce::String spelledPitchClass (int pitchClass, bool flats);
}
