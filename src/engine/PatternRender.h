#pragma once

#include "engine/RenderSnapshot.h"
#include "engine/RenderedPattern.h"

namespace zintolo
{
    class PatternBuffers;

    inline constexpr int maxLoopLength = 4096;

    // Loop length without the arranger, in 16ths: whole grid passes until the note order is
    // back at its start (one pass for orders that never move their cursor, such as "Random"),
    // times the step length, rounded, even, 2..4096.
    int cycleLength16ths (const RenderSnapshot& snapshot, const ArpSettings& base);

    // Renders one complete loop from a snapshot. previousStepCount is kept as the step count
    // when nothing is held, so the "Free" player's step position survives a gap between chords.
    void renderPatternInto (RenderedPattern& pattern, const RenderSnapshot& snapshot, int previousStepCount);

    // Renders into a buffer the audio thread is not reading and publishes it.
    void renderPattern (PatternBuffers& target, const RenderSnapshot& snapshot);
}
