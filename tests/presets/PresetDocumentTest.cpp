/*
 * Tests how presets become documents and come back: a document object is built from the parameters
 * and the scene/marker store, formatted to JSON text, parsed, and applied to a fresh StateRig. A
 * round-trip test checks that scenes, markers and carried parameters survive, while parameters
 * that are not carried keep the target's values. A writing test pins the member order, the value
 * types and the number format. A table of JSON fixtures drives the loading edge cases, and every
 * case is followed by the same invariant checks. The parsing tests check that malformed or very
 * deeply nested text is refused and that very large documents still load.
 */
#include "PresetTestRig.h"

#include "presets/PresetDocument.h"
#include "presets/PresetJson.h"

#include <functional>

using namespace zintolo;
using namespace zintolo::testing;

namespace
{
    // Records a test failure, and prints the text, if the preset parser refuses it. On refusal the
    // returned var is void, as the parsing test below shows, so the checks that follow see an
    // empty document rather than stale data.
    juce::var parse (const juce::String& text)
    {
        juce::var v;
        EXPECT_TRUE (parsePresetJson (text, v)) << text;
        return v;
    }

    // What a scene object with none of its members reads as: off and 0 where the range allows,
    // else the lowest value of the range.
    SceneRecord sceneWithNoMembers (int resolvedChordRowType)
    {
        SceneRecord s;
        s.inputEnabled = false;
        s.chordType = 0;
        s.arpEnabled = false;
        // The chord row type is a parameter because a scene without a usable chordRowType takes
        // the arpchordrowtype parameter's value rather than a fixed minimum.
        s.chordRowType = resolvedChordRowType;
        s.rate = 0;
        s.octaves = 1;
        s.gate = 0.05f;
        s.cells = GridCells {};
        return s;
    }
}

// Runs two seeds so that two unrelated full states make the round trip, not just one lucky layout.
TEST (PresetDocumentRoundTrip, WritingAndLoadingKeepsScenesMarkersAndCarriedParameters)
{
    for (int seed : { 21, 22 })
    {
        SCOPED_TRACE (seed);
        StateRig source;
        fillDistinctState (source, seed);
        auto expectedScenes = source.store.scenes;
        // The document holds the live scene in the current slot, so the expected list is patched
        // the same way before it is compared.
        expectedScenes[(size_t) source.store.currentSceneIndex] = source.store.captureLiveScene();

        const auto text = formatPresetJson (buildPresetDocument (source.parameters, source.store));

        StateRig target;
        // A pending host scene request is planted here so that the check near the end can prove
        // loading clears it to -1.
        target.store.hostSceneRequest = 3;
        applyPresetDocument (parse (text), target.parameters, target.store);

        expectSameScenes (target.store.scenes, expectedScenes);
        expectSameMarkers (target.store.markers, source.store.markers);
        // Loading always selects scene 1 (index 0) and copies its cells and lane into the live
        // state, whatever index the source had.
        EXPECT_EQ (target.store.currentSceneIndex, 0);
        EXPECT_EQ (target.store.live.cells, expectedScenes[0].cells);
        EXPECT_EQ (target.store.live.lane, expectedScenes[0].lane);
        for (auto* id : ids::inPresets)
            EXPECT_EQ (target.raw (id), source.raw (id)) << id;

        // Scene 1 is applied to the per-scene parameters.
        EXPECT_EQ (readInt (target.parameters, ids::arpMode), expectedScenes[0].mode);
        EXPECT_EQ (readInt (target.parameters, ids::arpOctaves), expectedScenes[0].octaves);

        // Not carried: stays as the target had it.
        EXPECT_EQ (target.raw (ids::latch), 0.0f);
        EXPECT_EQ (target.raw (ids::midiChannel), 1.0f);
        EXPECT_NEAR (target.raw (ids::arpSpice), 0.5f, 1.0e-6f);

        EXPECT_EQ (target.store.hostSceneRequest.load(), -1);
        // A single load bumps each revision counter exactly once, from 0 to 1, so listeners see
        // one change and not one per scene or marker.
        EXPECT_EQ (target.store.sceneRevision.load(), 1);
        EXPECT_EQ (target.store.markerRevision.load(), 1);
    }
}

TEST (PresetDocumentWriting, MembersAndNumbersHaveTheirFileForm)
{
    StateRig rig;
    auto doc = buildPresetDocument (rig.parameters, rig.store);
    auto* o = doc.getDynamicObject();
    ASSERT_NE (o, nullptr);

    const auto& members = o->getProperties();
    // Exactly four top-level members, in this order; the formatted text follows the object's
    // property order, so this pins the file layout too.
    ASSERT_EQ (members.size(), 4);
    EXPECT_EQ (members.getName (0).toString(), "version");
    EXPECT_EQ (members.getName (1).toString(), "params");
    EXPECT_EQ (members.getName (2).toString(), "scenes");
    EXPECT_EQ (members.getName (3).toString(), "markers");

    const auto& params = doc["params"].getDynamicObject()->getProperties();
    // params lists every id of ids::inPresets, in the same order, and no other id.
    ASSERT_EQ (params.size(), (int) ids::inPresets.size());
    for (int i = 0; i < params.size(); ++i)
        EXPECT_EQ (params.getName (i).toString(), ids::inPresets[(size_t) i]);
    // Booleans, integers and doubles keep distinct var types, so the formatter can write
    // true/false, bare integers and decimals correctly.
    EXPECT_TRUE (doc["params"]["arparrangerenabled"].isBool());
    EXPECT_TRUE (doc["params"]["root"].isInt());
    EXPECT_TRUE (doc["params"]["synthcutoff"].isDouble());

    const auto text = formatPresetJson (doc);
    // Whole doubles keep a trailing ".0", and the default row 4 of sixteen 1s is written as one
    // comma-separated string.
    EXPECT_TRUE (text.contains ("\"synthcutoff\": 920.0"));
    EXPECT_TRUE (text.contains ("\"freeHz\": 2.0"));
    EXPECT_TRUE (text.contains ("\"cells_r4\": \"1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\""));
    EXPECT_EQ (doc["scenes"].size(), 16);

    // A float widened to double is written with the digits of that double rather than as "0.4", so
    // reading it back to float gives the same value.
    EXPECT_EQ (formatJsonNumber ((double) 0.4f), "0.400000005960464");
    EXPECT_EQ (formatJsonNumber (2.0), "2.0");
    EXPECT_EQ (formatJsonNumber (-1.25), "-1.25");
    EXPECT_EQ (formatJsonNumber (0.0), "0.0");
    // NaN has no JSON form and is written as null.
    EXPECT_EQ (formatJsonNumber (std::nan ("")), "null");
    // For 1e20 only the value after a float round trip is compared, not the exact text.
    EXPECT_EQ (juce::String ((double) (float) formatJsonNumber (1.0e20).getDoubleValue()), juce::String ((double) (float) 1.0e20));

    // Every 32-bit value written comes back as the same 32-bit value.
    juce::Random r (5);
    for (int i = 0; i < 2000; ++i)
    {
        // nextInt (9) gives 0..8, so the scale runs from 10^-3 to 10^5; with the centred random
        // factor this covers small and large values of both signs, e.g. -0.3 * 10^4 = -3000.
        const auto f = (r.nextFloat() - 0.5f) * std::pow (10.0f, (float) r.nextInt (9) - 3.0f);
        const auto back = (float) formatJsonNumber ((double) f).getDoubleValue();
        // ASSERT stops at the first float that changes and prints its written text.
        ASSERT_EQ (back, f) << formatJsonNumber ((double) f);
    }
}

namespace
{
    // One loading case: a name for SCOPED_TRACE, the JSON text to apply to a fresh rig, and a
    // check run on that rig afterwards.
    struct DocumentFixture
    {
        const char* name;
        const char* json;
        std::function<void (const StateRig& after)> check;
    };

    const std::vector<DocumentFixture>& documentFixtures()
    {
        // Built once and kept; the lambdas capture nothing, so sharing them across calls is
        // harmless.
        static const std::vector<DocumentFixture> fixtures {
            { "NoScenesLeavesDefaultsAndAppliesSceneOne",
              R"({"params": {"arpchordrowtype": 5}, "markers": []})",
              [] (const StateRig& after)
              {
                  // With no scenes member every scene keeps its default record, except
                  // chordRowType, which takes 5 from params.
                  for (const auto& s : after.store.scenes)
                  {
                      auto expected = SceneRecord {};
                      expected.chordRowType = 5;
                      EXPECT_EQ (s, expected);
                  }
                  EXPECT_EQ (after.store.live.cells, defaultGridCells());
                  EXPECT_EQ (readInt (after.parameters, ids::arpChordRowType), 5);
              } },

            { "SceneWithoutStepRowGetsAnEmptyRowAndMissingOctavesReadsTheLowest",
              R"({"scenes": [{"mode": 3, "cells_r0": "2,2"}]})",
              [] (const StateRig& after)
              {
                  // "2,2" fills only the first two cells of row 0. The absent row 4 becomes an
                  // empty row rather than the default row of 1s, and freeHz and lane keep their
                  // defaults. The missing octaves reads as 1 and is pushed into arpOctaves because
                  // scene 1 is applied.
                  const auto& s = after.store.scenes[0];
                  EXPECT_EQ (s.cells[4], GridRowCells {});
                  EXPECT_EQ (s.cells[0][1], 2);
                  EXPECT_EQ (s.octaves, 1);
                  EXPECT_EQ (s.freeHz, 2.0f);
                  EXPECT_EQ (s.lane, defaultLaneCells());
                  EXPECT_EQ (readInt (after.parameters, ids::arpOctaves), 1);    // the parameter's minimum
                  EXPECT_EQ (readInt (after.parameters, ids::arpMode), 3);
              } },

            { "SceneFieldsBeyondTheirRangesAreClampedOnReading",
              R"({"scenes": [{"bass": 7, "chordType": 12, "voicing": -4, "octave": -9, "mode": 17, "chordRowType": 30,
                              "rate": 99, "freeHz": 0.0, "octaves": 9, "gate": 2.5}]})",
              [] (const StateRig& after)
              {
                  // Each value is clamped to its nearest bound: bass 7 becomes 5, voicing -4
                  // becomes 0, octave -9 becomes -2, rate 99 becomes 14, freeHz 0.0 rises to 0.1
                  // and gate 2.5 falls to 1.0.
                  const auto& s = after.store.scenes[0];
                  EXPECT_EQ (s.bass, 5);
                  EXPECT_EQ (s.chordType, 9);
                  EXPECT_EQ (s.voicing, 0);
                  EXPECT_EQ (s.octave, -2);
                  EXPECT_EQ (s.mode, 15);
                  EXPECT_EQ (s.chordRowType, 8);
                  EXPECT_EQ (s.rate, 14);
                  EXPECT_EQ (s.freeHz, 0.1f);
                  EXPECT_EQ (s.octaves, 6);
                  EXPECT_EQ (s.gate, 1.0f);
              } },

            { "ParamsNeverTakenFromPresetsAreIgnored",
              R"({"params": {"theme": 0, "latch": true, "autoplay": true, "arpspice": 1.0, "arpsceneindex": 9, "scale": 4, "nosuchparam": 3}})",
              [] (const StateRig& after)
              {
                  // theme, latch, autoplay, arpspice and arpsceneindex are never taken from a
                  // document, so the rig's defaults remain. scale is taken, so 4 applies, and the
                  // unknown name is skipped.
                  EXPECT_EQ (after.raw (ids::theme), 1.0f);
                  EXPECT_EQ (after.raw (ids::latch), 0.0f);
                  EXPECT_EQ (after.raw (ids::autoplay), 0.0f);
                  EXPECT_NEAR (after.raw (ids::arpSpice), 0.5f, 1.0e-6f);
                  EXPECT_EQ (after.raw (ids::arpSceneIndex), 1.0f);
                  EXPECT_EQ (after.raw (ids::scale), 4.0f);
              } },

            { "ParameterRangesClamp",
              R"({"params": {"root": 40, "arpswing": 7.5, "arpcclanenumber": -9, "synthcutoff": 1e300}})",
              [] (const StateRig& after)
              {
                  // Each value lands on its range bound: root 40 becomes 12, swing 7.5 becomes 1,
                  // lane number -9 becomes -2. 1e300, far beyond float range, ends at the cutoff
                  // maximum of 18000.
                  EXPECT_EQ (after.raw (ids::root), 12.0f);
                  EXPECT_EQ (after.raw (ids::arpSwing), 1.0f);
                  EXPECT_EQ (after.raw (ids::arpCcLaneNumber), -2.0f);
                  EXPECT_EQ (after.raw (ids::synthCutoff), 18000.0f);
              } },

            { "MarkersOutsideTheTableAreIgnoredAndSixActionsKept",
              R"({"markers": [{"slot": 11, "stepPos": 4}, {"slot": -1}, {"stepPos": 8},
                              {"slot": 3, "stepPos": 999, "actions": [{"action": 2}, {"action": 1}, {"action": 1}, {"action": 1}, {"action": 1}, {"action": 1}, {"action": 1}, {"action": 1}]}]})",
              [] (const StateRig& after)
              {
                  // Only slots 0..10 exist. Slot 11, slot -1 and a marker with no slot are all
                  // skipped. Marker 0 is enabled even though the document never names it, and slot
                  // 3 is the only other marker enabled.
                  for (size_t i = 0; i < 11; ++i)
                      EXPECT_EQ (after.store.markers[i].enabled, i == 0 || i == 3) << i;
                  const auto& m = after.store.markers[3];
                  // stepPos 999 clamps to 255, and the eight actions are cut to the first six, the
                  // first of which (action 2) reads as a scene action.
                  EXPECT_EQ (m.stepPos, 255);
                  ASSERT_EQ (m.actions.size(), 6u);
                  EXPECT_EQ (m.actions[0].kind, ActionKind::scene);
                  // Marker 0 always exists, with one default action when the document gives none.
                  ASSERT_EQ (after.store.markers[0].actions.size(), 1u);
                  EXPECT_EQ (after.store.markers[0].actions[0], MarkerAction {});
              } },

            { "LaterMarkerForTheSameSlotReplacesTheEarlier",
              R"({"markers": [{"slot": 2, "stepPos": 16, "actions": [{"action": 0, "sceneTarget": 1}]},
                              {"slot": 2, "stepPos": 32, "actions": [{"action": 0, "sceneTarget": 5}, {"action": 0}]}]})",
              [] (const StateRig& after)
              {
                  // A second entry for slot 2 replaces the whole marker, action list included,
                  // instead of merging with the first.
                  const auto& m = after.store.markers[2];
                  EXPECT_EQ (m.stepPos, 32);
                  ASSERT_EQ (m.actions.size(), 2u);
                  EXPECT_EQ (m.actions[0].sceneTarget, 5);
                  EXPECT_EQ (m.actions[1].kind, ActionKind::param);
              } },

            { "ActionFieldsClampButDegreeIsNotFoldedAndKindIsNotDropped",
              R"({"markers": [{"slot": 0, "stepPos": 40, "actions": [{"action": 0, "sceneTarget": 99, "transposeAmount": 5, "actionKind": 3},
                                                                     {"action": 3, "transposeAmount": 3},
                                                                     {"action": 1, "paramKind": 20, "paramValue": -7, "transposeUnit": 9}]}]})",
              [] (const StateRig& after)
              {
                  // Marker 0's stepPos is forced to 0 even though 40 is given. sceneTarget 99
                  // clamps to 16, and transposeAmount 5 is kept on a scene action. Action 3 stays
                  // a degree action, paramKind 20 clamps to scale, paramValue -7 is kept
                  // unchanged, and transposeUnit 9 clamps to 1.
                  const auto& m = after.store.markers[0];
                  EXPECT_EQ (m.stepPos, 0);
                  ASSERT_EQ (m.actions.size(), 3u);
                  EXPECT_EQ (m.actions[0].sceneTarget, 16);
                  EXPECT_EQ (m.actions[0].transposeAmount, 5);
                  EXPECT_FALSE (m.actions[0].sceneContinue);
                  EXPECT_EQ (m.actions[1].kind, ActionKind::degree);
                  EXPECT_EQ (m.actions[2].paramKind, ParamKind::scale);
                  EXPECT_EQ (m.actions[2].paramValue, -7);
                  EXPECT_EQ (m.actions[2].transposeUnit, 1);
              } },

            { "TwentyScenesLoadTheFirstSixteen",
              R"({"scenes": [{"mode":0},{"mode":1},{"mode":2},{"mode":3},{"mode":4},{"mode":5},{"mode":6},{"mode":7},{"mode":8},{"mode":9},
                             {"mode":10},{"mode":11},{"mode":12},{"mode":13},{"mode":14},{"mode":15},{"mode":1},{"mode":1},{"mode":1},{"mode":1}]})",
              [] (const StateRig& after)
              {
                  // Only the first sixteen array elements are read, so the modes 0..15 land in
                  // order and the four trailing 1s are dropped.
                  for (int i = 0; i < 16; ++i)
                      EXPECT_EQ (after.store.scenes[(size_t) i].mode, i);
              } },

            { "MissingChordRowTypeTakesTheParameterAfterParamsAreSet",
              R"({"params": {"arpchordrowtype": 7}, "scenes": [{"chordRowType": 2}, {}, "not a scene"]})",
              [] (const StateRig& after)
              {
                  // A scene's own chordRowType wins. An empty object, or a scene that is not an
                  // object, takes 7 from params, which is read before the scenes. Applying scene 1
                  // afterwards sets the parameter to 2.
                  EXPECT_EQ (after.store.scenes[0].chordRowType, 2);
                  EXPECT_EQ (after.store.scenes[1].chordRowType, 7);
                  EXPECT_EQ (after.store.scenes[2].chordRowType, 7);
                  EXPECT_EQ (after.store.scenes[2].cells, defaultGridCells());     // not an object: default record
                  EXPECT_EQ (readInt (after.parameters, ids::arpChordRowType), 2);
              } },

            { "WrongTypesInEveryFieldReadAsAbsent",
              R"({"version": "one", "params": {"root": "7", "scale": [1], "arpswing": {"a": 1}, "arpcomplex": "true", "synthcutoff": null},
                  "scenes": [{"inputEnabled": "yes", "bass": "2", "chordType": [4], "voicing": {"v": 1}, "octave": null, "arpEnabled": "true",
                              "mode": "3", "chordRowType": "4", "rate": [], "freeHz": "9", "octaves": {}, "gate": "0.5",
                              "cells_r0": 5, "cells_r1": [1,2], "cells_r2": {}, "cells_r3": null, "cells_r4": true, "cells_r5": 1.5,
                              "cc_lane_0": [3, 4]}],
                  "markers": [{"slot": "1"}, {"slot": 4, "stepPos": "16", "actions": "none"},
                              {"slot": 5, "stepPos": [], "actions": [{"action": "1", "sceneTarget": "3", "sceneContinue": "true",
                                                                       "paramKind": [], "paramValue": {}, "transposeAmount": "x", "transposeUnit": null}, 7, "x"]}]})",
              [] (const StateRig& after)
              {
                  // Parameters with values that are not numbers keep what they had.
                  EXPECT_EQ (after.raw (ids::root), 1.0f);
                  // root "7", scale [1], an object for arpswing, "true" for arpcomplex and null
                  // for synthcutoff are all not numbers, so each parameter keeps its earlier
                  // value.
                  EXPECT_EQ (after.raw (ids::scale), 1.0f);
                  EXPECT_EQ (after.raw (ids::arpSwing), 0.0f);
                  EXPECT_EQ (after.raw (ids::arpComplex), 0.0f);
                  EXPECT_EQ (after.raw (ids::synthCutoff), 920.0f);

                  // Every scene field has the wrong type, so the scene equals one with no members;
                  // its chordRowType is 0 because the parameter it falls back to was left
                  // unchanged.
                  EXPECT_EQ (after.store.scenes[0], sceneWithNoMembers (0));

                  // A string slot counts as missing, so marker 1 stays off. Marker 4's string
                  // stepPos reads as 0, and its non-array actions become one default action.
                  EXPECT_FALSE (after.store.markers[1].enabled);
                  ASSERT_TRUE (after.store.markers[4].enabled);
                  EXPECT_EQ (after.store.markers[4].stepPos, 0);
                  ASSERT_EQ (after.store.markers[4].actions.size(), 1u);
                  EXPECT_EQ (after.store.markers[4].actions[0], MarkerAction {});

                  // Of marker 5's three array elements only the first is an object. Its
                  // wrong-typed fields read as absent and take their lowest values, so paramKind,
                  // paramValue and transposeUnit differ from a default MarkerAction.
                  const auto& m = after.store.markers[5];
                  ASSERT_EQ (m.actions.size(), 1u);
                  MarkerAction zeroed;
                  zeroed.paramKind = ParamKind::input;
                  zeroed.paramValue = 0;
                  zeroed.transposeUnit = 0;
                  EXPECT_EQ (m.actions[0], zeroed);
              } },
        };
        return fixtures;
    }
}

TEST (PresetDocumentLoading, EdgeCasesFromDocumentFixtures)
{
    // Each fixture loads into its own fresh rig, then the same invariants are checked: scene index
    // 0, marker 0 on at step 0, every enabled marker with at least one action, and no negative
    // chordRowType.
    for (const auto& fixture : documentFixtures())
    {
        SCOPED_TRACE (fixture.name);
        StateRig rig;
        applyPresetDocument (parse (fixture.json), rig.parameters, rig.store);
        fixture.check (rig);

        EXPECT_EQ (rig.store.currentSceneIndex, 0);
        EXPECT_TRUE (rig.store.markers[0].enabled);
        EXPECT_EQ (rig.store.markers[0].stepPos, 0);
        for (const auto& m : rig.store.markers)
            EXPECT_TRUE (! m.enabled || ! m.actions.empty());
        for (const auto& s : rig.store.scenes)
            EXPECT_GE (s.chordRowType, 0);
    }
}

TEST (PresetDocumentLoading, ValuesThatAreNotObjectsChangeNothing)
{
    StateRig rig;
    fillDistinctState (rig, 31);
    const auto scenes = rig.store.scenes;
    const auto markers = rig.store.markers;
    const auto parameters = rig.allParameters();

    // Void, a string, a number and two arrays, one of them holding a document-like object, are all
    // rejected before anything is touched.
    for (const auto& v : { juce::var(), juce::var ("text"), juce::var (3), parse ("[1, 2]"), parse ("[{\"scenes\": []}]") })
        applyPresetDocument (v, rig.parameters, rig.store);

    expectSameScenes (rig.store.scenes, scenes);
    expectSameMarkers (rig.store.markers, markers);
    EXPECT_EQ (rig.allParameters(), parameters);
    // The revision counter staying at 0 shows that no partial load ran for any of these values.
    EXPECT_EQ (rig.store.sceneRevision.load(), 0);
}

TEST (PresetJsonParsing, RefusesTextItCannotParseSafely)
{
    // 100000 nested arrays, and the same depth of nested objects below, must be refused rather
    // than parsed, however far the nesting goes.
    juce::MemoryOutputStream deep;
    for (int i = 0; i < 100000; ++i)
        deep << "[";
    juce::MemoryOutputStream deepObjects;
    for (int i = 0; i < 100000; ++i)
        deepObjects << "{\"a\":";

    juce::MemoryBlock binary;
    juce::Random r (9);
    for (int i = 0; i < 4096; ++i)
    {
        // Appends one byte, then overwrites it with a random value from 1 to 255.
        binary.append (&i, 1);
        binary[binary.getSize() - 1] = (char) (1 + r.nextInt (255));   // no NUL: the text must not end early
    }

    // The inputs are a truncated document, mismatched brackets, a bare word, the two deep nests
    // and random bytes.
    const juce::String bad[] = { "{\"presets\": [{\"name\": \"a\", \"scenes\": [{\"mode\": 1",
                                 "{]", "nul", deep.toString(), deepObjects.toString(),
                                 juce::String::createStringFromData (binary.getData(), (int) binary.getSize()) };
    for (const auto& text : bad)
    {
        // v starts as 42, so the isVoid check proves a refusal also resets the output.
        juce::var v (42);
        EXPECT_FALSE (parsePresetJson (text, v)) << text.substring (0, 40);
        EXPECT_TRUE (v.isVoid());
    }

    // Brackets inside strings do not count towards nesting.
    juce::MemoryOutputStream bracketsInString;
    // The 2000 bracket characters sit inside one string value, so they must not count as nesting
    // and the text parses.
    bracketsInString << "{\"name\": \"";
    for (int i = 0; i < 1000; ++i)
        bracketsInString << "[{";
    bracketsInString << "\"}";
    juce::var v;
    EXPECT_TRUE (parsePresetJson (bracketsInString.toString(), v));
}

TEST (PresetJsonParsing, HugeDocumentsLoad)
{
    juce::MemoryOutputStream text;
    // A row string of 500000 cells and 50001 markers test size rather than depth.
    text << "{\"scenes\": [{\"mode\": 2, \"cells_r4\": \"";
    for (int i = 0; i < 500000; ++i)
        text << "1,";
    text << "\"}], \"markers\": [";
    for (int i = 0; i < 50000; ++i)
        text << "{\"slot\": " << (i % 11) << ", \"stepPos\": " << i << "},";
    text << "{\"slot\": 1, \"stepPos\": 16}]}";

    StateRig rig;
    applyPresetDocument (parse (text.toString()), rig.parameters, rig.store);
    // Only the first sixteen cells of the long row are used, all 1s, which equals the default row
    // 4.
    EXPECT_EQ (rig.store.scenes[0].cells[4], defaultGridCells()[4]);
    // The last entry for slot 1 (stepPos 16) replaces the 4546 earlier ones. Slot 5's last loop
    // entry is i = 49989, whose stepPos clamps to 255.
    EXPECT_EQ (rig.store.markers[1].stepPos, 16);
    EXPECT_EQ (rig.store.markers[5].stepPos, 255);
}
