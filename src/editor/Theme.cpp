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
        juce::Colour (0xff8a8aa2),   // panelOutline: 3:1 against panel and background
        juce::Colour (0xff7a7a9a),   // controlOutline: 3:1 against the panel it sits on
        juce::Colour (0xff3a3a5c),   // controlFill
        juce::Colour (0xff2a2a44),   // fieldFill
        cellTextColour,
        juce::Colour (0xff00d4ff),   // accent
        juce::Colour (0xffc8c8d8),   // text
        juce::Colour (0xff7ed957),   // stepGreen
        juce::Colour (0xffb87bff),   // chordPurple
        juce::Colour (0xffffd84a),   // rootYellow
        juce::Colour (0xff4f9bff),   // markerBlue
        juce::Colour (0xffff8c4a),   // degreeOrange
        juce::Colours::black,        // onAccentText
        juce::Colour (0xffffc4c4),   // dangerText
        juce::Colour (0xff4f9bff)    // modulationBar
    };

    const Theme lightTheme {
        false,
        juce::Colour (0xffffffff),
        juce::Colour (0xffffffff),
        juce::Colour (0xff7b879c),   // panelOutline: 3:1 against white
        juce::Colour (0xff7090b8),
        juce::Colour (0xffffffff),
        juce::Colour (0xffe6ecf5),
        cellTextColour,
        juce::Colour (0xff2070d0),
        juce::Colour (0xff1f3a5c),
        // The lit cells, marker and bass colours of the dark theme fade into white; these
        // keep their hue, darkened to stand 3:1 off the panel with black text still 4.5:1.
        juce::Colour (0xff57953c),   // stepGreen
        juce::Colour (0xffa26ce1),   // chordPurple
        juce::Colour (0xff9c842d),   // rootYellow
        juce::Colour (0xff4282d4),   // markerBlue
        juce::Colour (0xffc96e3a),   // degreeOrange
        juce::Colours::white,        // onAccentText
        juce::Colour (0xffb71c1c),   // dangerText
        juce::Colour (0xff4282d4)    // modulationBar: 3:1 against the unlit cell
    };

    const Theme* currentTheme = &darkTheme;

    const Theme& themeForIndex (int themeIndex) noexcept
    {
        return themeIndex == 1 ? darkTheme : lightTheme;
    }
}
