#include "editor/arranger/MarkerActionEdits.h"

#include "editor/arranger/ArrangerTexts.h"
#include "editor/arranger/MarkerEdits.h"

#include <cmath>

namespace zintolo::markeredits
{
    namespace
    {
        MarkerAction* actionOf (const Target& t)
        {
            if (t.slot < 0 || t.slot >= numMarkerSlots)
                return nullptr;
            auto& actions = t.store.markers[(size_t) t.slot].actions;
            return (t.action >= 0 && t.action < (int) actions.size()) ? &actions[(size_t) t.action] : nullptr;
        }

        juce::String prefix (const Target& t)
        {
            return markerPrefix (t.store.markers, t.slot, t.bars);
        }

        InfoMessage summary (const Target& t, const MarkerAction& a, const char* key)
        {
            return { prefix (t) + actionSummary (a), key };
        }

        int idToIndex (int id, int count)
        {
            return id <= 0 ? 0 : juce::jmin (id, count) - 1;
        }

        int currentValue (const Target& t, ParamKind kind)
        {
            return markerCurrentParamValue (t.store, t.store.markers[(size_t) t.slot], kind);
        }
    }

    InfoMessage setSceneTarget (const Target& t, int sceneBoxId)
    {
        auto* a = actionOf (t);
        if (a == nullptr)
            return {};
        a->sceneTarget = juce::jlimit (0, sceneTargetSelected, sceneBoxId <= 0 ? 0 : sceneBoxId - 1);
        // A marker that names a scene takes over from the host's scene request.
        if (t.store.hostSceneRequest.exchange (-1) >= 0)
            t.store.patternChanged = true;
        return summary (t, *a, "action.marker_scene");
    }

    InfoMessage setContinue (const Target& t, bool shouldContinue)
    {
        auto* a = actionOf (t);
        if (a == nullptr)
            return {};
        a->sceneContinue = shouldContinue;
        return summary (t, *a, "action.marker_scene_continue");
    }

    InfoMessage setDegree (const Target& t, int degreeBoxId)
    {
        auto* a = actionOf (t);
        if (a == nullptr)
            return {};
        a->transposeAmount = juce::jlimit (0, juce::jmax (0, t.noteCount - 1), degreeBoxId - 1);
        return { prefix (t) + "Degree " + degreeName (a->transposeAmount), "action.marker_degree" };
    }

    InfoMessage setKind (const Target& t, int kindBoxId)
    {
        auto* a = actionOf (t);
        if (a == nullptr)
            return {};
        a->kind = (ActionKind) juce::jlimit (0, 3, kindBoxId - 1);
        if (a->kind == ActionKind::param)
            a->paramValue = currentValue (t, a->paramKind);
        else if (a->kind == ActionKind::transpose || a->kind == ActionKind::degree)
            a->transposeAmount = amountRange (a->kind, a->transposeUnit, t.noteCount).clamp (a->transposeAmount);
        return summary (t, *a, "action.marker_action_kind");
    }

    InfoMessage setParamKind (const Target& t, int paramBoxId)
    {
        auto* a = actionOf (t);
        if (a == nullptr)
            return {};
        a->paramKind = (ParamKind) idToIndex (paramBoxId, numParamKinds);
        a->paramValue = currentValue (t, a->paramKind);
        return summary (t, *a, "action.marker_param");
    }

    InfoMessage setParamValue (const Target& t, int valueBoxId)
    {
        auto* a = actionOf (t);
        if (a == nullptr)
            return {};
        a->paramValue = idToIndex (valueBoxId, paramKindValueCount (a->paramKind));
        return summary (t, *a, "action.marker_param_value");
    }

    InfoMessage setUnit (const Target& t, int unitBoxId, const juce::String& unitText)
    {
        auto* a = actionOf (t);
        if (a == nullptr)
            return {};
        a->transposeUnit = juce::jlimit (0, 1, unitBoxId - 1);
        a->transposeAmount = amountRange (ActionKind::transpose, a->transposeUnit, t.noteCount).clamp (a->transposeAmount);
        return { prefix (t) + "Unit: " + unitText, "action.marker_unit" };
    }

    InfoMessage setAmount (const Target& t, double value)
    {
        auto* a = actionOf (t);
        if (a == nullptr)
            return {};
        a->transposeAmount = (int) std::lround (value);
        return { prefix (t) + "Amount: " + amountText (a->kind, a->transposeAmount), "action.marker_amount" };
    }

    InfoMessage setPosition (const Target& t, double value)
    {
        if (t.slot <= 0 || t.slot >= numMarkerSlots)
            return {};
        auto& marker = t.store.markers[(size_t) t.slot];
        marker.stepPos = juce::jlimit (0, t.bars * 16 - 1, (int) std::lround (value));
        return { prefix (t) + formatBarStep (marker.stepPos), "action.marker_position" };
    }

    InfoMessage addEntry (const Target& t, bool& hasChanged)
    {
        hasChanged = false;
        if (t.slot < 0 || t.slot >= numMarkerSlots)
            return {};
        auto& marker = t.store.markers[(size_t) t.slot];
        if ((int) marker.actions.size() >= maxMarkerActions)
            return { prefix (t) + "entry limit reached", "action.marker_entry_limit" };

        MarkerAction entry;
        entry.kind = ActionKind::param;
        entry.paramKind = ParamKind::chordType;
        entry.paramValue = currentValue (t, ParamKind::chordType);
        entry.transposeAmount = 0;
        entry.transposeUnit = 1;
        marker.actions.push_back (entry);
        hasChanged = true;
        return { prefix (t) + "entry added", "action.marker_entry_add" };
    }

    InfoMessage removeEntry (const Target& t, bool& hasChanged)
    {
        hasChanged = false;
        // The Scene action (index 0) is what makes a marker; only later entries go.
        if (t.action <= 0 || actionOf (t) == nullptr)
            return {};
        auto& actions = t.store.markers[(size_t) t.slot].actions;
        actions.erase (actions.begin() + t.action);
        hasChanged = true;
        return { prefix (t) + "entry removed", "action.marker_entry_remove" };
    }

    InfoMessage removeMarker (const Target& t, bool& hasChanged)
    {
        hasChanged = false;
        if (t.slot == 0)
            return { "Marker 1: cannot be removed", "action.marker_locked" };
        if (t.slot < 0 || t.slot >= numMarkerSlots)
            return {};
        const auto before = prefix (t);
        clearMarkerSlot (t.store.markers[(size_t) t.slot]);
        hasChanged = true;
        return { before + "removed", "action.marker_remove" };
    }

    int addMarkerFromEditor (SceneStore& store, int bars, InfoMessage& message)
    {
        const auto slot = store.freeMarkerSlot();
        if (slot < 0)
        {
            message = markersFullMessage (store.markers, bars);
            return -1;
        }
        const auto step = addMarkerCandidateStep (store.markers, bars);
        auto& m = store.markers[(size_t) slot];
        m.actions = { MarkerAction {} };
        m.enabled = true;
        m.stepPos = step;
        message = markerAddedMessage (store.markers, slot, bars);
        return slot;
    }
}
