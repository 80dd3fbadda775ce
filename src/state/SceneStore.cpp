#include "state/SceneStore.h"

#include "state/ParameterAccess.h"
#include "model/ParameterIds.h"
#include "model/SceneFields.h"
#include "engine/Scales.h"

namespace zintolo
{
    namespace
    {
        constexpr int maxChordRowType = (int) choices::chordRowTypes.size() - 1;
        constexpr juce::uint32 feedbackQuietMs = 200;
        constexpr int stepsPerBar = 16;

        int clampSceneIndex (int index) { return juce::jlimit (0, numScenes - 1, index); }
        bool isSceneIndex (int index)   { return index >= 0 && index < numScenes; }

        MarkerAction defaultMarkerAction() { return {}; }

        // A scene field from its parameter, read the way every part of the program reads it.
        void readParameter (const juce::AudioProcessorValueTreeState& p, const char* id, bool& value)  { value = readBool (p, id); }
        void readParameter (const juce::AudioProcessorValueTreeState& p, const char* id, int& value)   { value = readInt (p, id); }
        void readParameter (const juce::AudioProcessorValueTreeState& p, const char* id, float& value) { value = readFloat (p, id); }
    }

    SceneStore::SceneStore (juce::AudioProcessorValueTreeState& p) : parameters (p)
    {
        resetMarkers();
    }

    SceneRecord SceneStore::captureLiveScene() const
    {
        SceneRecord s;
        forEachSceneField (s, [this] (const SceneField& field, auto& value) { readParameter (parameters, field.parameterId, value); });
        s.cells = live.cells;
        s.lane = live.lane;
        return s;
    }

    void SceneStore::applySceneToParameters (const SceneRecord& s)
    {
        // Field order is the order the host sees the changes in. The parameters clamp, and an
        // unresolved chord row type (-1) lands on the first row type.
        forEachSceneField (s, [this] (const SceneField& field, auto value) { setParameter (parameters, field.parameterId, (float) value); });

        live.cells = s.cells;
        live.lane = s.lane;
        // A scene that differs only in its grid changes no parameter, so no listener fires.
        patternChanged.store (true);
    }

    void SceneStore::selectScene (int index)
    {
        index = clampSceneIndex (index);
        if (index == currentSceneIndex)
            return;

        scenes[(size_t) currentSceneIndex] = captureLiveScene();
        quietFeedback();
        applySceneToParameters (scenes[(size_t) index]);
        currentSceneIndex = index;
        patternChanged.store (true);
    }

    void SceneStore::replaceScenes (const std::vector<SceneRecord>& newScenes)
    {
        if (newScenes.empty())
            return;

        if (currentSceneIndex != 0)
            scenes[(size_t) currentSceneIndex] = captureLiveScene();

        const auto count = std::min (newScenes.size(), scenes.size());
        std::copy (newScenes.begin(), newScenes.begin() + (std::ptrdiff_t) count, scenes.begin());

        quietFeedback();
        applySceneToParameters (scenes[0]);
        currentSceneIndex = 0;
        ++sceneRevision;
        patternChanged.store (true);
    }

    int SceneStore::degreeCount() const
    {
        // With no key there is no scale to count, so degrees run over seven.
        if (readInt (parameters, ids::root) == 0)
            return 7;
        return toneCount (readInt (parameters, ids::scale));
    }

    int SceneStore::activeMarkerAt (int step) const
    {
        if (step < 0)
            return -1;

        int best = -1;
        for (int slot = 0; slot < numMarkerSlots; ++slot)
        {
            const auto& m = markers[(size_t) slot];
            if (! m.enabled || m.actions.empty() || m.stepPos > step)
                continue;

            // ">=" so that of two markers at the same step the higher slot is in force.
            if (best < 0 || m.stepPos >= markers[(size_t) best].stepPos)
                best = slot;
        }
        return best;
    }

    int SceneStore::sceneTargetAt (int step) const
    {
        const auto slot = activeMarkerAt (step);
        return slot < 0 ? -1 : markers[(size_t) slot].actions.front().sceneTarget;
    }

    int SceneStore::playingSceneIndex (int currentStep) const
    {
        const auto requested = hostSceneRequest.load();
        if (isSceneIndex (requested))
            return requested;

        if (readBool (parameters, ids::arpArrangerEnabled))
        {
            // Target 16 ("whatever is selected") falls through to the current scene.
            const auto target = sceneTargetAt (currentStep);
            if (isSceneIndex (target))
                return target;
        }
        return currentSceneIndex;
    }

    int SceneStore::freeMarkerSlot() const
    {
        for (int slot = 1; slot < numMarkerSlots; ++slot)
            if (! markers[(size_t) slot].enabled)
                return slot;
        return -1;
    }

    void SceneStore::resetMarkers()
    {
        for (auto& m : markers)
            m = MarkerSlot {};
        markers[0].enabled = true;
        markers[0].stepPos = 0;
    }

    void SceneStore::resolveChordRowTypes()
    {
        const auto fromParameter = juce::jlimit (0, maxChordRowType, readInt (parameters, ids::arpChordRowType));
        for (auto& s : scenes)
            if (s.chordRowType < 0)
                s.chordRowType = fromParameter;
    }

    void SceneStore::quietFeedback()
    {
        feedbackQuietUntil.store (juce::Time::getMillisecondCounter() + feedbackQuietMs);
    }

    void SceneStore::handleParameterChange (const juce::String& parameterID, float newValue)
    {
        // A host may send anything; only a number picks a scene, and it is limited before the
        // conversion to int, which is undefined for values an int cannot hold.
        if (parameterID == ids::arpSceneIndex && std::isfinite (newValue))
            hostSceneRequest.store ((int) juce::jlimit (1.0f, (float) numScenes, newValue) - 1);

        if (parameterID == ids::arpArrangerEnabled && newValue > 0.5f)
            clearHostSceneRequest();

        if (parameterID != ids::theme)
            patternChanged.store (true);
    }

    void normaliseMarkers (MarkerTable& markers)
    {
        // Slot 0 is about to be forced on, so it gets the same repair as the enabled slots.
        // Disabled slots are left as they are: nothing plays them.
        for (size_t slot = 0; slot < markers.size(); ++slot)
        {
            auto& m = markers[slot];
            if (! m.enabled && slot != 0)
                continue;

            if (m.actions.size() > (size_t) maxMarkerActions)
                m.actions.resize ((size_t) maxMarkerActions);

            if (m.actions.empty())
                m.actions.push_back (defaultMarkerAction());

            m.actions.front().kind = ActionKind::scene;
            for (size_t i = 1; i < m.actions.size(); ++i)
                if (m.actions[i].kind == ActionKind::scene)
                    m.actions[i].kind = ActionKind::param;
        }

        markers[0].enabled = true;
        markers[0].stepPos = 0;
    }

    int markerNumber (const MarkerTable& markers, int slot, int arrangementBars)
    {
        if (slot < 0 || slot >= numMarkerSlots)
            return slot + 1;

        const auto end = arrangementBars * stepsPerBar;
        const auto& self = markers[(size_t) slot];
        if (self.stepPos >= end)
            return slot + 1;

        int before = 0;
        for (int other = 0; other < numMarkerSlots; ++other)
        {
            const auto& m = markers[(size_t) other];
            if (other == slot || ! m.enabled || m.stepPos >= end)
                continue;

            if (m.stepPos < self.stepPos || (m.stepPos == self.stepPos && other < slot))
                ++before;
        }
        return before + 1;
    }
}
