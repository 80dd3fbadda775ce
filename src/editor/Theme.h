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
    };

    extern const Theme darkTheme;
    extern const Theme lightTheme;

    // The theme of every editor in the process; message thread only.
    extern const Theme* currentTheme;

    // Colours that stay the same in both themes.
    inline const juce::Colour dangerRed { 0xffe04848 };
    inline const juce::Colour modulationBarBlue { 0xff4f9bff };

    // The "theme" parameter's index: 1 is dark, anything else light.
    const Theme& themeForIndex (int themeIndex) noexcept;
}
