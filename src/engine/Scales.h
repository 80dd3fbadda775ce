#pragma once

#include <array>

// Scale-degree arithmetic shared by the chord builder, the step grid, the arranger and the
// editor. Every function clamps its scale index into the table and its resulting notes into
// 0..127, so callers can pass raw parameter values.
namespace zintolo
{
    // A key root is a pitch class 0..11, or noKey when key lock is off (the "root" choice
    // index minus one).
    inline constexpr int noKey = -1;

    inline constexpr int numScales = 14;

    // Semitone offsets of each scale, indexed by the "scale" choice. The eighth entry is always
    // the octave, and scales with fewer than seven tones repeat 12 after their last tone. Those
    // filler 12s are deliberate: degree arithmetic reads them as stored, so in a pentatonic
    // scale degrees 5 and 6 both land on the octave.
    using ScaleOffsets = std::array<int, 8>;
    inline constexpr std::array<ScaleOffsets, numScales> scaleTable {{
        {{ 0, 2, 4, 5, 7, 9, 11, 12 }},   // Major
        {{ 0, 2, 3, 5, 7, 8, 10, 12 }},   // Minor
        {{ 0, 2, 3, 5, 7, 9, 10, 12 }},   // Dorian
        {{ 0, 1, 3, 5, 7, 8, 10, 12 }},   // Phrygian
        {{ 0, 2, 4, 6, 7, 9, 11, 12 }},   // Lydian
        {{ 0, 2, 4, 5, 7, 9, 10, 12 }},   // Mixolydian
        {{ 0, 1, 3, 5, 6, 8, 10, 12 }},   // Locrian
        {{ 0, 2, 3, 5, 7, 8, 11, 12 }},   // Harm. Minor
        {{ 0, 2, 3, 5, 7, 9, 11, 12 }},   // Mel. Minor
        {{ 0, 1, 4, 5, 7, 8, 10, 12 }},   // Phryg. Dom.
        {{ 0, 2, 4, 6, 8, 10, 12, 12 }},  // Whole Tone
        {{ 0, 2, 4, 7, 9, 12, 12, 12 }},  // Penta Major
        {{ 0, 3, 5, 7, 10, 12, 12, 12 }}, // Penta Minor
        {{ 0, 3, 5, 6, 7, 10, 12, 12 }},  // Blues
    }};

    inline constexpr int lowestNote = 0;
    inline constexpr int highestNote = 127;

    constexpr int clampNote (int note) noexcept
    {
        return note < lowestNote ? lowestNote : (note > highestNote ? highestNote : note);
    }

    // Division and remainder rounding toward minus infinity, which is what octave and
    // pitch-class arithmetic on notes below a reference needs (C++ '/' and '%' truncate).
    constexpr int floorDiv (int a, int b) noexcept
    {
        const int q = a / b;
        return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
    }

    constexpr int floorMod (int a, int b) noexcept
    {
        return a - b * floorDiv (a, b);
    }

    // The scale choice clamped into 0..13.
    int clampScaleIndex (int scale) noexcept;

    // The offset row of a scale (index clamped).
    const ScaleOffsets& scaleOffsets (int scale) noexcept;

    // Number of distinct tones per octave: the index of the first offset above 11
    // (7 for the seven-tone scales, 6 for "Whole Tone" and "Blues", 5 for the pentatonics).
    int toneCount (int scale) noexcept;

    // The note of a scale degree above base + 60 (degree 0 with base 0 is middle C).
    // Degrees outside 0..6 continue into other octaves; the result is clamped to 0..127.
    int degreeNote (int degree, int base, int scale) noexcept;

    // The degree 0..6 of a note's pitch class in the scale on root, or -1 when the pitch class
    // is not a scale tone.
    int degreeOf (int note, int root, int scale) noexcept;

    // Moves a note by n scale steps in the scale on root. A note between two scale tones keeps
    // its chromatic distance above the tone below it, so chromatic passing notes stay
    // chromatic. n = 0 returns the note unchanged. The result is clamped to 0..127.
    int shiftByDegrees (int note, int root, int scale, int n) noexcept;
}
