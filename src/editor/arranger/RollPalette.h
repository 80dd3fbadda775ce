#pragma once

#include "engine/RenderedPattern.h"

#include <juce_graphics/juce_graphics.h>

// What the roll view shows for a note and a row: the colour by octave or bass role, and the
// degree label of each of the twelve pitch-class rows.
namespace zintolo
{
    // Ordinary notes take a shade by octave (brighter higher up); the lowest added bass note
    // is black and further bass notes grey, so the bass line stands out from the chord.
    juce::Colour rollNoteColour (const PatternNote& note, bool darkTheme);

    // "1" to "7" for the scale degree of the pitch class semitones above root, or "" when
    // that pitch class is not in the scale.
    juce::String rollRowLabel (int semitonesAboveRoot, int root, int scale);

    // The pitch class row a note falls on (0 = root, 11 = a semitone below it).
    int rollRowOf (int note, int root) noexcept;
}
