#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zintolo
{
    // One colour scheme of the editor. Views read the colours at paint time through
    // currentTheme, so switching themes only needs a repaint (and a refresh of the few
    // colours that widgets cache).
    struct Theme
    {
        bool isDark = true;
        juce::Colour background;
        juce::Colour panel;
        juce::Colour panelOutline;
        juce::Colour controlOutline;
        juce::Colour controlFill;
        juce::Colour fieldFill;
        juce::Colour cellText;
        juce::Colour accent;
        juce::Colour text;
        juce::Colour stepGreen;
        juce::Colour chordPurple;
        juce::Colour rootYellow;
        juce::Colour markerBlue;
        juce::Colour degreeOrange;
        // Text and marks drawn on an accent fill: a selected scene, a hovered "Drag MIDI",
        // a toggle that is on, a highlighted menu item, selected text in a field.
        juce::Colour onAccentText;
        // The label of a button that destroys something ("Delete"), and the knob's pointer
        // in danger mode.
        juce::Colour dangerText;
        // The bars of the modulation lane, over an unlit cell.
        juce::Colour modulationBar;
    };

    // What a self-drawn control paints in one of its states: its body and the text on it.
    struct FillAndText
    {
        juce::Colour fill;
        juce::Colour text;
    };

    extern const Theme darkTheme;
    extern const Theme lightTheme;

    // The theme of every editor in the process; message thread only.
    extern const Theme* currentTheme;

    // Colours that stay the same in both themes.
    inline const juce::Colour dangerRed { 0xffe04848 };

    // A disabled control fades, but its text stays readable: text is drawn at no more than
    // this opacity (JUCE's own 0.5 is too faint on both themes), its fill at half opacity.
    inline constexpr float disabledTextAlpha = 0.8f;
    inline constexpr float disabledFillAlpha = 0.5f;

    inline juce::Colour disabledTextColour (juce::Colour c) noexcept
    {
        return c.withAlpha (juce::jmin (c.getFloatAlpha(), disabledTextAlpha));
    }

    // The "theme" parameter's index: 1 is dark, anything else light.
    const Theme& themeForIndex (int themeIndex) noexcept;
}
