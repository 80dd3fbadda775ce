#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zintolo
{
    struct EditorSizeLimits
    {
        int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    };

    // The window's size range for a design canvas of designWidth x designHeight: 0.75 to 2
    // times the canvas, with the largest size shrunk, aspect ratio kept, until the window and
    // what surrounds it (frame: a title bar, a border) fit the display's usable area. An empty
    // area means the display is unknown. The largest size never falls below the smallest.
    EditorSizeLimits editorSizeLimits (int designWidth, int designHeight,
                                       juce::Rectangle<int> usableArea, juce::Point<int> frame) noexcept;
}
