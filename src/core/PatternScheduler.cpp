#include "core/PatternScheduler.h"
#include "model/ParameterIds.h"

#include <cmath>

namespace zintolo
{
    namespace
    {
        // A tempo change re-renders only "Free" loops, whose steps are measured in seconds, and
        // only by more than this, so a drifting host tempo does not re-render every block.
        constexpr double tempoTolerance = 0.01;

        constexpr int freeRateIndex = choices::freeRateIndex;
    }

    PatternScheduler::PatternScheduler()
    {
        for (auto& loop : loops)
            loop.reserveFixedCapacity();

        scratch.reserveFor (loops[0]);

        for (auto& buffer : inputs.allBuffers())
        {
            buffer.heldNotes.reserve ((size_t) maxSnapshotHeld + 1);
            buffer.heldVelocities.reserve ((size_t) maxSnapshotHeld + 1);
        }
    }

    void PatternScheduler::publishInputs (const RenderSnapshot& snapshot)
    {
        const std::lock_guard<std::mutex> lock (writerLock);

        auto& buffer = inputs.beginWrite();
        buffer = snapshot;

        // The audio thread fills the held notes in place; this keeps that free of allocation.
        buffer.heldNotes.reserve ((size_t) maxSnapshotHeld + 1);
        buffer.heldVelocities.reserve ((size_t) maxSnapshotHeld + 1);
        inputs.publish();
    }

    void PatternScheduler::beginBlock (const SnapshotParameters& p, bool includeAutoplay) noexcept
    {
        blockInputs = inputs.acquireForReader();

        const auto version = inputs.publicationCount();
        if (version != inputsVersion)
        {
            inputsVersion = version;
            stale = true;
        }

        if (! sameRenderParameters (p, parameters) || includeAutoplay != autoplayIncluded)
            stale = true;

        if (blockInputs != nullptr && std::abs (p.tempo - renderedTempo) > tempoTolerance
            && (p.rate == freeRateIndex || (p.arranger && freeRateMayBeInUse (*blockInputs))))
            stale = true;

        parameters = p;
        autoplayIncluded = includeAutoplay;
    }

    void PatternScheduler::reset() noexcept
    {
        current = -1;
        stale = true;
    }

    const RenderedPattern* PatternScheduler::lastRendered() const noexcept
    {
        return current < 0 ? nullptr : &loops[(size_t) current];
    }

    const RenderedPattern* PatternScheduler::pattern (const NoteSnapshot& held) noexcept
    {
        if (! stale || blockInputs == nullptr)
            return lastRendered();

        auto& snapshot = *blockInputs;
        applySnapshotParameters (snapshot, parameters);
        setSnapshotHeldNotes (snapshot, held.notes.data(), held.velocities.data(), held.count,
                              autoplayIncluded, parameters.rootIndex);

        const auto previousStepCount = current >= 0 ? loops[(size_t) current].stepCount : 0;
        const auto next = current == 0 ? 1 : 0;
        auto& loop = loops[(size_t) next];

        renderPatternInto (loop, snapshot, previousStepCount, scratch);
        loop.version = ++renderCount;

        current = next;
        renderedTempo = parameters.tempo;
        stale = false;
        return &loop;
    }

    bool PatternScheduler::freeRateMayBeInUse (const RenderSnapshot& snapshot) const noexcept
    {
        for (const auto& scene : snapshot.scenes)
            if (scene.rate == freeRateIndex)
                return true;
        return false;
    }
}
