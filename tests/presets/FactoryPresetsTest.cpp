#include "PresetTestRig.h"

#include "core/HostState.h"
#include "model/CellRowText.h"
#include "engine/PatternRender.h"
#include "presets/PresetDocument.h"
#include "presets/PresetJson.h"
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

    GridRowCells row (const char* text) { return parseCellRow (text); }

    // An object of the shipped document exactly as it is spelled: same keys in the same order,
    // each with the same JSON kind and value.
    void expectMembersAsShipped (const juce::var& object, const char* expectedJson)
    {
        juce::var expected;
        ASSERT_TRUE (parsePresetJson (expectedJson, expected));
        const auto& want = expected.getDynamicObject()->getProperties();
        auto* actual = object.getDynamicObject();
        ASSERT_NE (actual, nullptr);
        const auto& got = actual->getProperties();
        ASSERT_EQ (got.size(), want.size());
        for (int i = 0; i < want.size(); ++i)
        {
            const auto key = want.getName (i).toString();
            SCOPED_TRACE (key.toStdString());
            EXPECT_EQ (got.getName (i).toString(), key);
            const auto& g = *got.getVarPointerAt (i);
            const auto& w = *want.getVarPointerAt (i);
            EXPECT_EQ (g.isBool(), w.isBool());
            EXPECT_EQ (g.isDouble(), w.isDouble());
            EXPECT_EQ ((double) g, (double) w);
        }
    }

    // With the extra Degree rows hidden the editor shows rows 2 to 5 only, and edits keep at
    // most one of them set per column; a shipped preset must look the way it plays.
    void expectCompactGrid (const SceneRecord& s)
    {
        EXPECT_EQ (s.cells[degreeRow0], GridRowCells {});
        EXPECT_EQ (s.cells[degreeRow1], GridRowCells {});
        for (size_t c = 0; c < (size_t) numGridColumns; ++c)
        {
            int set = 0;
            for (int r = degreeRow2; r < numGridRows; ++r)
                set += s.cells[(size_t) r][c] != 0 ? 1 : 0;
            EXPECT_LE (set, 1) << "column " << c;
        }
    }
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

    // Everything else of "Empty" is as "Default": the step row is the only cell that was on.
    for (const auto& scene : s.scenes)
    {
        auto expected = SceneRecord {};
        expected.cells = GridCells {};
        EXPECT_EQ (scene, expected);
    }
    ASSERT_EQ (s.markers[0].actions.size(), 1u);
    EXPECT_EQ (s.markers[0].actions[0], start);
    for (size_t i = 1; i < s.markers.size(); ++i)
        EXPECT_FALSE (s.markers[i].enabled);

    const auto& presets = f.library.getPresets();
    expectMembersAsShipped (presets[0].document["params"],
        R"({"root": 1, "scale": 1, "velocitymode": 0, "globaltranspose": 2, "synthcutoff": 920.0, "synthcharacter": 0.5,
            "synthenvamt": 0.4, "synthampdecay": 0.15, "synthspace": 0.4, "arplength": 3, "arpchordrowtype": 0,
            "arpgridlength": 15, "arpcomplex": false, "arpswing": 0.0, "arpcclanenumber": -2, "arparrangerenabled": false})");
    expectMembersAsShipped (presets[1].document["params"],
        R"({"root": 1, "scale": 1, "velocitymode": 0, "globaltranspose": 2, "synthcutoff": 920.0, "synthcharacter": 0.3,
            "synthenvamt": 0.4, "synthampdecay": 0.15, "synthspace": 0.3, "arplength": 3, "arpchordrowtype": 0,
            "arpgridlength": 15, "arpcomplex": false, "arpswing": 0.0, "arpcclanenumber": -2, "arparrangerenabled": false})");

    // The start marker as stored, including the member older readers wrote.
    for (int i = 0; i < 2; ++i)
        expectMembersAsShipped (presets[(size_t) i].document["markers"][0]["actions"][0],
            R"({"action": 0, "sceneTarget": 0, "sceneContinue": false, "paramKind": 0, "paramValue": 4,
                "transposeAmount": 0, "transposeUnit": 0, "actionKind": 0})");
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

    // Every field of the two scenes. Scene 1: Add bass, Power, Open, Thumb, 1/16, one octave,
    // gate 0.78, degrees 1, 2 and the octave in the visible Degree row where the Step row rests.
    SceneRecord first;
    first.bass = 1;
    first.chordType = 3;
    first.voicing = 1;
    first.mode = 9;
    first.chordRowType = 3;
    first.rate = 3;
    first.octaves = 1;
    first.gate = 0.78f;
    first.cells = GridCells {};
    first.cells[degreeRow2] = row ("0,0,0,0,1,2,0,0,0,8,8,0,8,0,0,0");
    first.cells[stepRow] = row ("1,1,1,1,0,0,1,1,1,0,0,1,0,1,1,1");
    first.lane = parseLaneRow ("45,53,60,127,125,113,111,101,99,91,81,77,70,60,33,47");
    EXPECT_EQ (s.scenes[0], first);
    EXPECT_EQ (f.rig.store.live.cells, first.cells);

    // Scene 2: the same pattern with no bass, a triad, two octaves and a lane of its own.
    auto second = first;
    second.bass = 0;
    second.chordType = 4;
    second.octaves = 2;
    second.lane = s.scenes[1].lane;
    EXPECT_EQ (s.scenes[1], second);

    for (size_t i = 2; i < s.scenes.size(); ++i)
    {
        auto plain = SceneRecord {};
        plain.chordRowType = 3;
        EXPECT_EQ (s.scenes[i], plain) << "scene " << i + 1;
    }

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (s.markers[i].actions[0].kind, ActionKind::scene);
    for (size_t i = expected.size(); i < s.markers.size(); ++i)
        EXPECT_FALSE (s.markers[i].enabled) << "slot " << i;

    expectMembersAsShipped (f.library.getPresets()[2].document["params"],
        R"({"root": 3, "scale": 12, "velocitymode": 0, "globaltranspose": 2, "synthcutoff": 920.0, "synthcharacter": 0.5,
            "synthenvamt": 0.4, "synthampdecay": 0.15, "synthspace": 0.5, "arplength": 3, "arpchordrowtype": 3,
            "arpgridlength": 15, "arpcomplex": false, "arpswing": 0.01, "arpcclanenumber": 74, "arparrangerenabled": true})");
}

TEST (FactoryPresets, PresetsWithTheExtraRowsHiddenHaveACompactGrid)
{
    FactoryFixture f;
    for (int i = 0; i < f.library.getNumFactoryPresets(); ++i)
    {
        const auto& e = f.library.getPresets()[(size_t) i];
        if ((bool) e.document["params"]["arpcomplex"])
            continue;

        SCOPED_TRACE (e.name.toStdString());
        ASSERT_TRUE (f.library.loadPresetByIndex (i));
        for (const auto& scene : f.rig.store.scenes)
            expectCompactGrid (scene);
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
