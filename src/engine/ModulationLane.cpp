/*
 * Resolves the lane number to a mode, then writes each segment's lane cells either into a per-step
 * velocity table or as controller events on the rendered pattern. applyVelocityTable has to run
 * after every segment has filled the table. A table entry of -1 leaves the note's velocity
 * unchanged.
 */
#include "engine/ModulationLane.h"

#include <algorithm>

namespace zintolo
{
    namespace
    {
        // The two -1 constants split the range: -2 or below is off, and exactly -1 is velocity.
        constexpr int laneOffBelow = -1;
        constexpr int laneVelocity = -1;
        constexpr int noLaneValue = -1;

        // Cells outside 0..127 carry no value, so their step writes nothing.
        bool isLaneValue (int v) noexcept { return v >= 0 && v <= 127; }
    }

    LaneSetup laneSetupFor (int laneNumber) noexcept
    {
        LaneSetup s;
        if (laneNumber < laneOffBelow)
            s.mode = LaneSetup::Mode::off;
        else if (laneNumber == laneVelocity)
            s.mode = LaneSetup::Mode::velocity;
        else
        {
            s.mode = LaneSetup::Mode::controller;
            s.controller = std::min (laneNumber, 127);
        }
        return s;
    }

    void applyLaneToSegment (RenderedPattern& pattern, std::vector<int>& velocityTable, const LaneSetup& setup,
                             const LaneCells& lane, int gridLength, int start, int end)
    {
        if (setup.mode == LaneSetup::Mode::off)
            return;

        // The lower bound of 1 keeps the modulo from dividing by zero. With a grid length of 4,
        // step 6 reads column 2.
        const auto g = std::clamp (gridLength, 1, numGridColumns);

        for (int i = std::max (start, 0); i < end; ++i)
        {
            const auto v = lane[(size_t) (i % g)];
            if (! isLaneValue (v))
                continue;

            if (setup.mode == LaneSetup::Mode::velocity)
            {
                // Steps beyond the table's end are dropped; the table never grows.
                if (i < (int) velocityTable.size())
                    velocityTable[(size_t) i] = v;
            }
            else
            {
                PatternCc cc;
                cc.position = (double) i;
                cc.controller = setup.controller;
                cc.value = (std::uint8_t) v;
                cc.step = i;

                // When the pattern has no room, the event is silently dropped.
                if (pattern.hasRoom (pattern.controllers))
                    pattern.controllers.push_back (cc);
            }
        }
    }

    void applyVelocityTable (RenderedPattern& pattern, const std::vector<int>& velocityTable)
    {
        for (auto& n : pattern.notes)
        {
            // A note with a negative step, or one past the table, keeps its velocity.
            if (n.step < 0 || n.step >= (int) velocityTable.size())
                continue;

            const auto v = velocityTable[(size_t) n.step];
            if (v != noLaneValue)
                n.velocity = (std::uint8_t) std::max (v, 1);
        }
    }
}
