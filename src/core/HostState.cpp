#include "core/HostState.h"

#include "model/CellRowText.h"
#include "model/SceneFields.h"
#include "state/UntrustedText.h"

#include <cmath>
#include <limits>

namespace zintolo
{
    namespace
    {
        juce::String rowAttribute (int row)     { return "cells_r" + juce::String (row); }
        const char* const laneAttribute = "cc_lane_0";

        int saturateToInt (juce::int64 v)
        {
            return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v);
        }

        int intAttribute (const juce::XmlElement& e, const char* name, int fallback)
        {
            if (! e.hasAttribute (name))
                return fallback;
            return saturateToInt (e.getStringAttribute (name).trim().getLargeIntValue());
        }

        // Non-finite text ("nan", "inf") keeps the fallback: a NaN rate or gate would reach
        // the engine's arithmetic unguarded.
        float floatAttribute (const juce::XmlElement& e, const char* name, float fallback)
        {
            if (! e.hasAttribute (name))
                return fallback;
            const auto d = e.getDoubleAttribute (name, (double) fallback);
            if (! std::isfinite (d) || std::abs (d) > (double) std::numeric_limits<float>::max())
                return fallback;
            return (float) d;
        }

        // A scene field as an attribute: switches as 1 or 0, numbers as they are.
        void writeAttribute (juce::XmlElement& e, const char* name, bool value)  { e.setAttribute (name, value ? 1 : 0); }
        void writeAttribute (juce::XmlElement& e, const char* name, int value)   { e.setAttribute (name, value); }
        void writeAttribute (juce::XmlElement& e, const char* name, float value) { e.setAttribute (name, (double) value); }

        // A scene field from its attribute; a missing attribute leaves the field as it is.
        void readAttribute (const juce::XmlElement& e, const char* name, bool& value)  { value = intAttribute (e, name, value ? 1 : 0) != 0; }
        void readAttribute (const juce::XmlElement& e, const char* name, int& value)   { value = intAttribute (e, name, value); }
        void readAttribute (const juce::XmlElement& e, const char* name, float& value) { value = floatAttribute (e, name, value); }

        void readGridRows (const juce::XmlElement& e, GridCells& cells)
        {
            for (int r = 0; r < numGridRows; ++r)
                if (e.hasAttribute (rowAttribute (r)))
                    cells[(size_t) r] = parseCellRow (e.getStringAttribute (rowAttribute (r)));
            clampGridCells (cells);
        }

        void writePattern (juce::XmlElement& e, const GridCells& cells, const LaneCells& lane)
        {
            for (int r = 0; r < numGridRows; ++r)
                e.setAttribute (rowAttribute (r), formatCellRow (cells[(size_t) r]));
            e.setAttribute (laneAttribute, formatCellRow (lane));
        }

        std::unique_ptr<juce::XmlElement> sceneElement (const SceneRecord& s, int index)
        {
            auto e = std::make_unique<juce::XmlElement> ("Scene");
            e->setAttribute ("idx", index);
            forEachSceneField (s, [&e] (const SceneField& field, const auto& value) { writeAttribute (*e, field.key, value); });
            writePattern (*e, s.cells, s.lane);
            return e;
        }

        std::unique_ptr<juce::XmlElement> markersElement (const MarkerTable& markers)
        {
            auto list = std::make_unique<juce::XmlElement> ("Markers");
            for (int slot = 0; slot < numMarkerSlots; ++slot)
            {
                const auto& m = markers[(size_t) slot];
                if (! m.enabled)
                    continue;

                auto* marker = list->createNewChildElement ("Marker");
                marker->setAttribute ("slot", slot);
                marker->setAttribute ("stepPos", m.stepPos);
                for (const auto& a : m.actions)
                {
                    auto* action = marker->createNewChildElement ("Action");
                    action->setAttribute ("action", (int) a.kind);
                    action->setAttribute ("sceneTarget", a.sceneTarget);
                    action->setAttribute ("sceneContinue", a.sceneContinue ? 1 : 0);
                    action->setAttribute ("paramKind", (int) a.paramKind);
                    action->setAttribute ("paramValue", a.paramValue);
                    action->setAttribute ("transposeAmount", a.transposeAmount);
                    action->setAttribute ("transposeUnit", a.transposeUnit);
                }
            }
            return list;
        }

        void readScene (const juce::XmlElement& e, SceneRecord& s)
        {
            // A scene without a chord row type takes "arpchordrowtype" once the parameters are in.
            s.chordRowType = -1;
            forEachSceneField (s, [&e] (const SceneField& field, auto& value) { readAttribute (e, field.key, value); });
            clampSceneFields (s);

            s.cells = defaultGridCells();
            readGridRows (e, s.cells);
            s.lane = defaultLaneCells();
            if (e.hasAttribute (laneAttribute))
                s.lane = parseLaneRow (e.getStringAttribute (laneAttribute));
        }

        // Returns false for an action that must be dropped: a Param action naming a kind
        // beyond the list cannot be mapped to anything.
        bool readAction (const juce::XmlElement& e, MarkerAction& a)
        {
            const auto kind = intAttribute (e, "action", 0);
            const auto paramKind = intAttribute (e, "paramKind", 2);
            if (kind == (int) ActionKind::param && paramKind >= numParamKinds)
                return false;

            a.kind = (ActionKind) juce::jlimit (0, 3, kind);
            a.sceneTarget = juce::jlimit (0, sceneTargetSelected, intAttribute (e, "sceneTarget", 0));
            a.sceneContinue = intAttribute (e, "sceneContinue", 1) != 0;
            a.paramKind = (ParamKind) juce::jlimit (0, numParamKinds - 1, paramKind);
            a.paramValue = intAttribute (e, "paramValue", 4);
            a.transposeAmount = juce::jlimit (-24, 24, intAttribute (e, "transposeAmount", 0));
            a.transposeUnit = juce::jlimit (0, 1, intAttribute (e, "transposeUnit", 0));
            return true;
        }

        void appendAction (MarkerSlot& m, const juce::XmlElement& e)
        {
            MarkerAction a;
            if (m.actions.size() < (size_t) maxMarkerActions && readAction (e, a))
                m.actions.push_back (a);
        }

        // Older blobs carry Degree actions after the first; the host state folds each into the
        // marker's own degree (the first action's amount) and keeps it as a Param action.
        // Runs after the common normalisation, so the first action exists and is the Scene.
        void foldDegreeActions (MarkerSlot& m)
        {
            if (! m.enabled || m.actions.empty())
                return;

            auto& first = m.actions.front();
            for (size_t i = 1; i < m.actions.size(); ++i)
            {
                auto& a = m.actions[i];
                if (a.kind != ActionKind::degree)
                    continue;

                first.setSceneDegree (juce::jlimit (0, 6, first.sceneDegree() + a.transposeAmount));
                a.kind = ActionKind::param;
            }
        }

        // The XML text inside a JUCE XML blob, or an empty string for anything else, including
        // any text the untrusted-text guard refuses. Mirrors AudioProcessor::getXmlFromBinary,
        // which must not be handed an unchecked text.
        juce::String xmlTextFromBlob (const void* data, int sizeInBytes)
        {
            constexpr juce::uint32 magicXmlNumber = 0x21324356;
            if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
                return {};

            const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
            if (length <= 0)
                return {};

            juce::String text;
            decodeUntrustedText (static_cast<const char*> (data) + 8, (std::size_t) juce::jmin (sizeInBytes - 8, length),
                                 UntrustedFormat::xml, text);
            return text;
        }

        // Parameter values that read as NaN or infinity would be pushed into the parameters
        // unguarded; such entries are removed, so those parameters take their defaults like
        // any parameter the blob does not mention.
        void dropNonFiniteParameterValues (juce::XmlElement& root)
        {
            for (auto* child = root.getFirstChildElement(); child != nullptr;)
            {
                auto* next = child->getNextElement();
                if (child->hasTagName ("PARAM") && child->hasAttribute ("value")
                    && ! std::isfinite (child->getDoubleAttribute ("value")))
                    root.removeChildElement (child, true);
                child = next;
            }
        }
    }

    std::unique_ptr<juce::XmlElement> createHostStateXml (juce::AudioProcessorValueTreeState& parameters,
                                                          SceneStore& store)
    {
        store.currentSceneIndex = juce::jlimit (0, numScenes - 1, store.currentSceneIndex);
        store.scenes[(size_t) store.currentSceneIndex] = store.captureLiveScene();

        auto xml = parameters.copyState().createXml();
        if (xml == nullptr)
            xml = std::make_unique<juce::XmlElement> (hostStateTag);

        // A restored tree carries the copies it was restored from; only fresh ones go out.
        xml->deleteAllChildElementsWithTagName ("Scenes");
        xml->deleteAllChildElementsWithTagName ("Markers");

        writePattern (*xml, store.live.cells, store.live.lane);
        xml->setAttribute ("currentSceneIndex", store.currentSceneIndex);

        auto* scenes = xml->createNewChildElement ("Scenes");
        for (int i = 0; i < numScenes; ++i)
            scenes->addChildElement (sceneElement (store.scenes[(size_t) i], i).release());

        xml->addChildElement (markersElement (store.markers).release());
        return xml;
    }

    void readScenesFromHostState (const juce::XmlElement& root, SceneBank& bank)
    {
        const juce::XmlElement* scenes = nullptr;
        for (auto* e : root.getChildWithTagNameIterator ("Scenes"))
            scenes = e;     // the last one wins

        if (scenes == nullptr)
            return;

        for (auto* e : scenes->getChildWithTagNameIterator ("Scene"))
        {
            const auto idx = intAttribute (*e, "idx", -1);
            if (idx >= 0 && idx < numScenes)
                readScene (*e, bank[(size_t) idx]);
        }
    }

    void readMarkersFromHostState (const juce::XmlElement& root, MarkerTable& markers)
    {
        for (auto& m : markers)
            m = MarkerSlot {};

        const juce::XmlElement* list = nullptr;
        for (auto* e : root.getChildWithTagNameIterator ("Markers"))
            list = e;

        if (list != nullptr)
        {
            for (auto* e : list->getChildWithTagNameIterator ("Marker"))
            {
                const auto slot = intAttribute (*e, "slot", -1);
                if (slot < 0 || slot >= numMarkerSlots)
                    continue;

                auto& m = markers[(size_t) slot];
                m.enabled = true;
                m.stepPos = juce::jlimit (0, 255, intAttribute (*e, "stepPos", 0));
                m.actions.clear();
                for (auto* a : e->getChildWithTagNameIterator ("Action"))
                    appendAction (m, *a);

                // Older blobs kept a marker's single action on the marker element itself.
                if (m.actions.empty() && e->hasAttribute ("action"))
                    appendAction (m, *e);
            }
        }

        normaliseMarkers (markers);
        for (auto& m : markers)
            foldDegreeActions (m);
    }

    bool restoreHostStateXml (const juce::XmlElement& xml,
                              juce::AudioProcessorValueTreeState& parameters,
                              SceneStore& store)
    {
        // Another program's tree (or a damaged root) would wipe the live pattern and markers
        // while restoring nothing; such blobs leave the processor as it is.
        if (! xml.hasTagName (parameters.state.getType().toString()))
            return false;

        store.live.cells = GridCells {};
        readGridRows (xml, store.live.cells);
        store.live.lane = defaultLaneCells();
        if (xml.hasAttribute (laneAttribute))
            store.live.lane = parseLaneRow (xml.getStringAttribute (laneAttribute));

        for (auto& s : store.scenes)
            s.chordRowType = -1;
        readScenesFromHostState (xml, store.scenes);

        readMarkersFromHostState (xml, store.markers);

        store.currentSceneIndex = juce::jlimit (0, numScenes - 1, intAttribute (xml, "currentSceneIndex", 0));
        store.quietFeedback();

        juce::XmlElement tree (xml);
        dropNonFiniteParameterValues (tree);
        parameters.replaceState (juce::ValueTree::fromXml (tree));

        store.resolveChordRowTypes();
        store.scenes[(size_t) store.currentSceneIndex] = store.captureLiveScene();

        store.hostSceneRequest = -1;
        ++store.sceneRevision;
        ++store.markerRevision;
        store.patternChanged = true;
        return true;
    }

    void saveHostState (juce::AudioProcessorValueTreeState& parameters, SceneStore& store,
                        juce::MemoryBlock& destination, int program)
    {
        if (auto xml = createHostStateXml (parameters, store))
        {
            if (program >= 0)
                xml->setAttribute ("program", program);
            juce::AudioProcessor::copyXmlToBinary (*xml, destination);
        }
    }

    bool restoreHostState (const void* data, int sizeInBytes,
                           juce::AudioProcessorValueTreeState& parameters, SceneStore& store,
                           int* program)
    {
        const auto text = xmlTextFromBlob (data, sizeInBytes);
        if (text.isEmpty())
            return false;

        auto xml = juce::parseXML (text);
        if (xml == nullptr)
            return false;

        if (! restoreHostStateXml (*xml, parameters, store))
            return false;
        if (program != nullptr)
            *program = xml->getIntAttribute ("program", -1);
        return true;
    }
}
