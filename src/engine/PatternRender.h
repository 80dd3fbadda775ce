#pragma once

#include "engine/RenderSnapshot.h"
#include "engine/RenderedPattern.h"

#include <vector>

namespace zintolo
{
    class PatternBuffers;

    inline constexpr int maxLoopLength = 4096;

    // Loop length without the arranger, in 16ths: whole grid passes until the note order is
    // back at its start (one pass for orders that never move their cursor, such as "Random"),
    // times the step length, rounded, even, 2..4096.
    int cycleLength16ths (const RenderSnapshot& snapshot, const ArpSettings& base);

    // Working memory of a render. A render on the audio thread passes one that was reserved up
    // front, so sorting and the velocity table never allocate there.
    struct RenderScratch
    {
        std::vector<int> velocityTable;
        std::vector<PatternNote> notes;
        std::vector<PatternCc> controllers;

        void reserveFor (const RenderedPattern& pattern)
        {
            velocityTable.reserve ((size_t) maxLoopLength);
            notes.reserve (pattern.notes.capacity());
            controllers.reserve (pattern.controllers.capacity());
        }
    };

    // Renders one complete loop from a snapshot. previousStepCount is kept as the step count
    // when nothing is held, so the "Free" player's step position survives a gap between chords.
    void renderPatternInto (RenderedPattern& pattern, const RenderSnapshot& snapshot, int previousStepCount,
                            RenderScratch& scratch);
    void renderPatternInto (RenderedPattern& pattern, const RenderSnapshot& snapshot, int previousStepCount);

    // Renders into a buffer the audio thread is not reading and publishes it.
    void renderPattern (PatternBuffers& target, const RenderSnapshot& snapshot);
}
