#include <gtest/gtest.h>

#include "engine/Scales.h"

using namespace zintolo;

namespace
{
    constexpr int major = 0, minor = 1, locrian = 6, wholeTone = 10, pentaMajor = 11, blues = 13;
}

TEST (Scales, ToneCountFindsFirstOctaveEntry)
{
    const std::array<int, numScales> expected { 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 6, 5, 5, 6 };
    for (int s = 0; s < numScales; ++s)
        EXPECT_EQ (toneCount (s), expected[(size_t) s]) << "scale " << s;

    // Raw parameter values outside the list are clamped, not rejected.
    EXPECT_EQ (toneCount (-3), 7);
    EXPECT_EQ (toneCount (99), 6);
}

struct DegreeNoteCase { int degree, base, scale, expected; };

TEST (Scales, DegreeNote)
{
    const DegreeNoteCase cases[] {
        { 0, 0, major, 60 },        // middle C
        { 2, 0, major, 64 },
        { 7, 0, major, 72 },        // a whole octave reads the same as offset 7
        { -1, 0, major, 59 },       // below the base: floor, not truncation
        { -7, 0, major, 48 },
        { -8, 0, major, 47 },
        { 2, 2, minor, 65 },        // D minor third
        { 4, 0, pentaMajor, 69 },
        { 5, 0, pentaMajor, 72 },   // filler 12s are read as stored
        { 6, 0, pentaMajor, 72 },
        { 7, 0, pentaMajor, 72 },
        { 1, 0, 99, 63 },           // scale clamped to Blues
        { 100, 0, major, 127 },     // clamped
        { -100, 0, major, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (degreeNote (c.degree, c.base, c.scale), c.expected)
            << "degree " << c.degree << " base " << c.base << " scale " << c.scale;
}

struct DegreeOfCase { int note, root, scale, expected; };

TEST (Scales, DegreeOf)
{
    const DegreeOfCase cases[] {
        { 62, 0, minor, 1 },
        { 60, 0, major, 0 },
        { 71, 0, major, 6 },
        { 61, 0, major, -1 },       // C# is not in C major
        { 47, 0, major, 6 },        // any octave
        { 2, 5, major, 5 },         // note below the root: D in F major
        { 72, 0, pentaMajor, 0 },   // the filler 12s never match; C is degree 0
        { 65, 0, pentaMajor, -1 },
        { 66, 0, blues, 3 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (degreeOf (c.note, c.root, c.scale), c.expected)
            << "note " << c.note << " root " << c.root << " scale " << c.scale;
}

struct ShiftCase { int note, root, scale, n, expected; };

TEST (Scales, ShiftByDegrees)
{
    const ShiftCase cases[] {
        { 64, 0, major, 1, 65 },
        { 64, 0, major, -3, 59 },
        { 63, 0, major, 1, 65 },        // D+1 moves to E+1: chromatic offset kept
        { 64, 0, major, 0, 64 },
        { 63, 0, major, 0, 63 },        // n = 0 never snaps to the scale
        { 60, 0, major, 7, 72 },
        { 60, 0, major, -7, 48 },
        { 60, 0, major, 14, 84 },
        { 60, 0, major, -14, 36 },
        { 60, 0, major, -1, 59 },
        { 71, 0, major, 1, 72 },
        { 62, 2, minor, 2, 65 },        // D minor: D -> F
        { 67, 0, pentaMajor, 1, 69 },
        { 69, 0, pentaMajor, 1, 72 },   // wraps after five tones, not seven
        { 61, 0, pentaMajor, 1, 63 },
        { 60, 0, blues, 6, 72 },
        { 70, 0, wholeTone, 1, 72 },
        { 60, 0, locrian, 4, 66 },
        { 3, 5, major, 1, 5 },          // below the root: D#, one step up in F major, is F
        { 127, 0, major, 3, 127 },      // clamped
        { 2, 0, major, -3, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (shiftByDegrees (c.note, c.root, c.scale, c.n), c.expected)
            << "note " << c.note << " root " << c.root << " scale " << c.scale << " n " << c.n;
}

TEST (Scales, ShiftByDegreesRoundTripsInScale)
{
    // Moving up and back down by the same number of steps returns every note of the key.
    for (int s = 0; s < numScales; ++s)
    {
        for (int note = 24; note < 100; ++note)
        {
            if (degreeOf (note, 2, s) < 0)
                continue;

            for (int n : { 1, 3, 8 })
                EXPECT_EQ (shiftByDegrees (shiftByDegrees (note, 2, s, n), 2, s, -n), note)
                    << "scale " << s << " note " << note << " n " << n;
        }
    }
}
