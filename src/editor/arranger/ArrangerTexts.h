#pragma once

#include "model/SceneTypes.h"

#include <juce_core/juce_core.h>

// The texts the Arranger tab shows for positions, amounts and marker actions, and the ranges
// of its amount stepper. Pure functions, shared by the roll view and the marker editor.
namespace zintolo
{
    // "Bar 2.5" for step 20; positions are clamped to the 16-bar range first.
    juce::String formatBarStep (int step);

    // The position stepper's short form of the same: "2.5".
    juce::String formatBarDotStep (int step);

    // "+5", "−3" (with the typographic minus sign) or "0".
    juce::String formatSignedAmount (int amount);

    // "I" to "VII"; out-of-range degrees read as the nearest one.
    juce::String degreeName (int degree);

    // The scale degree a marker's degree amount lands on in a scale of noteCount notes, and
    // the octaves it climbs or falls on the way, as the engine plays it.
    struct PlayedDegree
    {
        int degree = 0;    // 0 .. noteCount - 1
        int octaves = 0;
    };
    PlayedDegree playedDegree (int amount, int noteCount) noexcept;

    // "II", or "II +1 oct" when the degree wraps into another octave.
    juce::String playedDegreeText (PlayedDegree played);

    // One line describing what an action does, e.g. "Scene 3 (restart)" or "Shift +12 st".
    juce::String actionSummary (const MarkerAction& action);

    struct AmountRange
    {
        int minimum = 0;
        int maximum = 0;

        int clamp (int v) const noexcept { return juce::jlimit (minimum, maximum, v); }
        bool operator== (const AmountRange& o) const { return minimum == o.minimum && maximum == o.maximum; }
    };

    // What the amount stepper offers: a degree of the scale (noteCount notes) for a Degree
    // action, else ±24 semitones or ±3 octaves by the transpose unit.
    AmountRange amountRange (ActionKind kind, int unit, int noteCount);

    // The amount stepper's text for a value: a degree name for a Degree action, else signed.
    juce::String amountText (ActionKind kind, int amount);
}
