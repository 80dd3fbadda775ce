#include "state/EditHistory.h"

#include "model/FloatCompare.h"
#include "model/ParameterIds.h"

#include <algorithm>
#include <cstring>

namespace zintolo
{
    namespace
    {
        // Momentary buttons a host presses, and the host's own scene selector (moving it would
        // ask for a scene switch the restored state already holds).
        bool isRecorded (const juce::AudioProcessorParameter* p)
        {
            const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (p);
            if (withId == nullptr)
                return false;
            for (const char* id : { ids::arpRandomize, ids::arpMutate, ids::arpSceneIndex })
                if (withId->paramID == id)
                    return false;
            return true;
        }

        bool sameValue (float a, float b) noexcept { return exactlyEqual (a, b); }

        int countChangedParameters (const EditableState& a, const EditableState& b, std::size_t& last)
        {
            int count = 0;
            for (std::size_t i = 0; i < a.parameters.size() && i < b.parameters.size(); ++i)
                if (! sameValue (a.parameters[i], b.parameters[i]))
                {
                    ++count;
                    last = i;
                }
            return count;
        }
    }

    std::size_t editableStateHeapBytes (const EditableState& state) noexcept
    {
        auto bytes = state.parameters.capacity() * sizeof (float);
        for (const auto& m : state.markers)
            bytes += m.actions.capacity() * sizeof (MarkerAction);
        return bytes;
    }

    EditHistory::EditHistory (juce::AudioProcessorValueTreeState& p, SceneStore& s, std::size_t memoryBound)
        : parameters (p), store (s), bound (memoryBound)
    {
        for (auto* parameter : parameters.processor.getParameters())
            if (isRecorded (parameter))
                recorded.push_back (parameter);
        baseline = capture();
    }

    EditableState EditHistory::capture() const
    {
        EditableState state;
        state.parameters.reserve (recorded.size());
        for (const auto* parameter : recorded)
            state.parameters.push_back (parameter->getValue());
        state.scenes = store.scenes;
        state.currentScene = store.currentSceneIndex;
        state.live = store.live;
        state.markers = store.markers;
        return state;
    }

    //==============================================================================
    void EditHistory::beginEdit()
    {
        if (applying)
            return;

        if (depth++ > 0)
            return;

        // The baseline is not taken here: the input that opens the bracket may already have
        // made its change (a cell toggles on the press, before anyone else hears of it). The
        // timer keeps it current between edits. An edit still settling is recorded first.
        if (pending)
            commitPending();
        pendingName = {};
    }

    void EditHistory::endEdit()
    {
        if (applying || depth == 0)
            return;

        if (--depth == 0)
        {
            pending = true;
            settledAt = juce::Time::getMillisecondCounter() + settleMs;
        }
    }

    void EditHistory::nameEdit (const juce::String& name)
    {
        if ((depth > 0 || pending) && name.isNotEmpty())
            pendingName = name;
    }

    void EditHistory::tick (juce::uint32 nowMs)
    {
        if (applying || depth > 0)
            return;

        // Wrap-safe comparison of the millisecond counter.
        if (pending)
        {
            if ((juce::int32) (nowMs - settledAt) >= 0)
                commitPending();
            return;
        }

        // Between edits whatever changed (host automation, a host's scene switch) becomes the
        // state the next edit starts from.
        baseline = capture();
    }

    void EditHistory::refreshBaseline()
    {
        if (! applying && depth == 0 && ! pending)
            baseline = capture();
    }

    void EditHistory::commitPending()
    {
        if (! pending || depth > 0)
            return;
        pending = false;
        record (capture());
    }

    void EditHistory::record (EditableState&& now)
    {
        if (now == baseline)
            return;

        // A new edit ends every redo step.
        while (steps.size() > cursor)
        {
            bytesUsed -= steps.back().bytes;
            steps.pop_back();
        }

        Step step;
        step.name = pendingName.isNotEmpty() ? pendingName : describeChange (baseline, now);
        step.before = std::move (baseline);
        step.after = now;
        step.bytes = sizeof (Step) + editableStateHeapBytes (step.before) + editableStateHeapBytes (step.after)
                   + (std::size_t) step.name.getNumBytesAsUTF8();
        bytesUsed += step.bytes;
        steps.push_back (std::move (step));
        cursor = steps.size();
        baseline = std::move (now);
        pendingName = {};
        dropOldestBeyondBound();
    }

    void EditHistory::dropOldestBeyondBound()
    {
        while (bytesUsed > bound && ! steps.empty())
        {
            bytesUsed -= steps.front().bytes;
            steps.pop_front();
            cursor = cursor > 0 ? cursor - 1 : 0;
        }
    }

    juce::String EditHistory::describeChange (const EditableState& before, const EditableState& after) const
    {
        std::size_t last = 0;
        const auto changedParameters = countChangedParameters (before, after, last);
        const bool patternChanged = before.live != after.live;
        const bool scenesChanged = before.scenes != after.scenes || before.currentScene != after.currentScene;
        const bool markersChanged = before.markers != after.markers;

        if (changedParameters == 1 && ! patternChanged && ! scenesChanged && ! markersChanged)
            return recorded[last]->getName (64);
        if (before.currentScene != after.currentScene)
            return "Scene " + juce::String (after.currentScene + 1);
        if (markersChanged && changedParameters == 0 && ! patternChanged && ! scenesChanged)
            return "Marker edit";
        if (patternChanged && changedParameters == 0 && ! scenesChanged && ! markersChanged)
            return "Pattern edit";
        return "Edit";
    }

    //==============================================================================
    void EditHistory::closeOpenEdit()
    {
        // Undo pressed in the middle of an edit (its own button's press, a key during a drag)
        // first records what that edit did.
        if (depth > 0)
        {
            depth = 0;
            pending = true;
        }
        commitPending();
    }

    juce::String EditHistory::undo()
    {
        closeOpenEdit();
        if (cursor == 0)
            return {};

        const auto& step = steps[--cursor];
        apply (step.after, step.before);
        return step.name;
    }

    juce::String EditHistory::redo()
    {
        closeOpenEdit();
        if (cursor >= steps.size())
            return {};

        const auto& step = steps[cursor++];
        apply (step.before, step.after);
        return step.name;
    }

    juce::String EditHistory::nextUndoName() const { return cursor > 0 ? steps[cursor - 1].name : juce::String(); }
    juce::String EditHistory::nextRedoName() const { return cursor < steps.size() ? steps[cursor].name : juce::String(); }

    void EditHistory::apply (const EditableState& from, const EditableState& to)
    {
        const juce::ScopedValueSetter<bool> writing (applying, true);

        // The load window keeps the parameter listeners' own confirmations off the info bar;
        // the window reports the undo itself.
        store.quietFeedback();

        for (std::size_t i = 0; i < recorded.size() && i < from.parameters.size() && i < to.parameters.size(); ++i)
            if (! sameValue (from.parameters[i], to.parameters[i]))
                recorded[i]->setValueNotifyingHost (to.parameters[i]);

        for (std::size_t slot = 0; slot < to.scenes.size(); ++slot)
            if (from.scenes[slot] != to.scenes[slot])
                store.scenes[slot] = to.scenes[slot];

        if (from.currentScene != to.currentScene)
            store.currentSceneIndex = to.currentScene;
        if (from.live != to.live)
            store.live = to.live;
        if (from.markers != to.markers)
            store.markers = to.markers;

        ++store.sceneRevision;
        ++store.markerRevision;
        store.patternChanged.store (true);

        baseline = capture();
        pending = false;
        pendingName = {};
    }

    void EditHistory::clear()
    {
        steps.clear();
        cursor = 0;
        bytesUsed = 0;
        depth = 0;
        pending = false;
        pendingName = {};
        baseline = capture();
    }
}
