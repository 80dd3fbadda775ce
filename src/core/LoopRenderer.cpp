#include "core/LoopRenderer.h"
#include "engine/PatternRender.h"
#include "model/ParameterIds.h"
#include "state/ParameterAccess.h"

#include <cmath>

namespace zintolo
{
    LoopRenderer::LoopRenderer (const juce::AudioProcessorValueTreeState& p, const SceneStore& scenes,
                                const ParameterReader& r, const HeldNoteTracker& held,
                                PatternScheduler& s, const BlockTransport& c)
        : parameters (p), sceneStore (scenes), reader (r), heldNotes (held), scheduler (s), clock (c)
    {
    }

    void LoopRenderer::publishInputs()
    {
        scheduler.publishInputs (makeSnapshot (false));
    }

    RenderSnapshot LoopRenderer::makeSnapshot (bool includeAutoplay) const
    {
        SnapshotSources src;
        src.parameters = reader.snapshotParameters (clock.publishedTempo(), sceneStore.hostSceneRequest.load());

        src.scenes = &sceneStore.scenes;
        src.currentSceneIndex = sceneStore.currentSceneIndex;
        src.markers = &sceneStore.markers;
        src.livePattern = &sceneStore.live;

        const auto held = heldNotes.heldSnapshot();
        src.heldNotes.assign (held.notes.begin(), held.notes.begin() + held.count);
        src.heldVelocities.assign (held.velocities.begin(), held.velocities.begin() + held.count);
        src.includeAutoplay = includeAutoplay;
        return buildRenderSnapshot (src);
    }

    // Only "Free" steps are measured in seconds, so only they change length with the tempo.
    bool LoopRenderer::freeRateMayBeInUse() const noexcept
    {
        if (readInt (parameters, ids::arpRate) == choices::freeRateIndex)
            return true;

        if (readBool (parameters, ids::arpArrangerEnabled))
            for (const auto& scene : sceneStore.scenes)
                if (scene.rate == choices::freeRateIndex)
                    return true;

        return false;
    }

    void LoopRenderer::renderIfNeeded (std::atomic<bool>& patternChanged, bool includeAutoplay)
    {
        const auto revision = heldNotes.heldRevision();
        const auto tempo = clock.publishedTempo();
        const bool changed = patternChanged.load() || revision != lastRenderHeldRevision;
        const bool tempoMoved = std::abs (tempo - lastRenderTempo) > 0.01;

        if (! changed && ! (tempoMoved && freeRateMayBeInUse()))
            return;

        const bool inputsChanged = patternChanged.exchange (false);
        lastRenderHeldRevision = revision;
        lastRenderTempo = tempo;

        const auto snapshot = makeSnapshot (includeAutoplay);
        if (inputsChanged)
            scheduler.publishInputs (snapshot);

        renderPattern (livePattern, snapshot);

        if (previewWanted.load())
            renderPattern (previewPattern, previewSnapshot (snapshot));
    }

    void LoopRenderer::renderLive (bool includeAutoplay)
    {
        lastRenderHeldRevision = heldNotes.heldRevision();
        lastRenderTempo = clock.publishedTempo();
        renderPattern (livePattern, makeSnapshot (includeAutoplay));
    }
}
