#pragma once

#include <juce_graphics/juce_graphics.h>

// Drawing shared by the grid, modulation and scene cells: all three are rounded boxes with a
// thin dark outline, dimmed the same way when they lie outside the grid length.
namespace zintolo::cellpaint
{
    juce::Rectangle<float> cellArea (juce::Rectangle<int> bounds) noexcept;
    juce::Colour dimmed (juce::Colour c) noexcept;
    // Pressed darker, hovered brighter; with text on the cell, the other way round where the
    // usual way would leave the text below 4.5:1.
    juce::Colour pressedOrHovered (juce::Colour c, bool highlighted, bool down,
                                   juce::Colour textOnIt = juce::Colours::transparentBlack) noexcept;
    // A lit cell's letters: the cell text, or on a dimmed cell the theme's text (black on a
    // dimmed cell vanished on the dark theme).
    juce::Colour labelColour (juce::Colour cellText, juce::Colour themeText, bool active) noexcept;
    // The rounded box filled, its outline, or both (fill first), drawn as a rounded-rectangle
    // fill and stroke would draw them.
    void box (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour fill, bool active);
    void fill (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);
    void outline (juce::Graphics& g, juce::Rectangle<float> area, bool active);
    void centredLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> bounds, juce::Colour colour);
}
