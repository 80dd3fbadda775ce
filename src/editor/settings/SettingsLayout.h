#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where everything on the Settings tab goes. Pure arithmetic on rectangles, so it can be checked
// without a window: four stacked boxes (Global, Preset, Audition Synth, Info); inside the first
// three a row of fixed-width columns, each a caption over a control area; inside Info two rows of
// label and control.
namespace zintolo::settings
{
    enum class SettingsBox { global, preset, synth, info };

    // One column: the caption strip at the top and the control, centred in what is below it.
    struct ColumnCell
    {
        juce::Rectangle<int> caption;
        juce::Rectangle<int> control;
    };

    struct GlobalLayout
    {
        juce::Rectangle<int> header;
        ColumnCell theme, tempo, midiChannel, autoplay, latch, panic;   // tempo or autoplay stays empty
    };

    struct PresetLayout
    {
        juce::Rectangle<int> header;
        ColumnCell velocity, transpose, expanded;
    };

    struct SynthLayout
    {
        juce::Rectangle<int> header;
        juce::Rectangle<int> enableSwitch;
        std::array<ColumnCell, 5> knobs;   // Character, Cutoff, Env Amt, Decay, Space
    };

    struct InfoLayout
    {
        juce::Rectangle<int> header;
        juce::Rectangle<int> manualLabel, manualLink, versionLabel, versionText;
    };

    struct SettingsLayout
    {
        std::array<juce::Rectangle<int>, 4> boxes;   // indexed by SettingsBox
        GlobalLayout global;
        PresetLayout preset;
        SynthLayout synth;
        InfoLayout info;
    };

    // Sizes shared with the painting and the tests.
    inline constexpr int boxMargin = 8;
    inline constexpr int boxHeight = 116;
    inline constexpr int boxGap = 10;
    inline constexpr int boxInset = 14;
    inline constexpr int captionHeight = 14;
    inline constexpr int captionGap = 4;
    inline constexpr int columnWidth = 100;
    inline constexpr int columnGap = 10;
    inline constexpr int infoRowHeight = 26;
    inline constexpr int infoRowGap = 6;

    inline constexpr int wideControlWidth = 100;   // combo box, text button, stepper
    inline constexpr int wideControlHeight = 26;
    inline constexpr int toggleWidth = 28;
    inline constexpr int toggleHeight = 24;
    inline constexpr int knobSize = 70;

    // The standalone app has a Tempo column where a plug-in has Autoplay.
    SettingsLayout layoutSettings (juce::Rectangle<int> bounds, bool standalone);
}
