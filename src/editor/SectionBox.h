#pragma once

#include "editor/Theme.h"

#include <juce_graphics/juce_graphics.h>

namespace zintolo
{
    // A tab's section box: a rounded panel with its outline on the box's own edge. The Arranger
    // and Settings tabs both draw through this, so their boxes line up to the pixel.
    inline void drawSectionBox (juce::Graphics& g, juce::Rectangle<int> box, const Theme& theme)
    {
        constexpr float corner = 6.0f;
        g.setColour (theme.panel);
        g.fillRoundedRectangle (box.toFloat(), corner);
        g.setColour (theme.panelOutline);
        g.drawRoundedRectangle (box.toFloat(), corner, 1.0f);
    }
}
