#pragma once

#include "core/BlockTransport.h"
#include "core/HeldNoteTracker.h"
#include "core/ParameterReader.h"
#include "core/PatternScheduler.h"
#include "engine/PatternBuffers.h"
#include "engine/RenderSnapshot.h"
#include "state/SceneStore.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>

namespace zintolo
{
    // The loop as the message thread sees it. It sends the scene bank, markers and live grid to
    // the audio thread's pattern scheduler, and renders the editor's copies: the live pattern,
    // which plays, and the fixed-root preview the roll view asks for while it does not follow
    // the held pitch. Everything runs on the message thread except setPreviewWanted and the
    // two buffers' readers, which any thread may call.
    class LoopRenderer
    {
    public:
        LoopRenderer (const juce::AudioProcessorValueTreeState& parameters, const SceneStore& scenes,
                      const ParameterReader& reader, const HeldNoteTracker& heldNotes,
                      PatternScheduler& scheduler, const BlockTransport& clock);

        const PatternBuffers& live() const noexcept    { return livePattern; }
        const PatternBuffers& preview() const noexcept { return previewPattern; }

        // Returns whether the preview is wanted now and was not before.
        bool setPreviewWanted (bool shouldRender) noexcept
        {
            return previewWanted.exchange (shouldRender) != shouldRender && shouldRender;
        }

        // Sends the render inputs to the scheduler at once.
        void publishInputs();

        // Renders the editor's copies again when the pattern-changed flag is set, the held
        // notes moved, or a tempo change can alter the pattern; also publishes new inputs to
        // the scheduler. Autoplay stands in for the held notes when asked and nothing is held.
        void renderIfNeeded (std::atomic<bool>& patternChanged, bool includeAutoplay);

        // Renders the editor's copy of the live pattern now.
        void renderLive (bool includeAutoplay);

    private:
        RenderSnapshot makeSnapshot (bool includeAutoplay) const;
        bool freeRateMayBeInUse() const noexcept;

        const juce::AudioProcessorValueTreeState& parameters;
        const SceneStore& sceneStore;
        const ParameterReader& reader;
        const HeldNoteTracker& heldNotes;
        PatternScheduler& scheduler;
        const BlockTransport& clock;

        PatternBuffers livePattern;
        PatternBuffers previewPattern;
        std::atomic<bool> previewWanted { false };
        int lastRenderHeldRevision = -1;
        double lastRenderTempo = 0.0;
    };
}
