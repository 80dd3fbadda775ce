#pragma once

#include "model/SceneTypes.h"
#include "engine/RenderedPattern.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace zintolo
{
    inline constexpr int rollStepsPerPage = 64;
    inline constexpr int rollMaxPages = 4;
    inline constexpr int markerFlagSize = 18;

    // The part of the roll view's layout that maps between pixels and arrangement steps: the
    // note grid (without its label column), the marker lane above it, the page shown and the
    // arrangement length. Pure, so the mouse logic can be tested without a window.
    struct RollGeometry
    {
        juce::Rectangle<int> grid;
        juce::Rectangle<int> lane;
        int viewPage = 0;
        int bars = 4;

        double stepWidth() const noexcept { return grid.getWidth() / (double) rollStepsPerPage; }
        int firstStep() const noexcept { return rollStepsPerPage * viewPage; }
        bool gridHasArea() const noexcept { return grid.getWidth() > 0 && grid.getHeight() > 0; }

        // The page column under x, kept to the steps of the arrangement from this page on;
        // -1 when nothing can be there.
        int stepAtX (int x) const noexcept;

        // The arrangement step a click into the grid adds a marker at, or -1 when the click
        // misses the grid or lands beyond the arrangement's end.
        int gridStepAt (juce::Point<int> p) const noexcept;

        // Where a marker's flag sits on its own: at its step, cut at the lane's end; empty when
        // it is not on this page.
        juce::Rectangle<int> flagBounds (const MarkerSlot& marker) const noexcept;

        // Where every slot's flag is drawn and hit (empty when not shown). Flags that would
        // cover one another are moved apart along the lane, so each one stays whole and
        // clickable; at one step the higher slot, the one that plays, keeps the place.
        using FlagLayout = std::array<juce::Rectangle<int>, numMarkerSlots>;
        FlagLayout flagLayout (const MarkerTable& markers) const noexcept;

        // The flag under p, the higher slot winning should flags still overlap (a lane too
        // short for all of them); -1 for none.
        int flagAt (const MarkerTable& markers, juce::Point<int> p) const noexcept;
    };

    // Steps the roll view spans: the whole arrangement while the arranger is on, else the
    // shown pattern's own length.
    int rollTotalSteps (bool arrangerShown, const RenderedPattern* pattern, int bars) noexcept;

    int rollPageCount (int totalSteps) noexcept;
}
