#include <gtest/gtest.h>

#include "engine/NoteSpelling.h"
#include "engine/Scales.h"

using namespace zintolo;

namespace
{
    constexpr int major = 0, minor = 1, dorian = 2, phrygianDominant = 9, blues = 13;

    // The seven tones of a scale from octave 4 up, as they are written.
    std::string scaleTones (int root, int scale)
    {
        juce::StringArray names;
        for (int degree = 0; degree < 7; ++degree)
            names.add (spelledNoteName (degreeNote (degree, root, scale), root, scale));
        return names.joinIntoString (" ").toStdString();
    }

    struct KeyCase { int root; const char* majorTones; const char* minorTones; };
}

// Every root in major and minor: the scale reads with one letter per tone wherever the plain
// black-key names allow it, flats in the flat keys and sharps in the others. A wrong table entry
// shows up as a whole row spelled the other way.
TEST (NoteSpelling, EveryRootInMajorAndMinor)
{
    const KeyCase cases[] {
        {  0, "C4 D4 E4 F4 G4 A4 B4",       "C4 D4 Eb4 F4 G4 Ab4 Bb4" },
        {  1, "Db4 Eb4 F4 Gb4 Ab4 Bb4 C5",  "C#4 D#4 E4 F#4 G#4 A4 B4" },
        {  2, "D4 E4 F#4 G4 A4 B4 C#5",     "D4 E4 F4 G4 A4 Bb4 C5" },
        {  3, "Eb4 F4 G4 Ab4 Bb4 C5 D5",    "Eb4 F4 Gb4 Ab4 Bb4 B4 Db5" },
        {  4, "E4 F#4 G#4 A4 B4 C#5 D#5",   "E4 F#4 G4 A4 B4 C5 D5" },
        {  5, "F4 G4 A4 Bb4 C5 D5 E5",      "F4 G4 Ab4 Bb4 C5 Db5 Eb5" },
        {  6, "Gb4 Ab4 Bb4 B4 Db5 Eb5 F5",  "F#4 G#4 A4 B4 C#5 D5 E5" },
        {  7, "G4 A4 B4 C5 D5 E5 F#5",      "G4 A4 Bb4 C5 D5 Eb5 F5" },
        {  8, "Ab4 Bb4 C5 Db5 Eb5 F5 G5",   "G#4 A#4 B4 C#5 D#5 E5 F#5" },
        {  9, "A4 B4 C#5 D5 E5 F#5 G#5",    "A4 B4 C5 D5 E5 F5 G5" },
        { 10, "Bb4 C5 D5 Eb5 F5 G5 A5",     "Bb4 C5 Db5 Eb5 F5 Gb5 Ab5" },
        { 11, "B4 C#5 D#5 E5 F#5 G#5 A#5",  "B4 C#5 D5 E5 F#5 G5 A5" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (scaleTones (c.root, major), c.majorTones) << "major on pitch class " << c.root;
        EXPECT_EQ (scaleTones (c.root, minor), c.minorTones) << "minor on pitch class " << c.root;
    }
}

// The other scales follow their relative major; without a key every black key is a sharp.
TEST (NoteSpelling, ModesFollowTheirRelativeMajorAndNoKeyReadsSharps)
{
    EXPECT_EQ (scaleTones (2, dorian), "D4 E4 F4 G4 A4 B4 C5");              // C major's notes
    EXPECT_EQ (scaleTones (7, dorian), "G4 A4 Bb4 C5 D5 E5 F5");             // F major's
    EXPECT_EQ (scaleTones (0, phrygianDominant), "C4 Db4 E4 F4 G4 Ab4 Bb4"); // Ab major's signature
    EXPECT_TRUE (keyUsesFlats (0, blues));                                   // C blues: Eb, Gb, Bb
    EXPECT_FALSE (keyUsesFlats (9, blues));

    EXPECT_FALSE (keyUsesFlats (noKey, minor));
    EXPECT_EQ (spelledNoteName (63, noKey, minor), "D#4");
    // Raw parameter values outside the list are clamped like every other scale lookup.
    EXPECT_EQ (keyUsesFlats (5, 99), keyUsesFlats (5, blues));
}

// Octave numbers do not move with the spelling: middle C is C4 and the edges of the MIDI range
// keep their names.
TEST (NoteSpelling, OctavesAndRangeEdges)
{
    EXPECT_EQ (spelledNoteName (60, true), "C4");
    EXPECT_EQ (spelledNoteName (70, true), "Bb4");
    EXPECT_EQ (spelledNoteName (70, false), "A#4");
    EXPECT_EQ (spelledNoteName (1, true), "Db-1");
    EXPECT_EQ (spelledNoteName (127, true), "G9");
}
