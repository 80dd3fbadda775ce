#pragma once

#include "core/SeqLockedNotes.h"
#include "engine/PatternRender.h"
#include "engine/RenderSnapshot.h"
#include "engine/RenderedPattern.h"
#include "engine/TripleBuffer.h"

#include <array>
#include <mutex>

namespace zintolo
{
    // Keeps the loop the audio thread plays in step with everything it is made of.
    //
    // A loop is a pure function of a render snapshot: parameter values, the scene bank, the
    // markers, the live grid and lane, and the held notes. Those inputs change on two threads.
    // If the audio thread waited for the message thread to render, a chord change on the beat
    // would start with a note of the old chord, and an offline bounce (which runs faster than
    // the message thread) would let changes land wherever the wall clock allowed. So:
    //
    // - The message thread owns the scene bank, markers and live grid. Whenever they change it
    //   publishes them with publishInputs (a triple buffer: nobody waits, nothing is copied on
    //   the audio thread). A state or preset load publishes before it returns.
    // - The audio thread reads the parameter values itself at the start of every block
    //   (beginBlock) and applies held-note changes at the sample they arrive. Any change marks
    //   the loop stale; pattern() renders it again, with the held notes of that moment, right
    //   before anything plays from it. A chord change at sample s therefore plays the new chord
    //   from s on, in real time and offline alike.
    // - The audio thread renders into one of two loops of its own, reserved at construction,
    //   with scratch memory of its own: a render never allocates and never waits. It costs a
    //   few microseconds (under 100 for the largest patterns).
    //
    // The editor's copy of the loop (roll view, MIDI export) is rendered separately on the
    // message thread from the same inputs; it is for display only.
    //
    // Threads: publishInputs from any non-audio thread (serialised by a lock that the audio
    // thread never takes); everything else on the audio thread, or while it is stopped.
    class PatternScheduler
    {
    public:
        PatternScheduler();

        // The scene bank, markers, live grid and lane, and current scene of the snapshot; its
        // parameter values and held notes are replaced by the audio thread's own.
        void publishInputs (const RenderSnapshot& snapshot);

        // Audio thread, first thing in every block: the parameter values of this block, and
        // whether an empty held set plays the autoplay note.
        void beginBlock (const SnapshotParameters& parameters, bool includeAutoplay) noexcept;

        // The held notes changed: the next pattern() renders again.
        void heldNotesChanged() noexcept { stale = true; }

        // Forgets the rendered loop, for a fresh start after prepareToPlay.
        void reset() noexcept;

        // The loop to play from now on, rendered first when anything changed since the last
        // render. Null until inputs have been published.
        const RenderedPattern* pattern (const NoteSnapshot& held) noexcept;

        // The last rendered loop without rendering (null before the first render).
        const RenderedPattern* lastRendered() const noexcept;

    private:
        bool freeRateMayBeInUse (const RenderSnapshot& inputs) const noexcept;

        std::mutex writerLock;
        TripleBuffer<RenderSnapshot> inputs;

        RenderSnapshot* blockInputs = nullptr;
        int inputsVersion = 0;
        SnapshotParameters parameters;
        bool autoplayIncluded = false;
        double renderedTempo = 0.0;
        bool stale = true;

        std::array<RenderedPattern, 2> loops;
        int current = -1;
        int renderCount = 0;
        RenderScratch scratch;
    };
}
