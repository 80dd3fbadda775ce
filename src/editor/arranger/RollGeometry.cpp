#include "editor/arranger/RollGeometry.h"

#include <algorithm>
#include <cmath>

namespace zintolo
{
    namespace
    {
        // Flags set side by side keep a small gap, so two numbers never read as one.
        constexpr int flagSpacing = markerFlagSize + 2;
    }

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

    RollGeometry::FlagLayout RollGeometry::flagLayout (const MarkerTable& markers) const noexcept
    {
        FlagLayout layout {};
        std::array<int, numMarkerSlots> order {};
        int count = 0;
        for (int slot = 0; slot < numMarkerSlots; ++slot)
        {
            layout[(size_t) slot] = flagBounds (markers[(size_t) slot]);
            if (! layout[(size_t) slot].isEmpty())
                order[(size_t) count++] = slot;
        }

        // Left to right; at one place the higher slot first, so it keeps that place.
        const auto before = [&] (int a, int b) {
            const auto xa = layout[(size_t) a].getX(), xb = layout[(size_t) b].getX();
            return xa != xb ? xa < xb : a > b;
        };
        std::sort (order.begin(), order.begin() + count, before);

        // Each flag starts where the one before it ends at the earliest.
        bool moved = false;
        for (int i = 1; i < count; ++i)
        {
            auto& flag = layout[(size_t) order[(size_t) i]];
            const auto earliest = layout[(size_t) order[(size_t) i - 1]].getX() + flagSpacing;
            if (flag.getX() < earliest)
            {
                flag = flag.withX (earliest).withWidth (markerFlagSize);
                moved = true;
            }
        }
        if (! moved || count == 0)
            return layout;

        // Moved flags that ran past the lane's end come back, pushing the ones before them
        // left; a lane too short for them all shares its length out evenly.
        const auto laneEnd = lane.getRight();
        auto limit = laneEnd;
        for (int i = count - 1; i >= 0; --i)
        {
            auto& flag = layout[(size_t) order[(size_t) i]];
            const auto width = i == count - 1 && flag.getRight() <= laneEnd ? flag.getWidth() : markerFlagSize;
            const auto x = juce::jmin (flag.getX(), limit - width);
            flag = flag.withX (x).withWidth (width);
            limit = x - (flagSpacing - markerFlagSize);
        }

        if (layout[(size_t) order[0]].getX() < lane.getX())
        {
            const auto spread = count > 1 ? (double) (lane.getWidth() - markerFlagSize) / (count - 1) : 0.0;
            for (int i = 0; i < count; ++i)
            {
                auto& flag = layout[(size_t) order[(size_t) i]];
                flag = flag.withX (lane.getX() + (int) std::floor (i * spread))
                           .withWidth (juce::jmin (markerFlagSize, lane.getWidth()));
            }
        }
        return layout;
    }

    int RollGeometry::flagAt (const MarkerTable& markers, juce::Point<int> p) const noexcept
    {
        const auto layout = flagLayout (markers);
        for (int slot = numMarkerSlots - 1; slot >= 0; --slot)
            if (layout[(size_t) slot].contains (p))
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
