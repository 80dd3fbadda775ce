#pragma once

#include "model/SceneTypes.h"
#include "engine/RenderedPattern.h"

#include <vector>

namespace zintolo
{
    // What the modulation lane does for the whole plug-in, from "arpcclanenumber".
    struct LaneSetup
    {
        enum class Mode { off, velocity, controller };
        Mode mode = Mode::off;
        int controller = 0;
    };

    // -2 or below is off, -1 velocity, 0..127 a controller number (above 127 clamped).
    LaneSetup laneSetupFor (int laneNumber) noexcept;

    // The lane of one segment's 16th steps [start, end): in velocity mode the table entries of
    // the steps that have a value, in controller mode one controller event per such step.
    // The lane advances one column per 16th and repeats every grid length.
    void applyLaneToSegment (RenderedPattern& pattern, std::vector<int>& velocityTable, const LaneSetup& setup,
                             const LaneCells& lane, int gridLength, int start, int end);

    // Velocity mode, after all segments: every note on a step with a lane value takes it, and a
    // value of 0 plays as 1 because velocity 0 would be a note-off.
    void applyVelocityTable (RenderedPattern& pattern, const std::vector<int>& velocityTable);
}
