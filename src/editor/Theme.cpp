#include "editor/Theme.h"

namespace zintolo
{
    namespace
    {
        const juce::Colour cellTextColour = juce::Colours::black.withAlpha ((juce::uint8) 217);
    }

    const Theme darkTheme {
        true,
        juce::Colour (0xff323e44),   // background
        juce::Colour (0xff202036),   // panel
        juce::Colour (0xff404060),   // panelOutline
        juce::Colour (0xff555577),   // controlOutline
        juce::Colour (0xff3a3a5c),   // controlFill
        juce::Colour (0xff2a2a44),   // fieldFill
        cellTextColour,
        juce::Colour (0xff00d4ff),   // accent
        juce::Colour (0xffc8c8d8),   // text
        juce::Colour (0xff7ed957),   // stepGreen
        juce::Colour (0xffb87bff),   // chordPurple
        juce::Colour (0xffffd84a),   // rootYellow
        juce::Colour (0xff4f9bff),   // markerBlue
        juce::Colour (0xffff8c4a)    // degreeOrange
    };

    const Theme lightTheme {
        false,
        juce::Colour (0xffffffff),
        juce::Colour (0xffffffff),
        juce::Colour (0xffa8b8d4),
        juce::Colour (0xff7090b8),
        juce::Colour (0xffffffff),
        juce::Colour (0xffe6ecf5),
        cellTextColour,
        juce::Colour (0xff2070d0),
        juce::Colour (0xff1f3a5c),
        juce::Colour (0xff7ed957),
        juce::Colour (0xffb87bff),
        juce::Colour (0xffffd84a),
        juce::Colour (0xff4f9bff),
        juce::Colour (0xffff8c4a)
    };

    const Theme* currentTheme = &darkTheme;

    const Theme& themeForIndex (int themeIndex) noexcept
    {
        return themeIndex == 1 ? darkTheme : lightTheme;
    }
}
