#pragma once

#include <juce_graphics/juce_graphics.h>

// Drawing shared by the grid, modulation and scene cells: all three are rounded boxes with a
// thin dark outline, dimmed the same way when they lie outside the grid length.
namespace zintolo::cellpaint
{
    juce::Rectangle<float> cellArea (juce::Rectangle<int> bounds) noexcept;
    juce::Colour dimmed (juce::Colour c) noexcept;
    juce::Colour pressedOrHovered (juce::Colour c, bool highlighted, bool down) noexcept;
    void outline (juce::Graphics& g, juce::Rectangle<float> area, bool active);
    void centredLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> bounds, juce::Colour colour);
}
