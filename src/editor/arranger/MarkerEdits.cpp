#include "editor/arranger/MarkerEdits.h"

#include "state/ParameterAccess.h"
#include "editor/arranger/ArrangerTexts.h"

#include <cmath>

namespace zintolo
{
    namespace
    {
        // Index of the nearest of first, first + 0.05, ... (count values); a tie keeps the lower.
        int nearestFivePercent (float value, float first, int count)
        {
            int best = 0;
            for (int i = 1; i < count; ++i)
                if (std::abs (value - (first + 0.05f * (float) i)) < std::abs (value - (first + 0.05f * (float) best)))
                    best = i;
            return best;
        }
    }

    int arrangementBars (const juce::AudioProcessorValueTreeState& parameters)
    {
        if (parameters.getRawParameterValue (ids::arpLength) == nullptr)
            return 1;
        return juce::jlimit (1, 16, readInt (parameters, ids::arpLength) + 1);
    }

    void clearMarkerSlot (MarkerSlot& slot)
    {
        slot.enabled = false;
        slot.stepPos = 0;
        slot.actions = { MarkerAction {} };
    }

    int addMarkerAtStep (SceneStore& store, int step, int bars)
    {
        const auto slot = store.freeMarkerSlot();
        if (slot < 0)
            return -1;

        auto& m = store.markers[(size_t) slot];
        m.actions = { MarkerAction {} };
        m.enabled = true;
        m.stepPos = step < 0 ? 0 : juce::jmin (step, bars * 16 - 1);
        return slot;
    }

    int addMarkerCandidateStep (const MarkerTable& markers, int bars)
    {
        const auto total = bars * 16;
        int last = 0;
        for (const auto& m : markers)
            if (m.enabled)
                last = juce::jmax (last, m.stepPos);

        const auto taken = [&] (int step) {
            for (const auto& m : markers)
                if (m.enabled && m.stepPos == step)
                    return true;
            return false;
        };

        auto candidate = juce::jmin (total - 16, (last / 16 + 1) * 16);
        while (candidate < total - 1 && taken (candidate))
            ++candidate;
        return candidate;
    }

    int markerCurrentParamValue (const SceneStore& store, const MarkerSlot& marker, ParamKind kind)
    {
        auto target = marker.actions.empty() ? 0 : marker.actions.front().sceneTarget;
        if (target == sceneTargetSelected)
            target = store.currentSceneIndex;
        if (target < 0 || target >= numScenes)
            return defaultParamValue (kind);

        const auto scene = target == store.currentSceneIndex ? store.captureLiveScene()
                                                             : store.scenes[(size_t) target];
        const auto& params = store.parameters;
        switch (kind)
        {
            case ParamKind::input:     return scene.inputEnabled ? 1 : 0;
            case ParamKind::arpOn:     return scene.arpEnabled ? 1 : 0;
            case ParamKind::bass:      return scene.bass;
            case ParamKind::chordType: return scene.chordType;
            case ParamKind::voicing:   return scene.voicing;
            case ParamKind::mode:      return scene.mode;
            case ParamKind::rate:      return scene.rate;
            case ParamKind::octave:    return juce::jlimit (0, 4, scene.octave + 2);
            case ParamKind::octaves:   return juce::jlimit (0, 5, scene.octaves - 1);
            case ParamKind::gate:      return nearestFivePercent (scene.gate, 0.05f, 20);
            case ParamKind::swing:     return nearestFivePercent (readFloat (params, ids::arpSwing), 0.0f, 21);
            case ParamKind::root:      return readInt (params, ids::root);
            case ParamKind::scale:     return readInt (params, ids::scale);
        }
        return defaultParamValue (kind);
    }

    juce::String markerPrefix (const MarkerTable& markers, int slot, int bars)
    {
        return "Marker " + juce::String (markerNumber (markers, slot, bars)) + ": ";
    }

    InfoMessage markersFullMessage()
    {
        return { "Markers: full (max 10)", "action.marker_full" };
    }

    InfoMessage markersFullMessage (const MarkerTable& markers, int bars)
    {
        int pastEnd = 0;
        for (const auto& m : markers)
            pastEnd += (m.enabled && m.stepPos >= bars * 16) ? 1 : 0;
        if (pastEnd == 0)
            return markersFullMessage();
        return { "Markers: full (max 10), " + juce::String (pastEnd) + " past the end, listed last as \"Past end\"",
                 "action.marker_full" };
    }

    InfoMessage markerAddedMessage (const MarkerTable& markers, int slot, int bars)
    {
        return { markerPrefix (markers, slot, bars) + "added at " + formatBarStep (markers[(size_t) slot].stepPos),
                 "action.marker_add" };
    }
}
