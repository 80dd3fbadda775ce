#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where everything on the Arp tab goes, computed from the tab's bounds alone so the numbers
// can be checked without building a window.
namespace zintolo::arplayout
{
    inline constexpr int maxFieldColumns = 5;
    inline constexpr int rowLabelWidth = 110;
    inline constexpr int comboHeight = 26;
    inline constexpr int laneComboReach = 10;
    inline constexpr int knobSize = 70;

    struct PanelColumns
    {
        juce::Rectangle<int> title, toggle;
        std::array<juce::Rectangle<int>, maxFieldColumns> labels {}, controls {};
    };

    struct TopBar
    {
        juce::Rectangle<int> spiceLabel, spice, randomize, mutate, scope, swingLabel, swing, copy, paste;
    };

    struct GridHeader
    {
        juce::Rectangle<int> lengthLabel, length, followLabel, follow, shiftLeft, shiftRight, reverse, clear;
    };

    struct ArpLayout
    {
        juce::Rectangle<int> topPanel, inputPanel, arpPanel, gridPanel, sceneStrip;
        TopBar top;
        PanelColumns input, arp;
        GridHeader header;
        int labelLeft = 0, gridLeft = 0, gridTop = 0, pitch = 0, displayRows = 5;
        std::array<juce::Rectangle<int>, 16> scenes {};

        // Display row r of the grid: 0 is the modulation lane, then the visible rows.
        juce::Rectangle<int> cell (int displayRow, int column) const noexcept;
        juce::Rectangle<int> rowLabel (int displayRow) const noexcept;
        juce::Rectangle<int> laneCombo() const noexcept;
        // The area the playhead highlight of a column covers.
        juce::Rectangle<int> playheadColumn (int column) const noexcept;
    };

    // knobColumns: bit i set when field column i holds a knob instead of a combo box.
    ArpLayout computeLayout (juce::Rectangle<int> bounds, bool complexRows,
                             unsigned inputKnobColumns, unsigned arpKnobColumns);

    // The display row of a grid row (0..5), or -1 while it is hidden.
    int displayRowOf (int gridRow, bool complexRows) noexcept;
}
