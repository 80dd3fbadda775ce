/*
 * Exercises the host-state path. saveHostState turns a rig's parameter tree and scene store into a
 * binary blob, restoreHostState reads one back into a StateRig, and createHostStateXml exposes the
 * XML tree in between. Round-trip tests fill rigs with seeded, distinct state and compare every
 * scene, marker, live cell and parameter after reloading, along with the revision counters and
 * flags a restore touches. A table of XML fixtures, each restored over the same seeded state, pins
 * clamping, defaults and the marker action rules, then checks invariants every restore keeps. Bad
 * blobs must leave a Snapshot of the rig untouched, and a huge, oddly typed blob must still
 * restore.
 */
#include "PresetTestRig.h"

#include "core/HostState.h"
#include "model/CellRowText.h"

#include <functional>

using namespace zintolo;
using namespace zintolo::testing;

namespace
{
    // Wraps XML text in the binary form copyXmlToBinary produces, so fixtures written as text are
    // decoded exactly as a host blob would be. The text must parse: a null tree is caught only by
    // jassert, and the dereference that follows assumes it is not null.
    juce::MemoryBlock blobFromXmlText (const juce::String& text)
    {
        auto xml = juce::parseXML (text);
        jassert (xml != nullptr);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block;
    }

    // Saving is not free of side effects. It also writes the live pattern into the current scene's
    // slot, as SavingCapturesTheLiveSceneIntoItsSlot shows.
    juce::MemoryBlock saveBlob (StateRig& rig)
    {
        juce::MemoryBlock block;
        saveHostState (rig.parameters, rig.store, block);
        return block;
    }

    // restoreHostState takes a raw pointer and an int size, so the block's size is cast to int.
    // Its bool result tells whether the blob was taken.
    bool restoreBlob (StateRig& rig, const juce::MemoryBlock& block)
    {
        return restoreHostState (block.getData(), (int) block.getSize(), rig.parameters, rig.store);
    }

    // Everything a restore may change, for "nothing changed" checks.
    struct Snapshot
    {
        SceneBank scenes;
        MarkerTable markers;
        LivePattern live;
        int current = 0;
        // One value per parameter in ids::allInHostOrder, in that order, as
        // StateRig::allParameters returns them.
        std::array<float, ids::allInHostOrder.size()> parameters {};
        // The revision counters are read through load(). A refused restore must leave both where
        // they were.
        int sceneRevision = 0, markerRevision = 0;

        // Every part of the store is copied by value here, so later changes to the rig cannot
        // reach the snapshot.
        explicit Snapshot (const StateRig& rig)
            : scenes (rig.store.scenes), markers (rig.store.markers), live (rig.store.live),
              current (rig.store.currentSceneIndex), parameters (rig.allParameters()),
              sceneRevision (rig.store.sceneRevision.load()), markerRevision (rig.store.markerRevision.load())
        {
        }

        // Scenes and markers are compared through the rig's helpers, and the live pattern, index,
        // parameters and revisions with EXPECT_EQ. Any difference shows up as a failure for the
        // field concerned.
        void expectUnchanged (const StateRig& rig) const
        {
            expectSameScenes (rig.store.scenes, scenes);
            expectSameMarkers (rig.store.markers, markers);
            EXPECT_EQ (rig.store.live, live);
            EXPECT_EQ (rig.store.currentSceneIndex, current);
            EXPECT_EQ (rig.allParameters(), parameters);
            EXPECT_EQ (rig.store.sceneRevision.load(), sceneRevision);
            EXPECT_EQ (rig.store.markerRevision.load(), markerRevision);
        }
    };
}

// Three seeds give three different fillings, so a field that the blob does not carry cannot pass
// just because one seed happens to match the target's defaults.
TEST (HostStateRoundTrip, GivesBackEverySceneMarkerLiveCellAndParameter)
{
    // SCOPED_TRACE tags every failure inside the loop with the seed that produced it.
    for (int seed : { 1, 2, 3 })
    {
        SCOPED_TRACE (seed);
        StateRig source;
        fillDistinctState (source, seed);
        const auto blob = saveBlob (source);

        StateRig target;
        // A pending host scene request is planted before the restore, so the test can see the
        // restore clear it to -1.
        target.store.hostSceneRequest = 4;
        // The revisions are taken from the target itself, because each is expected to advance by
        // exactly one, whatever its starting value.
        const auto sceneRevision = target.store.sceneRevision.load();
        const auto markerRevision = target.store.markerRevision.load();
        ASSERT_TRUE (restoreBlob (target, blob));

        expectSameScenes (target.store.scenes, source.store.scenes);
        expectSameMarkers (target.store.markers, source.store.markers);
        EXPECT_EQ (target.store.live, source.store.live);
        EXPECT_EQ (target.store.currentSceneIndex, source.store.currentSceneIndex);
        EXPECT_EQ (target.allParameters(), source.allParameters());

        // Besides copying the data, a restore drops the pending scene request, bumps each revision
        // once and raises patternChanged.
        EXPECT_EQ (target.store.hostSceneRequest.load(), -1);
        EXPECT_EQ (target.store.sceneRevision.load(), sceneRevision + 1);
        EXPECT_EQ (target.store.markerRevision.load(), markerRevision + 1);
        EXPECT_TRUE (target.store.patternChanged.load());

        // Saving the restored processor gives the same blob: nothing drifts, and the copies a
        // restore leaves in the parameter tree are not written twice.
        EXPECT_EQ (saveBlob (target), blob);
    }
}

// A value is written only into the live grid, and saving must copy it into the scene at
// currentSceneIndex. The blob itself is discarded.
TEST (HostStateRoundTrip, SavingCapturesTheLiveSceneIntoItsSlot)
{
    StateRig rig;
    fillDistinctState (rig, 9);
    rig.store.live.cells[0][0] = 77;
    saveBlob (rig);
    EXPECT_EQ (rig.store.scenes[(size_t) rig.store.currentSceneIndex].cells[0][0], 77);
}

// Checks the XML layout. Live rows go in cells_rN attributes and the lane in cc_lane_0 on the
// PARAMS root, next to currentSceneIndex. All 16 scenes go under Scenes, each tagged with idx, and
// markers go under Markers.
TEST (HostStateRoundTrip, BlobLayoutCarriesScenesMarkersAndLivePattern)
{
    StateRig rig;
    fillDistinctState (rig, 4);
    auto xml = createHostStateXml (rig.parameters, rig.store);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PARAMS"));
    EXPECT_EQ (xml->getStringAttribute ("cells_r3"), formatCellRow (rig.store.live.cells[3]));
    EXPECT_EQ (xml->getStringAttribute ("cc_lane_0"), formatCellRow (rig.store.live.lane));
    EXPECT_EQ (xml->getIntAttribute ("currentSceneIndex", -1), rig.store.currentSceneIndex);

    auto* scenes = xml->getChildByName ("Scenes");
    ASSERT_NE (scenes, nullptr);
    EXPECT_EQ (scenes->getNumChildElements(), 16);
    // The sixth Scene element carries idx 5, so scenes are written in bank order.
    EXPECT_EQ (scenes->getChildElement (5)->getIntAttribute ("idx", -1), 5);

    auto* markers = xml->getChildByName ("Markers");
    ASSERT_NE (markers, nullptr);
    EXPECT_EQ (markers->getNumChildElements(), 4);     // only enabled slots
    // The fourth written Marker carries slot 10, so an element keeps its table slot rather than
    // its position among the enabled markers.
    EXPECT_EQ (markers->getChildElement (3)->getIntAttribute ("slot"), 10);
}

TEST (HostStateCellText, FormatsAndParsesRowsAndLanes)
{
    // The last value is the int maximum, to show formatting and parsing keep full int width.
    std::array<int, 16> row { 1, -2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2147483647 };
    EXPECT_EQ (formatCellRow (row), "1,-2,3,0,0,0,0,0,0,0,0,0,0,0,0,2147483647");
    EXPECT_EQ (parseCellRow (formatCellRow (row)), row);

    // For "4,x,,7", the unreadable "x" and the empty piece both read as 0, and every position past
    // the fourth stays 0. The result always has 16 entries.
    const auto shortRow = parseCellRow ("4,x,,7");
    EXPECT_EQ (shortRow[0], 4);
    EXPECT_EQ (shortRow[1], 0);
    EXPECT_EQ (shortRow[2], 0);
    EXPECT_EQ (shortRow[3], 7);
    EXPECT_EQ (shortRow[4], 0);

    // A number beyond the int range saturates to the int maximum, and of 18 pieces only the first
    // 16 are kept.
    EXPECT_EQ (parseCellRow ("99999999999999")[0], 2147483647);    // saturates, no overflow
    EXPECT_EQ (parseCellRow ("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18")[15], 16);

    // Lane values clamp to -1..127: 200 becomes 127 and -5 becomes -1. Positions with no text take
    // -1.
    const auto lane = parseLaneRow ("200,-5,64");
    EXPECT_EQ (lane[0], 127);
    EXPECT_EQ (lane[1], -1);
    EXPECT_EQ (lane[2], 64);
    EXPECT_EQ (lane[3], -1);   // missing values send nothing
}

namespace
{
    // One restore case. The XML text is restored over a rig seeded with 11, and check receives an
    // untouched rig seeded the same way as before, plus the restored rig as after.
    struct XmlFixture
    {
        const char* name;
        const char* xml;    // restored over a rig holding fillDistinctState (…, 11)
        std::function<void (const StateRig& before, const StateRig& after)> check;
    };

    // Builds a MarkerAction field by field, so an expected action can be written in one call and
    // compared with operator==.
    MarkerAction action (ActionKind kind, int target, bool cont, ParamKind pk, int value, int amount, int unit)
    {
        MarkerAction a;
        a.kind = kind;
        a.sceneTarget = target;
        a.sceneContinue = cont;
        a.paramKind = pk;
        a.paramValue = value;
        a.transposeAmount = amount;
        a.transposeUnit = unit;
        return a;
    }

    // The fixtures live in a function-local static, built once on the first call and shared by
    // every later one.
    const std::vector<XmlFixture>& xmlFixtures()
    {
        static const std::vector<XmlFixture> fixtures {
            { "LaterScenesElementWins",
              R"(<PARAMS><Scenes><Scene idx="3" bass="1"/></Scenes><Scenes><Scene idx="3" bass="5"/></Scenes></PARAMS>)",
              [] (const StateRig&, const StateRig& after) { EXPECT_EQ (after.store.scenes[3].bass, 5); } },

            { "SceneIndexOutsideBankIsIgnored",
              R"(<PARAMS currentSceneIndex="0"><Scenes><Scene idx="16" bass="5"/><Scene idx="-1" bass="5"/><Scene bass="5"/></Scenes></PARAMS>)",
              [] (const StateRig& before, const StateRig& after)
              {
                  // Slot 0 is left out of the comparison. Only slots 1 to 15 must match the seeded
                  // bank.
                  for (size_t i = 1; i < 16; ++i)
                  {
                      auto expected = before.store.scenes[i];
                      // chordRowType is copied from the result before comparing, because a restore
                      // may resolve it from the parameter for every slot, as
                      // MissingChordRowTypeTakesTheParameter shows.
                      expected.chordRowType = after.store.scenes[i].chordRowType;
                      EXPECT_EQ (after.store.scenes[i], expected) << i;
                  }
              } },

            { "SceneWithoutRowsGetsTheDefaultPatternAndKeepsOtherFields",
              R"(<PARAMS><Scenes><Scene idx="5" cells_r0="4,4" mode="7"/></Scenes></PARAMS>)",
              [] (const StateRig& before, const StateRig& after)
              {
                  // Only cells_r0 and mode are given. Row 0 reads as 4,4 and then zeros, row 4
                  // takes the default grid's row, row 3 is all zero, and the lane takes its
                  // default. Bass and gate keep their seeded values.
                  const auto& s = after.store.scenes[5];
                  EXPECT_EQ (s.cells[0][0], 4);
                  EXPECT_EQ (s.cells[0][2], 0);
                  EXPECT_EQ (s.cells[4], defaultGridCells()[4]);
                  EXPECT_EQ (s.cells[3], GridRowCells {});
                  EXPECT_EQ (s.lane, defaultLaneCells());
                  EXPECT_EQ (s.mode, 7);
                  EXPECT_EQ (s.bass, before.store.scenes[5].bass);
                  EXPECT_EQ (s.gate, before.store.scenes[5].gate);
              } },

            { "SceneFieldsBeyondTheirRangesAreClampedOnReading",
              R"(<PARAMS><Scenes><Scene idx="2" bass="7" chordType="12" voicing="-4" octave="9" mode="17" chordRowType="-7"
                 rate="15" freeHz="80" octaves="9" gate="0"/><Scene idx="3" octaves="-2" chordRowType="11" freeHz="0.01" gate="7"/></Scenes></PARAMS>)",
              [] (const StateRig&, const StateRig& after)
              {
                  // Each field is clamped to its own range. Bass stops at 5, chordType at 9,
                  // voicing at 0, octave at 2, mode at 15 and rate at 14. freeHz stays within
                  // 0.1..50, octaves within 1..6 and gate within 0.05..1.
                  const auto& s = after.store.scenes[2];
                  EXPECT_EQ (s.bass, 5);
                  EXPECT_EQ (s.chordType, 9);
                  EXPECT_EQ (s.voicing, 0);
                  EXPECT_EQ (s.octave, 2);
                  EXPECT_EQ (s.mode, 15);
                  EXPECT_EQ (s.chordRowType, 0);      // negative: unresolved, then the parameter's
                  EXPECT_EQ (s.rate, 14);
                  EXPECT_EQ (s.freeHz, 50.0f);
                  EXPECT_EQ (s.octaves, 6);
                  EXPECT_EQ (s.gate, 0.05f);

                  const auto& t = after.store.scenes[3];
                  EXPECT_EQ (t.octaves, 1);
                  // chordRowType 11 clamps to 8, the top of its range. Only a negative value falls
                  // back to the parameter.
                  EXPECT_EQ (t.chordRowType, 8);
                  EXPECT_EQ (t.freeHz, 0.1f);
                  EXPECT_EQ (t.gate, 1.0f);
              } },

            { "MissingChordRowTypeTakesTheParameter",
              R"(<PARAMS><PARAM id="arpchordrowtype" value="6"/><Scenes><Scene idx="4" chordRowType="2"/><Scene idx="7"/></Scenes></PARAMS>)",
              [] (const StateRig&, const StateRig& after)
              {
                  // An explicit chordRowType is kept, while a missing one takes the
                  // arpchordrowtype parameter's value, 6 here.
                  EXPECT_EQ (after.store.scenes[4].chordRowType, 2);
                  EXPECT_EQ (after.store.scenes[7].chordRowType, 6);
                  EXPECT_EQ (after.store.scenes[9].chordRowType, 6);   // slots without an element too
              } },

            { "LiveRowsWithoutAttributesAreOffAndLaneIsClamped",
              R"(<PARAMS cells_r2="1,2,3" cc_lane_0="200,-5,7"/>)",
              [] (const StateRig&, const StateRig& after)
              {
                  // A live row with no attribute is switched off rather than left at its seeded or
                  // default pattern. The lane clamps as parseLaneRow does.
                  EXPECT_EQ (after.store.live.cells[2][1], 2);
                  EXPECT_EQ (after.store.live.cells[4], GridRowCells {});
                  EXPECT_EQ (after.store.live.lane[0], 127);
                  EXPECT_EQ (after.store.live.lane[1], -1);
                  EXPECT_EQ (after.store.live.lane[2], 7);
                  EXPECT_EQ (after.store.live.lane[3], -1);
              } },

            { "CurrentSceneIndexIsClamped",
              R"(<PARAMS currentSceneIndex="99"/>)",
              [] (const StateRig&, const StateRig& after) { EXPECT_EQ (after.store.currentSceneIndex, 15); } },

            { "OlderBlobWithoutScenesOrMarkersKeepsTheBankAndResetsMarkers",
              R"(<PARAMS currentSceneIndex="0"/>)",
              [] (const StateRig& before, const StateRig& after)
              {
                  // A blob with neither Scenes nor Markers keeps the scene bank as it was but
                  // resets the marker table. Slot 0 stays enabled with one default action, and
                  // slots 1 to 10 are disabled.
                  EXPECT_EQ (after.store.scenes[6].cells, before.store.scenes[6].cells);
                  EXPECT_EQ (after.store.scenes[6].mode, before.store.scenes[6].mode);
                  EXPECT_TRUE (after.store.markers[0].enabled);
                  ASSERT_EQ (after.store.markers[0].actions.size(), 1u);
                  EXPECT_EQ (after.store.markers[0].actions[0], MarkerAction {});
                  for (size_t i = 1; i < 11; ++i)
                      EXPECT_FALSE (after.store.markers[i].enabled);
              } },

            { "ParamActionWithUnknownKindIsDroppedOtherKindsClampIt",
              R"(<PARAMS><Markers><Marker slot="1" stepPos="16"><Action action="0"/><Action action="1" paramKind="13"/><Action action="2" paramKind="13" transposeAmount="3"/></Marker></Markers></PARAMS>)",
              [] (const StateRig&, const StateRig& after)
              {
                  // The action="1" entry is a Param action whose paramKind 13 is out of range, so
                  // it is dropped. The Transpose entry moves up to actions[1], with its paramKind
                  // clamped to ParamKind::scale.
                  const auto& m = after.store.markers[1];
                  ASSERT_EQ (m.actions.size(), 2u);
                  EXPECT_EQ (m.actions[1].kind, ActionKind::transpose);
                  EXPECT_EQ (m.actions[1].paramKind, ParamKind::scale);
                  EXPECT_EQ (m.actions[1].transposeAmount, 3);
              } },

            { "DegreeActionFoldsIntoTheMarkersDegree",
              R"(<PARAMS><Markers><Marker slot="2" stepPos="32"><Action action="0" transposeAmount="5"/><Action action="3" transposeAmount="3"/></Marker></Markers></PARAMS>)",
              [] (const StateRig&, const StateRig& after)
              {
                  // The Degree action adds its 3 to the Scene action's 5, giving 8 and clamped to
                  // 6. It then stays in the list as a Param action.
                  const auto& m = after.store.markers[2];
                  ASSERT_EQ (m.actions.size(), 2u);
                  EXPECT_EQ (m.actions[0].kind, ActionKind::scene);
                  EXPECT_EQ (m.actions[0].transposeAmount, 6);
                  EXPECT_EQ (m.actions[1].kind, ActionKind::param);
              } },

            // A leading Degree action is the marker's own Scene action and is not folded into
            // itself; later ones are folded one after another, the sum clamped at each step.
            { "DegreeActionsFoldOneAfterAnotherClampedEachTime",
              R"(<PARAMS><Markers>)"
              R"(<Marker slot="6" stepPos="64"><Action action="3" transposeAmount="1"/><Action action="3" transposeAmount="1"/></Marker>)"
              R"(<Marker slot="7" stepPos="80"><Action action="0" transposeAmount="5"/><Action action="3" transposeAmount="3"/><Action action="0" sceneTarget="2"/><Action action="3" transposeAmount="-2"/></Marker>)"
              R"(</Markers></PARAMS>)",
              [] (const StateRig&, const StateRig& after)
              {
                  // In slot 6 the leading Degree becomes the Scene action with 1. The second
                  // Degree adds 1 to make 2 and is itself turned into Param.
                  const auto& leading = after.store.markers[6];
                  ASSERT_EQ (leading.actions.size(), 2u);
                  EXPECT_EQ (leading.actions[0].kind, ActionKind::scene);
                  EXPECT_EQ (leading.actions[0].transposeAmount, 2);
                  EXPECT_EQ (leading.actions[1].kind, ActionKind::param);

                  // In slot 7 the third action, a Scene, is not a fold target. Only Degree actions
                  // change actions[0], and each one that follows adds its amount.
                  const auto& m = after.store.markers[7];
                  ASSERT_EQ (m.actions.size(), 4u);
                  EXPECT_EQ (m.actions[0].transposeAmount, 4);    // 5 + 3 stops at 6, then - 2
                  for (size_t i = 1; i < 4; ++i)
                      EXPECT_EQ (m.actions[i].kind, ActionKind::param) << i;
                  EXPECT_EQ (m.actions[3].transposeAmount, -2);   // a folded action keeps its fields
              } },

            { "FirstActionBecomesSceneAndLaterScenesBecomeParam",
              R"(<PARAMS><Markers><Marker slot="4" stepPos="8"><Action action="2" transposeAmount="2"/><Action action="0" sceneTarget="3"/></Marker></Markers></PARAMS>)",
              [] (const StateRig&, const StateRig& after)
              {
                  // The first action becomes the Scene action whatever its kind, here a Transpose,
                  // and a later Scene action becomes Param. Each marker therefore ends with
                  // exactly one Scene action, in first place.
                  const auto& m = after.store.markers[4];
                  ASSERT_EQ (m.actions.size(), 2u);
                  EXPECT_EQ (m.actions[0].kind, ActionKind::scene);
                  EXPECT_EQ (m.actions[1].kind, ActionKind::param);
              } },

            { "OlderMarkerCarriesItsActionOnItself",
              R"(<PARAMS><Markers><Marker slot="2" stepPos="32" action="0" sceneTarget="4" transposeAmount="2"/></Markers></PARAMS>)",
              [] (const StateRig&, const StateRig& after)
              {
                  // A marker without Action children may carry the action's fields as its own
                  // attributes, and these become its single action. Absent fields read as
                  // sceneContinue true, paramKind chordType and paramValue 4, whereas a marker
                  // with nothing at all gets MarkerAction {}, whose sceneContinue is false.
                  const auto& m = after.store.markers[2];
                  ASSERT_EQ (m.actions.size(), 1u);
                  EXPECT_EQ (m.actions[0], action (ActionKind::scene, 4, true, ParamKind::chordType, 4, 2, 0));
              } },

            { "MarkerWithNoActionAtAllGetsTheDefaultAction",
              R"(<PARAMS><Markers><Marker slot="3" stepPos="48"/></Markers></PARAMS>)",
              [] (const StateRig&, const StateRig& after)
              {
                  const auto& m = after.store.markers[3];
                  ASSERT_EQ (m.actions.size(), 1u);
                  EXPECT_EQ (m.actions[0], MarkerAction {});
                  EXPECT_EQ (m.actions[0].sceneTarget, 0);
                  EXPECT_FALSE (m.actions[0].sceneContinue);
              } },

            { "SeventhActionIsDropped",
              R"(<PARAMS><Markers><Marker slot="1" stepPos="16"><Action action="0"/><Action action="2" transposeAmount="1"/><Action action="2" transposeAmount="2"/><Action action="2" transposeAmount="3"/><Action action="2" transposeAmount="4"/><Action action="2" transposeAmount="5"/><Action action="2" transposeAmount="6"/><Action action="2" transposeAmount="7"/></Marker></Markers></PARAMS>)",
              [] (const StateRig&, const StateRig& after)
              {
                  // Of eight actions, only the first six are kept, so the last one kept is the
                  // Transpose with amount 5.
                  const auto& m = after.store.markers[1];
                  ASSERT_EQ (m.actions.size(), 6u);
                  EXPECT_EQ (m.actions[5].transposeAmount, 5);
              } },

            { "FieldsAreClampedAndDefaultsApply",
              R"(<PARAMS><Markers><Marker slot="5" stepPos="300"><Action action="0" sceneTarget="40"/><Action action="2" transposeAmount="-99" transposeUnit="5" paramValue="999"/><Action action="-4" sceneTarget="-3" paramKind="-1"/></Marker></Markers></PARAMS>)",
              [] (const StateRig&, const StateRig& after)
              {
                  // stepPos 300 clamps to 255 and sceneTarget 40 to 16. transposeAmount -99 clamps
                  // to -24 and transposeUnit 5 to 1, while paramValue 999 is kept as given.
                  // sceneTarget -3 and paramKind -1 clamp to 0 and ParamKind::input.
                  const auto& m = after.store.markers[5];
                  EXPECT_EQ (m.stepPos, 255);
                  ASSERT_EQ (m.actions.size(), 3u);
                  EXPECT_EQ (m.actions[0], action (ActionKind::scene, 16, true, ParamKind::chordType, 4, 0, 0));
                  EXPECT_EQ (m.actions[1], action (ActionKind::transpose, 0, true, ParamKind::chordType, 999, -24, 1));
                  // kind -4 clamps to Scene, which a later position turns into Param
                  EXPECT_EQ (m.actions[2], action (ActionKind::param, 0, true, ParamKind::input, 4, 0, 0));
              } },

            { "MarkerSlotsOutsideTheTableAreIgnoredAndStartStaysAtZero",
              R"(<PARAMS><Markers><Marker slot="11" stepPos="16"/><Marker slot="-1"/><Marker stepPos="4"/><Marker slot="0" stepPos="40"><Action action="0" sceneTarget="2"/></Marker></Markers></PARAMS>)",
              [] (const StateRig&, const StateRig& after)
              {
                  // Slot 11, slot -1 and a marker without a slot are all ignored. Slot 0 takes its
                  // action, but its stepPos stays 0 even though 40 was given.
                  EXPECT_EQ (after.store.markers[0].stepPos, 0);
                  EXPECT_EQ (after.store.markers[0].actions[0].sceneTarget, 2);
                  for (size_t i = 1; i < 11; ++i)
                      EXPECT_FALSE (after.store.markers[i].enabled) << i;
              } },

            { "LaterMarkersElementWins",
              R"(<PARAMS><Markers><Marker slot="1" stepPos="16"/></Markers><Markers><Marker slot="2" stepPos="20"/></Markers></PARAMS>)",
              [] (const StateRig&, const StateRig& after)
              {
                  // Only the last Markers element counts, so the marker from the first element is
                  // not enabled.
                  EXPECT_FALSE (after.store.markers[1].enabled);
                  EXPECT_TRUE (after.store.markers[2].enabled);
              } },

            { "NonFiniteNumbersAreNotTaken",
              R"(<PARAMS><PARAM id="arpswing" value="nan"/><Scenes><Scene idx="8" freeHz="nan" gate="inf"/></Scenes></PARAMS>)",
              [] (const StateRig& before, const StateRig& after)
              {
                  // nan and inf are treated as missing. The scene's freeHz and gate keep their
                  // seeded values, and the parameter takes its default, which is 0 for arpswing.
                  EXPECT_EQ (after.store.scenes[8].freeHz, before.store.scenes[8].freeHz);
                  EXPECT_EQ (after.store.scenes[8].gate, before.store.scenes[8].gate);
                  EXPECT_EQ (after.raw (ids::arpSwing), 0.0f);     // as if absent: the default
              } },

            { "UnknownParameterIdsAndElementsAreIgnored",
              R"(<PARAMS><PARAM id="nosuchparam" value="3"/><PARAM id="arpgate" value="0.9"/><Whatever a="1"/></PARAMS>)",
              [] (const StateRig&, const StateRig& after) { EXPECT_NEAR (after.raw (ids::arpGate), 0.9f, 1.0e-6f); } },
        };
        return fixtures;
    }
}

// Each fixture restores over a freshly seeded rig, while a second rig with the same seed stays
// untouched as the reference.
TEST (HostStateRestore, EdgeCasesFromXmlFixtures)
{
    for (const auto& fixture : xmlFixtures())
    {
        SCOPED_TRACE (fixture.name);
        StateRig before, after;
        fillDistinctState (before, 11);
        fillDistinctState (after, 11);

        ASSERT_TRUE (restoreBlob (after, blobFromXmlText (fixture.xml)));
        fixture.check (before, after);

        // Invariants every restore keeps.
        EXPECT_TRUE (after.store.markers[0].enabled);
        // Slot 0 must stay enabled at stepPos 0, whatever the fixture does to it.
        EXPECT_EQ (after.store.markers[0].stepPos, 0);
        // Every enabled marker holds 1 to maxMarkerActions actions, with a Scene action first and
        // no other Scene action after it.
        for (const auto& m : after.store.markers)
        {
            if (! m.enabled)
                continue;
            ASSERT_FALSE (m.actions.empty());
            EXPECT_LE (m.actions.size(), (size_t) maxMarkerActions);
            EXPECT_EQ (m.actions[0].kind, ActionKind::scene);
            for (size_t i = 1; i < m.actions.size(); ++i)
                EXPECT_NE (m.actions[i].kind, ActionKind::scene);
        }
        // No scene may be left with a negative, and so unresolved, chordRowType.
        for (const auto& s : after.store.scenes)
            EXPECT_GE (s.chordRowType, 0);
    }
}

// Every malformed blob must make restoreHostState return false and leave scenes, markers, live
// pattern, current index, parameters and revisions exactly as captured.
TEST (HostStateRestore, BadBlobsChangeNothing)
{
    StateRig good;
    fillDistinctState (good, 5);
    // A valid blob from a seeded rig serves as the raw material for the truncated and header-based
    // cases.
    const auto valid = saveBlob (good);

    std::vector<std::pair<const char*, juce::MemoryBlock>> blobs;
    blobs.emplace_back ("empty", juce::MemoryBlock());
    // Raw XML text without the binary header and length is refused.
    blobs.emplace_back ("not a blob", juce::MemoryBlock ("<PARAMS/>", 9));
    // Half of a valid blob, so the length field promises more text than remains.
    blobs.emplace_back ("truncated", juce::MemoryBlock (valid.getData(), valid.getSize() / 2));
    // Only the first 8 bytes, the header word and the length, with none of the text.
    blobs.emplace_back ("header only", juce::MemoryBlock (valid.getData(), 8));

    {
        // The valid header followed by 5000 random bytes. The fixed seed makes every run use the
        // same bytes.
        juce::MemoryBlock binary (valid.getData(), 8);
        juce::Random r (3);
        for (int i = 0; i < 5000; ++i)
            binary.append (&i, 1), binary[binary.getSize() - 1] = (char) r.nextInt (256);
        blobs.emplace_back ("binary after header", binary);
    }

    // A well-formed tree whose root is not PARAMS is refused, even though it carries attributes
    // the reader knows.
    blobs.emplace_back ("another program's tree", blobFromXmlText ("<OTHERPLUGIN cells_r0=\"1,1\"><Scenes/></OTHERPLUGIN>"));

    {
        // Nested far beyond what the XML parser could recurse through.
        juce::MemoryOutputStream text;
        // 200000 unclosed <a> tags. The block is laid out by hand: header word, text length
        // counting the terminator, the text, then a zero byte.
        for (int i = 0; i < 200000; ++i)
            text << "<a>";
        const auto deep = text.toString();
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) deep.getNumBytesAsUTF8() + 1);
        out << deep;
        out.writeByte (0);
        out.flush();
        blobs.emplace_back ("deeply nested", block);
    }

    {
        // A length field far larger than the data.
        juce::MemoryBlock lying (valid);
        // Overwrites the second 32-bit word, the length, with 0x7fffffff, then cuts 20 bytes off
        // the end.
        static_cast<juce::uint32*> (lying.getData())[1] = 0x7fffffff;
        lying.setSize (lying.getSize() - 20);
        blobs.emplace_back ("length beyond data", lying);
    }

    for (const auto& [name, blob] : blobs)
    {
        SCOPED_TRACE (name);
        StateRig rig;
        fillDistinctState (rig, 8);
        const Snapshot snapshot (rig);
        EXPECT_FALSE (restoreBlob (rig, blob));
        snapshot.expectUnchanged (rig);
    }

    // A null pointer with a nonzero size is refused too, here on a default-built rig.
    StateRig rig;
    const Snapshot snapshot (rig);
    EXPECT_FALSE (restoreHostState (nullptr, 100, rig.parameters, rig.store));
    snapshot.expectUnchanged (rig);
}

// Huge lists, non-numeric and empty numbers, and indices both in and out of range must all
// restore, with every value falling back to its default or being clamped.
TEST (HostStateRestore, HugeAndOddlyTypedBlobsRestoreWithoutHarm)
{
    // Built through a stream: appending to a juce::String one piece at a time is quadratic.
    juce::MemoryOutputStream text;
    text << "<PARAMS cells_r0=\"";
    // 300000 copies of 12345. Only the first 16 are used, and each clamps as a degree cell in row
    // 0.
    for (int i = 0; i < 300000; ++i)
        text << "12345,";
    text << "\" currentSceneIndex=\"abc\"><Scenes>";
    // idx runs from -10 to 29 across the 20000 Scene elements, so many are outside the bank and
    // ignored, while the rest repeat many times.
    for (int i = 0; i < 20000; ++i)
        text << "<Scene idx=\"" << (i % 40) - 10 << "\" bass=\"lots\" gate=\"\" octaves=\"9999999999999\"/>";
    text << "</Scenes><Markers><Marker slot=\"x\"/><Marker slot=\"3\" stepPos=\"-7\"><Action action=\"zz\"/></Marker></Markers></PARAMS>";
    const auto xml = text.toString();

    StateRig rig;
    ASSERT_TRUE (restoreBlob (rig, blobFromXmlText (xml)));
    EXPECT_EQ (rig.store.live.cells[0][15], maxDegreeCell) << "a degree cell is kept in its range";
    // The unreadable currentSceneIndex="abc" reads as 0.
    EXPECT_EQ (rig.store.currentSceneIndex, 0);
    // bass="lots" reads as 0.
    EXPECT_EQ (rig.store.scenes[2].bass, 0);
    EXPECT_EQ (rig.store.scenes[2].octaves, 6);     // saturates at the int range, then clamps to the field's
    // stepPos -7 clamps to 0, and the unreadable action kind still leaves one Scene action. The
    // marker with slot="x" changes nothing.
    EXPECT_EQ (rig.store.markers[3].stepPos, 0);
    ASSERT_EQ (rig.store.markers[3].actions.size(), 1u);
    EXPECT_EQ (rig.store.markers[3].actions[0].kind, ActionKind::scene);
}
