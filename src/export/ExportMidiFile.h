#pragma once

#include "engine/RenderedPattern.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace zintolo
{
    inline constexpr int exportTicksPerQuarter = 480;
    inline constexpr int exportTicksPerStep = 120;
    inline constexpr int exportStepsPerBar = 16;

    // The file's length in sixteenth steps: the pattern's loop, at least one step, or one bar
    // when there is no pattern.
    inline int exportLengthInSteps (const RenderedPattern* pattern) noexcept
    {
        return pattern != nullptr ? (pattern->length > 1 ? pattern->length : 1) : exportStepsPerBar;
    }

    // The pattern as a two-track Standard MIDI File: a tempo track and a note track on
    // channel 1, one loop long. Without a pattern the file is one bar of silence. Pure: it
    // needs neither the editor nor the file system.
    juce::MidiFile buildExportMidiFile (const RenderedPattern* pattern, double bpm);

    // Only notes make an export worth reporting as non-empty; controllers alone do not.
    inline bool exportHasNotes (const RenderedPattern* pattern) noexcept
    {
        return pattern != nullptr && ! pattern->notes.empty();
    }
}
