#pragma once

#include "engine/RenderedPattern.h"

#include <juce_graphics/juce_graphics.h>

// What the roll view shows for a note and a row: the colour by octave or bass role, and the
// degree label of each of the twelve pitch-class rows.
namespace zintolo
{
    // Ordinary notes take a shade by octave (brighter higher up); the lowest added bass note
    // and further bass notes take two colours of their own, so the bass line stands out from
    // the chord. Every colour stands 3:1 off the roll's panel, dimmed or not: black bass notes
    // vanished on the dark panel.
    juce::Colour rollNoteColour (const PatternNote& note, bool darkTheme);

    // The roll's degree labels and bar numbers are text on the panel.
    inline constexpr float rollLabelAlpha = 0.85f;
    // With the arranger off the roll shows the scene's own pattern, dimmed this far and no
    // further, so its notes and labels still read.
    inline constexpr float rollDimmedOpacity = 0.85f;

    // A marker's flag (and its number badge in the marker editor): markerBlue at this opacity
    // over the panel, the number on it in this colour.
    inline constexpr float markerFlagAlpha = 0.85f;
    inline const juce::Colour markerNumberColour = juce::Colours::black.withAlpha (0.85f);

    // "1" to "7" for the scale degree of the pitch class semitones above root, or "" when
    // that pitch class is not in the scale.
    juce::String rollRowLabel (int semitonesAboveRoot, int root, int scale);

    // The pitch class row a note falls on (0 = root, 11 = a semitone below it).
    int rollRowOf (int note, int root) noexcept;
}
