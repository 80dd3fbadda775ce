#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

// Readability arithmetic: WCAG 2 relative luminance and contrast ratio, and what a translucent
// colour looks like once it is drawn over an opaque one. Text needs 4.5:1 against what it is
// drawn on, marks (notes, cells, flags, outlines) 3:1.
namespace zintolo
{
    inline constexpr double readableTextContrast = 4.5;
    inline constexpr double visibleMarkContrast = 3.0;

    inline double linearChannel (juce::uint8 channel)
    {
        const auto c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
    }

    // Of the colour's RGB alone; alpha must be composited first.
    inline double relativeLuminance (juce::Colour c)
    {
        return 0.2126 * linearChannel (c.getRed()) + 0.7152 * linearChannel (c.getGreen())
             + 0.0722 * linearChannel (c.getBlue());
    }

    inline double contrastRatio (juce::Colour a, juce::Colour b)
    {
        const auto la = relativeLuminance (a), lb = relativeLuminance (b);
        return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
    }

    // top drawn over below, as the renderer blends it.
    inline juce::Colour drawnOver (juce::Colour top, juce::Colour below)
    {
        return below.overlaidWith (top);
    }
}
