#include "presets/PresetDocument.h"

#include "model/CellRowText.h"
#include "model/FloatCompare.h"
#include "model/SceneFields.h"
#include "state/ParameterAccess.h"

#include <cmath>
#include <limits>

namespace zintolo
{
    namespace
    {
        bool isNumber (const juce::var& v)
        {
            return v.isInt() || v.isInt64() || v.isDouble() || v.isBool();
        }

        // Whole number of a JSON value; anything that is not a number reads as 0, and
        // out-of-range numbers saturate instead of overflowing.
        int toInt (const juce::var& v)
        {
            if (v.isDouble())
            {
                const auto d = (double) v;
                if (! std::isfinite (d))
                    return 0;
                return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), d);
            }
            if (v.isInt() || v.isInt64() || v.isBool())
                return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), (juce::int64) v);
            return 0;
        }

        bool toBool (const juce::var& v)
        {
            if (v.isBool())
                return (bool) v;
            if (v.isDouble())
                return ! exactlyEqual ((double) v, 0.0);   // any number but zero is on
            if (v.isInt() || v.isInt64())
                return (juce::int64) v != 0;
            return false;
        }

        bool readFloat (const juce::var& v, float& out)
        {
            if (! isNumber (v))
                return false;
            const auto d = (double) v;
            if (! std::isfinite (d))
                return false;
            constexpr auto largest = (double) std::numeric_limits<float>::max();
            out = (float) juce::jlimit (-largest, largest, d);
            return true;
        }

        juce::var member (const juce::var& object, const char* key)
        {
            if (auto* o = object.getDynamicObject())
                return o->getProperty (key);
            return {};
        }

        juce::var parameterValue (const juce::AudioProcessorValueTreeState& parameters, const char* id)
        {
            auto* p = parameters.getParameter (id);
            if (p == nullptr)
                return {};

            const auto raw = rawParameter (parameters, id);
            if (dynamic_cast<juce::AudioParameterBool*> (p) != nullptr)
                return raw >= 0.5f;
            if (dynamic_cast<juce::AudioParameterInt*> (p) != nullptr || dynamic_cast<juce::AudioParameterChoice*> (p) != nullptr)
                return (int) std::lround (raw);
            return (double) raw;
        }

        // Sets a parameter by kind; the parameter's range clamps. Values that are not numbers
        // leave the parameter as it is.
        void setParameterFromJson (juce::AudioProcessorValueTreeState& parameters, const juce::String& id,
                                   const juce::var& value)
        {
            auto* p = parameters.getParameter (id);
            if (p == nullptr || ! isNumber (value))
                return;

            if (dynamic_cast<juce::AudioParameterBool*> (p) != nullptr)
                setParameter (parameters, id.toRawUTF8(), toBool (value) ? 1.0f : 0.0f);
            else if (dynamic_cast<juce::AudioParameterInt*> (p) != nullptr || dynamic_cast<juce::AudioParameterChoice*> (p) != nullptr)
                setParameter (parameters, id.toRawUTF8(), (float) juce::jlimit (-1000000, 1000000, toInt (value)));
            else if (float f = 0.0f; readFloat (value, f))
                setParameter (parameters, id.toRawUTF8(), f);
        }

        // A scene field as a JSON value: switches as true/false, numbers as they are.
        juce::var jsonValue (bool value)   { return value; }
        juce::var jsonValue (int value)    { return value; }
        juce::var jsonValue (float value)  { return (double) value; }

        // A scene field from a JSON value; anything that is not a number leaves it as it is.
        void readJsonValue (const juce::var& v, bool& value)  { if (isNumber (v)) value = toBool (v); }
        void readJsonValue (const juce::var& v, int& value)   { if (isNumber (v)) value = toInt (v); }
        void readJsonValue (const juce::var& v, float& value) { readFloat (v, value); }

        // What a scene object reads as where it leaves a field out: switches off, numbers 0,
        // except that the chord row type stays unresolved and the free rate keeps its default.
        SceneRecord blankDocumentScene()
        {
            SceneRecord s;
            forEachSceneField (s, [] (const SceneField&, auto& value) { value = {}; });
            s.chordRowType = -1;
            s.freeHz = SceneRecord {}.freeHz;
            return s;
        }

        bool isNeverFromPresets (const juce::String& id)
        {
            for (auto* excluded : ids::neverFromPresets)
                if (id == excluded)
                    return true;
            return false;
        }

        juce::var actionToJson (const MarkerAction& a)
        {
            auto* o = new juce::DynamicObject();
            o->setProperty ("action", (int) a.kind);
            o->setProperty ("sceneTarget", a.sceneTarget);
            o->setProperty ("sceneContinue", a.sceneContinue);
            o->setProperty ("paramKind", (int) a.paramKind);
            o->setProperty ("paramValue", a.paramValue);
            o->setProperty ("transposeAmount", a.transposeAmount);
            o->setProperty ("transposeUnit", a.transposeUnit);
            return juce::var (o);
        }

        juce::var markersToJson (const MarkerTable& markers)
        {
            juce::Array<juce::var> list;
            for (int slot = 0; slot < numMarkerSlots; ++slot)
            {
                const auto& m = markers[(size_t) slot];
                if (! m.enabled)
                    continue;

                juce::Array<juce::var> actions;
                for (const auto& a : m.actions)
                    actions.add (actionToJson (a));

                auto* o = new juce::DynamicObject();
                o->setProperty ("slot", slot);
                o->setProperty ("stepPos", m.stepPos);
                o->setProperty ("actions", actions);
                list.add (juce::var (o));
            }
            return list;
        }

        void readMarkers (const juce::var& list, MarkerTable& markers)
        {
            if (auto* elements = list.getArray())
            {
                for (const auto& element : *elements)
                {
                    // A marker without a slot number would otherwise land on the start marker.
                    if (! element.isObject() || ! isNumber (member (element, "slot")))
                        continue;

                    const auto slot = toInt (member (element, "slot"));
                    if (slot < 0 || slot >= numMarkerSlots)
                        continue;

                    auto& m = markers[(size_t) slot];
                    m.enabled = true;
                    m.stepPos = juce::jlimit (0, 255, toInt (member (element, "stepPos")));
                    m.actions.clear();

                    if (auto* actions = member (element, "actions").getArray())
                        for (const auto& a : *actions)
                            if (a.isObject() && m.actions.size() < (size_t) maxMarkerActions)
                                m.actions.push_back (markerActionFromPresetJson (a));
                }
            }

            normaliseMarkers (markers);
        }
    }

    juce::var sceneToPresetJson (const SceneRecord& s)
    {
        auto* o = new juce::DynamicObject();
        forEachSceneField (s, [o] (const SceneField& field, const auto& value) { o->setProperty (field.key, jsonValue (value)); });
        for (int r = 0; r < numGridRows; ++r)
            o->setProperty ("cells_r" + juce::String (r), formatCellRow (s.cells[(size_t) r]));
        o->setProperty ("cc_lane_0", formatCellRow (s.lane));
        return juce::var (o);
    }

    SceneRecord sceneFromPresetJson (const juce::var& v)
    {
        SceneRecord s;
        s.chordRowType = -1;
        if (! v.isObject())
            return s;

        s = blankDocumentScene();
        forEachSceneField (s, [&v] (const SceneField& field, auto& value) { readJsonValue (member (v, field.key), value); });
        clampSceneFields (s);

        for (int r = 0; r < numGridRows; ++r)
        {
            const auto row = member (v, ("cells_r" + juce::String (r)).toRawUTF8());
            s.cells[(size_t) r] = row.isString() ? parseCellRow (row.toString()) : GridRowCells {};
        }
        clampGridCells (s.cells);

        if (const auto lane = member (v, "cc_lane_0"); lane.isString())
            s.lane = parseLaneRow (lane.toString());
        return s;
    }

    MarkerAction markerActionFromPresetJson (const juce::var& v)
    {
        MarkerAction a;
        a.kind = (ActionKind) juce::jlimit (0, 3, toInt (member (v, "action")));
        a.sceneTarget = juce::jlimit (0, sceneTargetSelected, toInt (member (v, "sceneTarget")));
        a.sceneContinue = toBool (member (v, "sceneContinue"));
        a.paramKind = (ParamKind) juce::jlimit (0, numParamKinds - 1, toInt (member (v, "paramKind")));
        a.paramValue = toInt (member (v, "paramValue"));
        a.transposeAmount = juce::jlimit (-24, 24, toInt (member (v, "transposeAmount")));
        a.transposeUnit = juce::jlimit (0, 1, toInt (member (v, "transposeUnit")));
        return a;
    }

    juce::var buildPresetDocument (const juce::AudioProcessorValueTreeState& parameters, const SceneStore& store)
    {
        auto* params = new juce::DynamicObject();
        for (auto* id : ids::inPresets)
            if (auto value = parameterValue (parameters, id); ! value.isVoid())
                params->setProperty (id, value);

        const auto current = juce::jlimit (0, numScenes - 1, store.currentSceneIndex);
        juce::Array<juce::var> scenes;
        for (int i = 0; i < numScenes; ++i)
            scenes.add (sceneToPresetJson (i == current ? store.captureLiveScene() : store.scenes[(size_t) i]));

        auto* doc = new juce::DynamicObject();
        doc->setProperty ("version", presetDocumentVersion);
        doc->setProperty ("params", juce::var (params));
        doc->setProperty ("scenes", scenes);
        doc->setProperty ("markers", markersToJson (store.markers));
        return juce::var (doc);
    }

    void applyPresetDocument (const juce::var& document, juce::AudioProcessorValueTreeState& parameters,
                              SceneStore& store)
    {
        if (document.getDynamicObject() == nullptr)
            return;

        store.quietFeedback();

        for (auto& s : store.scenes)
        {
            s = SceneRecord {};
            s.chordRowType = -1;
        }

        if (auto* scenes = member (document, "scenes").getArray())
            for (int j = 0; j < juce::jmin (scenes->size(), numScenes); ++j)
                store.scenes[(size_t) j] = sceneFromPresetJson (scenes->getReference (j));

        store.currentSceneIndex = 0;

        if (auto* params = member (document, "params").getDynamicObject())
            for (const auto& p : params->getProperties())
                if (const auto id = p.name.toString(); ! isNeverFromPresets (id))
                    setParameterFromJson (parameters, id, p.value);

        store.resolveChordRowTypes();

        store.resetMarkers();
        readMarkers (member (document, "markers"), store.markers);
        store.markers[0].enabled = true;
        store.markers[0].stepPos = 0;

        store.applySceneToParameters (store.scenes[0]);

        store.hostSceneRequest = -1;
        ++store.sceneRevision;
        ++store.markerRevision;
        store.patternChanged = true;
    }
}
