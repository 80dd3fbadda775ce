#pragma once

#include "state/SceneStore.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <cstddef>
#include <deque>
#include <vector>

namespace zintolo
{
    // Everything an edit in the window can change: the parameters (normalised, in the host's
    // order; the momentary triggers and the host's scene selector are left out), the scene
    // bank and the selected scene, the live pattern and the marker table.
    struct EditableState
    {
        std::vector<float> parameters;
        SceneBank scenes;
        int currentScene = 0;
        LivePattern live;
        MarkerTable markers;

        bool operator== (const EditableState& o) const
        {
            return parameters == o.parameters && scenes == o.scenes && currentScene == o.currentScene
                && live == o.live && markers == o.markers;
        }
        bool operator!= (const EditableState& o) const { return ! (*this == o); }
    };

    // The undo history of one processor, kept on the message thread. An edit is bracketed by
    // beginEdit / endEdit (a mouse press to its release, a parameter gesture, a key). The state
    // the timer last saw between edits is compared with the state once the last bracket
    // closed and the edit's late consequences (menu callbacks, asynchronous updates) had time
    // to land. Whatever changed in between is one step. Changes outside any bracket (host
    // automation, the host's scene switches) are never recorded: the next edit starts from
    // the state as it then is.
    class EditHistory
    {
    public:
        static constexpr std::size_t defaultMemoryBound = 4u * 1024u * 1024u;
        static constexpr juce::uint32 settleMs = 120;

        EditHistory (juce::AudioProcessorValueTreeState& parameters, SceneStore& store,
                     std::size_t memoryBound = defaultMemoryBound);

        // Brackets nest; only the outermost counts.
        void beginEdit();
        void endEdit();
        bool isEditOpen() const noexcept { return depth > 0; }

        // Names the open or settling edit ("Clear"); the operation a control runs names it
        // after the control that opened the bracket did.
        void nameEdit (const juce::String& name);

        // The processor's timer: records a settled edit once its time has come; between edits
        // takes the state as the next edit's starting point.
        void tick (juce::uint32 nowMs);
        void commitPending();

        // Takes the current state as the next edit's starting point now (between edits only).
        void refreshBaseline();

        // One bracketed edit, recorded at once: for operations run outside the window's
        // input path (tests, tools).
        template <typename Operation>
        void recordEdit (const juce::String& name, Operation&& operation)
        {
            commitPending();
            refreshBaseline();
            beginEdit();
            nameEdit (name);
            operation();
            endEdit();
            commitPending();
        }

        // Puts back the state before (undo) or after (redo) the step; only what the step
        // changed is written, so later automation of other parameters stays. Returns the
        // step's name, or an empty string when there is nothing to undo or redo.
        juce::String undo();
        juce::String redo();

        bool canUndo() const noexcept { return cursor > 0; }
        bool hasSettlingEdit() const noexcept { return pending || depth > 0; }
        bool canRedo() const noexcept { return cursor < steps.size(); }
        juce::String nextUndoName() const;
        juce::String nextRedoName() const;
        int numUndoSteps() const noexcept { return (int) cursor; }
        int numRedoSteps() const noexcept { return (int) (steps.size() - cursor); }

        // Forgets every step and any open edit (a host state load starts a new history).
        void clear();

        // Bytes the recorded steps hold; never above the bound once a step is recorded.
        std::size_t memoryUsed() const noexcept { return bytesUsed; }
        std::size_t memoryBound() const noexcept { return bound; }

        // True while undo or redo writes the state: the writes are not edits.
        bool isApplying() const noexcept { return applying; }

        EditableState capture() const;

    private:
        struct Step
        {
            juce::String name;
            EditableState before, after;
            std::size_t bytes = 0;
        };

        void closeOpenEdit();
        void record (EditableState&& now);
        void apply (const EditableState& from, const EditableState& to);
        void dropOldestBeyondBound();
        juce::String describeChange (const EditableState& before, const EditableState& after) const;

        juce::AudioProcessorValueTreeState& parameters;
        SceneStore& store;
        std::vector<juce::AudioProcessorParameter*> recorded;   // parameters an edit can change

        std::deque<Step> steps;
        std::size_t cursor = 0;     // steps before it can be undone, from it on redone
        std::size_t bytesUsed = 0;
        const std::size_t bound;

        EditableState baseline;
        juce::String pendingName;
        int depth = 0;
        bool pending = false;
        bool applying = false;
        juce::uint32 settledAt = 0;
    };

    // Bytes one captured state holds on the heap, beyond its own size.
    std::size_t editableStateHeapBytes (const EditableState& state) noexcept;
}
