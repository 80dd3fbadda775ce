#pragma once

#include <juce_core/juce_core.h>

// The Settings tab's fixed texts and the shapes of its info-bar messages.
namespace zintolo::settings
{
    inline constexpr const char* manualAddress = "https://www.quobbleaudio.com/zintolo/manual";
    inline constexpr const char* versionText = "1.0.7.204P";

    inline constexpr double minimumTempo = 20.0;
    inline constexpr double maximumTempo = 300.0;

    // "Latch: On", "Audition Synth: Off".
    inline juce::String switchMessage (const juce::String& name, bool on)
    {
        return name + (on ? ": On" : ": Off");
    }

    // "MIDI Channel: 3", "Cutoff: 920 Hz".
    inline juce::String valueMessage (const juce::String& label, const juce::String& value)
    {
        return label + ": " + value;
    }

    // The stepper may hold a fraction after a drag; the message shows whole beats per minute.
    inline juce::String tempoMessage (double bpm)
    {
        return valueMessage ("Tempo", juce::String ((int) bpm) + " BPM");
    }

    // The theme parameter's index, truncated and kept inside the list of themes.
    inline int clampedThemeIndex (float rawValue, int themeCount)
    {
        const auto index = std::isfinite (rawValue) ? (int) juce::jlimit (-1.0e6f, 1.0e6f, rawValue) : 0;
        return juce::jlimit (0, juce::jmax (0, themeCount - 1), index);
    }

    inline int nextThemeIndex (int current, int themeCount)
    {
        return themeCount > 0 ? (juce::jlimit (0, themeCount - 1, current) + 1) % themeCount : 0;
    }
}
