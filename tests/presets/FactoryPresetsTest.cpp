#include "PresetTestRig.h"

#include "core/HostState.h"
#include "engine/PatternRender.h"
#include "presets/PresetDocument.h"
#include "presets/PresetLibrary.h"

using namespace zintolo;
using namespace zintolo::testing;

namespace
{
    const std::vector<juce::String> factoryNames {
        "Default", "Empty",
        "ARR - Assembly", "ARR - Mountain", "ARR - Marquee", "ARR - Vaporize", "ARR - Westwards", "ARR - Paddle",
        "ARR - Linguist", "ARR - Heron", "ARR - Fireflies", "ARR - Vestibule", "ARR - Tensions", "ARR - Fortuna",
        "ARR - Meadows", "ARR - Eighty-three", "ARR - Italic", "ARR - Actress", "ARR - Beach Day", "ARR - Enclave",
        "ARR - Gathering", "ARR - Mirror",
        "SCENE - Crocodile", "SCENE - Contest", "SCENE - Freckles", "SCENE - Housey", "SCENE - Menace",
        "SCENE - Olive", "SCENE - Robot", "SCENE - Mirage", "SCENE - Wellington", "SCENE - Tadpole",
        "SCENE - Horses", "SCENE - Tide", "SCENE - Calling", "SCENE - Populi", "SCENE - Object",
        "SCENE - Primrose", "SCENE - Falling"
    };

    // The library reads the factory list from the compiled-in resource; the user folder is an
    // empty temporary one so no user preset mixes in.
    struct FactoryFixture
    {
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("zintolo-factory-test", {}, false);
        StateRig rig;
        PresetLibrary library { rig.parameters, rig.store, folder };

        ~FactoryFixture() { folder.deleteRecursively(); }
    };

    // The render's snapshot as the processor takes it, with a held chord of C, E and G.
    RenderSnapshot snapshotWithHeldChord (const StateRig& rig)
    {
        const auto& t = rig.parameters;
        SnapshotSources src;
        auto& p = src.parameters;
        p.chordType = readInt (t, ids::arpChordType);
        p.voicing = readInt (t, ids::arpVoicing);
        p.bass = readInt (t, ids::arpAddBass);
        p.octave = readInt (t, ids::arpOctave);
        p.mode = readInt (t, ids::arpMode);
        p.rate = readInt (t, ids::arpRate);
        p.freeHz = readFloat (t, ids::arpFreeHz);
        p.octaves = readInt (t, ids::arpOctaves);
        p.gate = readFloat (t, ids::arpGate);
        p.lengthIndex = readInt (t, ids::arpLength);
        p.inputEnabled = readBool (t, ids::arpInputEnabled);
        p.chordRowType = readInt (t, ids::arpChordRowType);
        p.gridLengthIndex = readInt (t, ids::arpGridLength);
        p.velocityMode = readInt (t, ids::velocityMode);
        p.rootIndex = readInt (t, ids::root);
        p.scale = readInt (t, ids::scale);
        p.globalTransposeIndex = readInt (t, ids::globalTranspose);
        p.ccLaneNumber = readInt (t, ids::arpCcLaneNumber);
        p.arranger = readBool (t, ids::arpArrangerEnabled);
        src.scenes = &rig.store.scenes;
        src.currentSceneIndex = rig.store.currentSceneIndex;
        src.markers = &rig.store.markers;
        src.livePattern = &rig.store.live;
        src.heldNotes = { 60, 64, 67 };
        src.heldVelocities = { 100, 100, 100 };
        return buildRenderSnapshot (src);
    }

    RenderedPattern renderHeldChord (const StateRig& rig)
    {
        RenderedPattern pattern;
        renderPatternInto (pattern, snapshotWithHeldChord (rig), 0);
        return pattern;
    }

    bool isHexId (const juce::String& id) { return id.length() == 8 && id.containsOnly ("0123456789abcdef"); }
}

TEST (FactoryPresets, NamesOrderAndIdsAreExact)
{
    FactoryFixture f;
    const auto& presets = f.library.getPresets();
    ASSERT_EQ (f.library.getNumFactoryPresets(), (int) factoryNames.size());
    ASSERT_EQ (presets.size(), factoryNames.size());

    std::set<juce::String> seen;
    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& e = presets[i];
        SCOPED_TRACE (e.name.toStdString());
        EXPECT_EQ (e.name, factoryNames[i]);
        EXPECT_TRUE (e.factory);
        EXPECT_TRUE (isHexId (e.id)) << e.id;
        EXPECT_TRUE (seen.insert (e.id).second) << "duplicate id " << e.id;
        EXPECT_TRUE (e.description.isEmpty());
        EXPECT_EQ ((int) e.document["version"], 1);
        EXPECT_EQ (e.document["scenes"].size(), 16);
    }

    EXPECT_EQ (presets[0].id, "0ea384eb");
    EXPECT_EQ (presets[1].id, "e3583ce4");
    EXPECT_EQ (presets[2].id, "bed9ef73");
}

TEST (FactoryPresets, ArrangementsUseTheArrangerAndScenesDoNot)
{
    FactoryFixture f;
    int perSceneChordRowPresets = 0;
    for (const auto& e : f.library.getPresets())
    {
        SCOPED_TRACE (e.name.toStdString());
        const auto& doc = e.document;
        const bool arranger = (bool) doc["params"]["arparrangerenabled"];
        const auto bars = (int) doc["params"]["arplength"] + 1;
        const auto markers = doc["markers"];

        if (e.name.startsWith ("ARR - "))
        {
            EXPECT_TRUE (arranger);
            EXPECT_GE (markers.size(), 2);
            EXPECT_LE (markers.size(), 8);
            std::set<int> scenesUsed, degrees;
            for (int m = 0; m < markers.size(); ++m)
            {
                const auto step = (int) markers[m]["stepPos"];
                EXPECT_EQ (step % 16, 0);
                EXPECT_LT (step, bars * 16);
                scenesUsed.insert ((int) markers[m]["actions"][0]["sceneTarget"]);
                degrees.insert ((int) markers[m]["actions"][0]["transposeAmount"]);
            }
            EXPECT_GE (scenesUsed.size(), 2u) << "several scenes";
            EXPECT_GE (degrees.size(), 2u) << "a degree progression";
        }
        else if (e.name.startsWith ("SCENE - "))
        {
            EXPECT_FALSE (arranger);
            EXPECT_EQ (markers.size(), 1);
        }

        for (int s = 0; s < doc["scenes"].size(); ++s)
            if (doc["scenes"][s].getDynamicObject()->hasProperty ("chordRowType"))
            {
                ++perSceneChordRowPresets;
                break;
            }
    }
    EXPECT_EQ (perSceneChordRowPresets, 2);
}

TEST (FactoryPresets, DefaultAndEmptyAreAsShipped)
{
    FactoryFixture f;
    ASSERT_TRUE (f.library.loadPresetById ("0ea384eb"));
    const auto& s = f.rig.store;
    for (const auto& scene : s.scenes)
        EXPECT_EQ (scene, SceneRecord {});
    MarkerAction start;
    start.paramKind = ParamKind::input;
    start.transposeUnit = 0;
    ASSERT_EQ (s.markers[0].actions.size(), 1u);
    EXPECT_EQ (s.markers[0].actions[0], start);
    for (size_t i = 1; i < s.markers.size(); ++i)
        EXPECT_FALSE (s.markers[i].enabled);
    EXPECT_EQ (f.rig.raw (ids::root), 1.0f);
    EXPECT_EQ (f.rig.raw (ids::scale), 1.0f);
    EXPECT_EQ (f.rig.raw (ids::synthCharacter), 0.5f);
    EXPECT_NEAR (f.rig.raw (ids::synthSpace), 0.4f, 1.0e-6f);
    EXPECT_EQ (f.rig.raw (ids::arpLength), 3.0f);
    EXPECT_EQ (f.rig.raw (ids::arpArrangerEnabled), 0.0f);
    EXPECT_EQ (f.rig.raw (ids::arpCcLaneNumber), -2.0f);

    ASSERT_TRUE (f.library.loadPresetById ("e3583ce4"));
    for (const auto& scene : s.scenes)
        EXPECT_EQ (scene.cells, GridCells {});
    EXPECT_NEAR (f.rig.raw (ids::synthCharacter), 0.3f, 1.0e-6f);
    EXPECT_NEAR (f.rig.raw (ids::synthSpace), 0.3f, 1.0e-6f);
}

TEST (FactoryPresets, AssemblyIsAsShipped)
{
    FactoryFixture f;
    ASSERT_TRUE (f.library.loadPresetById ("bed9ef73"));
    const auto& s = f.rig.store;
    EXPECT_EQ (f.rig.raw (ids::root), 3.0f);
    EXPECT_EQ (f.rig.raw (ids::scale), 12.0f);
    EXPECT_EQ (f.rig.raw (ids::arpCcLaneNumber), 74.0f);
    EXPECT_EQ (f.rig.raw (ids::arpArrangerEnabled), 1.0f);
    EXPECT_NEAR (f.rig.raw (ids::arpSwing), 0.01f, 1.0e-6f);

    const auto& one = s.scenes[0];
    EXPECT_EQ (one.bass, 1);
    EXPECT_EQ (one.chordType, 3);
    EXPECT_EQ (one.voicing, 1);
    EXPECT_EQ (one.mode, 9);
    EXPECT_EQ (one.chordRowType, 3);
    EXPECT_EQ (formatCellRow (one.cells[4]), "1,1,1,1,0,0,1,1,1,0,0,1,0,1,1,1");
    EXPECT_EQ (formatCellRow (one.lane), "45,53,60,127,125,113,111,101,99,91,81,77,70,60,33,47");
    EXPECT_EQ (s.scenes[1].cells, one.cells);
    EXPECT_EQ (s.scenes[1].octaves, 2);
    EXPECT_NE (s.scenes[1].lane, one.lane);

    const std::array<std::array<int, 3>, 4> expected { { { 0, 0, 0 }, { 16, 0, 2 }, { 32, 0, 3 }, { 48, 1, 5 } } };
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& m = s.markers[i];
        ASSERT_TRUE (m.enabled);
        ASSERT_EQ (m.actions.size(), 1u);
        EXPECT_EQ (m.stepPos, expected[i][0]);
        EXPECT_EQ (m.actions[0].sceneTarget, expected[i][1]);
        EXPECT_EQ (m.actions[0].transposeAmount, expected[i][2]);
    }
}

TEST (FactoryPresets, EveryOneLoadsAndSurvivesAHostStateRoundTrip)
{
    FactoryFixture f;
    for (int i = 0; i < f.library.getNumFactoryPresets(); ++i)
    {
        SCOPED_TRACE (f.library.getPresets()[(size_t) i].name.toStdString());
        ASSERT_TRUE (f.library.loadPresetByIndex (i));

        juce::MemoryBlock blob;
        saveHostState (f.rig.parameters, f.rig.store, blob);
        StateRig restored;
        ASSERT_TRUE (restoreHostState (blob.getData(), (int) blob.getSize(), restored.parameters, restored.store));

        expectSameScenes (restored.store.scenes, f.rig.store.scenes);
        expectSameMarkers (restored.store.markers, f.rig.store.markers);
        EXPECT_EQ (restored.store.live, f.rig.store.live);
        EXPECT_EQ (restored.allParameters(), f.rig.allParameters());
    }
}

TEST (FactoryPresets, EveryOneButEmptyRendersItsOwnPatternForAHeldChord)
{
    FactoryFixture f;
    std::vector<std::pair<juce::String, std::vector<std::array<double, 3>>>> rendered;

    for (int i = 0; i < f.library.getNumFactoryPresets(); ++i)
    {
        const auto& name = f.library.getPresets()[(size_t) i].name;
        SCOPED_TRACE (name.toStdString());
        ASSERT_TRUE (f.library.loadPresetByIndex (i));
        const auto pattern = renderHeldChord (f.rig);

        if (name == "Empty")
        {
            EXPECT_TRUE (pattern.notes.empty());
            continue;
        }
        ASSERT_FALSE (pattern.notes.empty());

        std::vector<std::array<double, 3>> notes;
        for (const auto& n : pattern.notes)
            notes.push_back ({ n.start, (double) n.note, n.playLength });

        for (const auto& [other, otherNotes] : rendered)
            EXPECT_NE (notes, otherNotes) << "plays the same as " << other;
        rendered.emplace_back (name, std::move (notes));
    }
}
