#include "editor/arranger/RollGeometry.h"

#include <cmath>

namespace zintolo
{
    int RollGeometry::stepAtX (int x) const noexcept
    {
        if (! gridHasArea())
            return -1;

        const auto column = (int) std::floor ((x - grid.getX()) / stepWidth());
        const auto stepsFromHere = (bars - 4 * viewPage) * 16;
        const auto highest = stepsFromHere <= 48 ? stepsFromHere - 1 : rollStepsPerPage - 1;
        if (highest < 0)
            return -1;
        return column < 0 ? 0 : juce::jmin (column, highest);
    }

    int RollGeometry::gridStepAt (juce::Point<int> p) const noexcept
    {
        if (! gridHasArea() || ! grid.contains (p))
            return -1;

        const auto column = juce::jlimit (0, rollStepsPerPage - 1, (int) std::floor ((p.x - grid.getX()) / stepWidth()));
        const auto step = column + firstStep();
        return step < bars * 16 ? step : -1;
    }

    juce::Rectangle<int> RollGeometry::flagBounds (const MarkerSlot& marker) const noexcept
    {
        const auto s = marker.stepPos;
        if (! marker.enabled || s >= bars * 16 || s < firstStep() || s >= firstStep() + rollStepsPerPage)
            return {};

        // std::round: halves away from zero.
        const auto x = (int) std::round (stepWidth() * (s - firstStep()) + grid.getX());
        const auto width = juce::jmin (lane.getRight(), x + markerFlagSize) - x;
        return { x, lane.getY(), juce::jmax (0, width), lane.getHeight() };
    }

    int RollGeometry::flagAt (const MarkerTable& markers, juce::Point<int> p) const noexcept
    {
        for (int slot = numMarkerSlots - 1; slot >= 0; --slot)
            if (flagBounds (markers[(size_t) slot]).contains (p))
                return slot;
        return -1;
    }

    int rollTotalSteps (bool arrangerShown, const RenderedPattern* pattern, int bars) noexcept
    {
        if (arrangerShown || pattern == nullptr)
            return bars * 16;
        return juce::jlimit (1, 256, pattern->length);
    }

    int rollPageCount (int totalSteps) noexcept
    {
        return juce::jlimit (1, rollMaxPages, (totalSteps + rollStepsPerPage - 1) / rollStepsPerPage);
    }
}
