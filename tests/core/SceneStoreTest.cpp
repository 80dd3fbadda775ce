#include <gtest/gtest.h>
#include <limits>

#include "state/ParameterAccess.h"
#include "model/ParameterIds.h"
#include "state/SceneStore.h"
#include "generation/SceneOperations.h"
#include "support/ParameterTreeFixture.h"

using namespace zintolo;

namespace
{
    class SceneStoreTest : public ::testing::Test
    {
    protected:
        zintolo::testing::ParameterTreeHost host;
        SceneStore& store = host.store;

        void set (const char* id, float value) { setParameter (host.parameters, id, value); }
        int readI (const char* id) const { return readInt (host.parameters, id); }

        // Floats pass through the parameters' normalised form and may come back a bit off
        // (7.5 returns as 7.4999995), so they are compared with a tolerance.
        static void expectSameScene (const SceneRecord& actual, SceneRecord expected)
        {
            EXPECT_NEAR (actual.freeHz, expected.freeHz, 1.0e-5f);
            EXPECT_NEAR (actual.gate, expected.gate, 1.0e-6f);
            expected.freeHz = actual.freeHz;
            expected.gate = actual.gate;
            EXPECT_EQ (actual, expected);
        }

        static SceneRecord distinctScene()
        {
            SceneRecord s;
            s.inputEnabled = false;
            s.bass = 3;
            s.chordType = 7;
            s.voicing = 5;
            s.octave = -2;
            s.arpEnabled = false;
            s.mode = 11;
            s.chordRowType = 6;
            s.rate = 9;
            s.freeHz = 7.5f;
            s.octaves = 4;
            s.gate = 0.75f;
            s.cells[degreeRow1][3] = 5;
            s.cells[chordRow][0] = 1;
            s.cells[stepRow][15] = 0;
            s.lane[7] = 100;
            return s;
        }
    };
}

//==============================================================================
// Moving scenes between the bank, the parameters and the live pattern

TEST_F (SceneStoreTest, AppliedSceneCapturesBackUnchanged)
{
    const auto scene = distinctScene();
    store.applySceneToParameters (scene);

    expectSameScene (store.captureLiveScene(), scene);
    EXPECT_EQ (store.live.cells, scene.cells);
    EXPECT_EQ (store.live.lane, scene.lane);
}

TEST_F (SceneStoreTest, ApplyClampsChordRowTypeIntoItsList)
{
    for (auto [stored, expected] : { std::pair { -1, 0 }, { 12, 8 }, { 4, 4 } })
    {
        auto scene = distinctScene();
        scene.chordRowType = stored;
        store.applySceneToParameters (scene);
        EXPECT_EQ (readI (ids::arpChordRowType), expected) << "stored " << stored;
    }
}

TEST_F (SceneStoreTest, EditsOfASceneSurviveSwitchingAwayAndBack)
{
    store.selectScene (2);
    store.live.cells[degreeRow0][4] = 3;
    store.live.cells[rootRow][9] = 1;
    store.live.lane[2] = 64;
    set (ids::arpMode, 7);
    set (ids::arpGate, 0.2f);
    const auto edited = store.captureLiveScene();

    store.selectScene (4);
    EXPECT_EQ (store.currentSceneIndex, 4);
    EXPECT_EQ (store.live, LivePattern {});
    EXPECT_EQ (readI (ids::arpMode), 0);

    store.selectScene (2);
    EXPECT_EQ (store.currentSceneIndex, 2);
    EXPECT_EQ (store.captureLiveScene(), edited);
    EXPECT_EQ (store.scenes[4], SceneRecord {}) << "scene 5 was left untouched";
}

TEST_F (SceneStoreTest, SelectingTheCurrentSceneChangesNothing)
{
    store.selectScene (3);
    store.live.cells[degreeRow2][0] = 6;
    const auto stale = store.scenes[3];
    const auto live = store.live;
    store.patternChanged = false;
    store.feedbackQuietUntil = 0;
    const auto revision = store.sceneRevision.load();

    store.selectScene (3);

    EXPECT_EQ (store.currentSceneIndex, 3);
    EXPECT_FALSE (store.patternChanged.load());
    EXPECT_EQ (store.feedbackQuietUntil.load(), 0u);
    EXPECT_EQ (store.scenes[3], stale) << "no capture happened";
    EXPECT_EQ (store.live, live);
    EXPECT_EQ (store.sceneRevision.load(), revision);
}

TEST_F (SceneStoreTest, SelectSceneClampsQuietsAndFlagsWithoutNewRevision)
{
    store.patternChanged = false;
    const auto before = juce::Time::getMillisecondCounter();

    store.selectScene (99);
    EXPECT_EQ (store.currentSceneIndex, 15);
    EXPECT_TRUE (store.patternChanged.load());
    EXPECT_GE (store.feedbackQuietUntil.load(), before + 200);
    EXPECT_EQ (store.sceneRevision.load(), 0);

    store.selectScene (-4);
    EXPECT_EQ (store.currentSceneIndex, 0);
}

TEST_F (SceneStoreTest, ReplaceScenesOverwritesFromSlotZeroAndKeepsTheRest)
{
    store.selectScene (3);
    store.live.cells[degreeRow0][1] = 4;
    const auto leftBehind = store.captureLiveScene();
    SceneRecord untouched;
    untouched.mode = 5;
    store.scenes[2] = untouched;
    store.patternChanged = false;

    auto first = distinctScene();
    SceneRecord second;
    second.rate = 12;
    store.replaceScenes ({ first, second });

    EXPECT_EQ (store.currentSceneIndex, 0);
    EXPECT_EQ (store.scenes[0], first);
    EXPECT_EQ (store.scenes[1], second);
    EXPECT_EQ (store.scenes[2], untouched);
    EXPECT_EQ (store.scenes[3], leftBehind) << "the scene being left was captured first";
    expectSameScene (store.captureLiveScene(), first);
    EXPECT_EQ (store.sceneRevision.load(), 1);
    EXPECT_TRUE (store.patternChanged.load());
}

TEST_F (SceneStoreTest, ReplaceScenesIgnoresEmptyListsAndExtraRecords)
{
    store.selectScene (5);
    store.patternChanged = false;
    store.replaceScenes ({});
    EXPECT_EQ (store.currentSceneIndex, 5);
    EXPECT_EQ (store.sceneRevision.load(), 0);
    EXPECT_FALSE (store.patternChanged.load());

    std::vector<SceneRecord> many (20);
    for (size_t i = 0; i < many.size(); ++i)
        many[i].cells[degreeRow0][0] = (int) i;
    store.replaceScenes (many);
    for (int i = 0; i < numScenes; ++i)
        EXPECT_EQ (store.scenes[(size_t) i].cells[degreeRow0][0], i);
}

TEST_F (SceneStoreTest, SceneVariationOntoItselfDoesNothing)
{
    store.selectScene (2);
    const auto bank = store.scenes;
    const auto live = store.live;
    store.patternChanged = false;

    makeSceneVariation (store, 2, 2);
    makeSceneVariation (store, 16, 40);   // both clamp to the last scene

    EXPECT_EQ (store.scenes, bank);
    EXPECT_EQ (store.live, live);
    EXPECT_EQ (store.sceneRevision.load(), 0);
    EXPECT_FALSE (store.patternChanged.load());
}

// The mutation only reshuffles grid columns, so everything else shows where a variation
// came from and where it went.
namespace
{
    void expectSameSettings (const SceneRecord& actual, SceneRecord expected)
    {
        expected.cells = actual.cells;
        EXPECT_EQ (actual, expected);
    }
}

TEST_F (SceneStoreTest, SceneVariationOfAStoredSceneLandsOnlyInItsTarget)
{
    store.selectScene (1);
    store.scenes[6] = distinctScene();
    const auto live = store.live;
    const auto mode = readI (ids::arpMode);
    store.patternChanged = false;

    makeSceneVariation (store, 6, 9);

    EXPECT_EQ (store.scenes[6], distinctScene()) << "the source is not mutated";
    expectSameSettings (store.scenes[9], distinctScene());
    EXPECT_EQ (store.live, live) << "the current scene is not the target";
    EXPECT_EQ (readI (ids::arpMode), mode);
    EXPECT_EQ (store.currentSceneIndex, 1);
    EXPECT_EQ (store.sceneRevision.load(), 1);
    EXPECT_TRUE (store.patternChanged.load());
}

TEST_F (SceneStoreTest, SceneVariationReadsAndWritesTheLiveStateForTheCurrentScene)
{
    store.selectScene (1);
    store.live.lane[3] = 77;
    set (ids::arpMode, 9);
    const auto source = store.captureLiveScene();

    makeSceneVariation (store, 1, 9);
    expectSameSettings (store.scenes[9], source);
    EXPECT_NE (store.scenes[1], source) << "the current slot stays stale";

    store.scenes[6] = distinctScene();
    makeSceneVariation (store, 6, 1);
    EXPECT_EQ (store.currentSceneIndex, 1);
    EXPECT_EQ (readI (ids::arpMode), distinctScene().mode);
    EXPECT_EQ (store.live.lane, distinctScene().lane);
    EXPECT_EQ (store.scenes[1], SceneRecord {}) << "applied to the parameters, not stored";
    EXPECT_EQ (store.sceneRevision.load(), 2);
}

TEST_F (SceneStoreTest, ChordRowTypesResolveFromTheParameterOnlyWhereUnresolved)
{
    store.scenes[1].chordRowType = -1;
    store.scenes[4].chordRowType = -1;
    store.scenes[2].chordRowType = 3;
    set (ids::arpChordRowType, 6);

    store.resolveChordRowTypes();

    for (int i = 0; i < numScenes; ++i)
    {
        const auto expected = (i == 1 || i == 4) ? 6 : (i == 2 ? 3 : 0);
        EXPECT_EQ (store.scenes[(size_t) i].chordRowType, expected) << "scene " << i;
    }
}

TEST_F (SceneStoreTest, DegreeCountFollowsScaleOnlyWithAKey)
{
    struct Case { int root, scale, degrees; };
    for (auto c : { Case { 0, 11, 7 }, Case { 0, 10, 7 }, Case { 1, 1, 7 }, Case { 5, 10, 6 },
                    Case { 3, 11, 5 }, Case { 12, 13, 6 } })
    {
        set (ids::root, (float) c.root);
        set (ids::scale, (float) c.scale);
        EXPECT_EQ (store.degreeCount(), c.degrees) << "root " << c.root << " scale " << c.scale;
    }
}

//==============================================================================
// Host scene requests and the playing scene

TEST_F (SceneStoreTest, HostSceneRequestFollowsAutomationUntilArrangerSwitchesOn)
{
    store.handleParameterChange (ids::arpSceneIndex, 5.0f);
    EXPECT_EQ (store.hostSceneRequest.load(), 4);

    store.handleParameterChange (ids::arpArrangerEnabled, 0.0f);
    EXPECT_EQ (store.hostSceneRequest.load(), 4) << "switching the arranger off keeps the request";

    store.handleParameterChange (ids::arpArrangerEnabled, 1.0f);
    EXPECT_EQ (store.hostSceneRequest.load(), -1);
}

// Whatever a host sends, the request is a scene 0..15; something that is not a number leaves
// the request as it was.
TEST_F (SceneStoreTest, HostSceneRequestStaysAScene)
{
    struct Case { float value; int expected; };
    const Case cases[] { { 1.0f, 0 }, { 16.0f, 15 }, { 0.0f, 0 }, { -3.0f, 0 }, { 40.0f, 15 }, { 1.0e20f, 15 },
                         { std::numeric_limits<float>::quiet_NaN(), 15 }, { -std::numeric_limits<float>::infinity(), 15 } };

    for (const auto& c : cases)
    {
        store.handleParameterChange (ids::arpSceneIndex, c.value);
        EXPECT_EQ (store.hostSceneRequest.load(), c.expected) << c.value;
    }
}

TEST_F (SceneStoreTest, ThemeChangesDoNotMarkThePattern)
{
    store.patternChanged = false;
    store.handleParameterChange (ids::theme, 0.0f);
    EXPECT_FALSE (store.patternChanged.load());
    store.handleParameterChange (ids::arpSwing, 0.3f);
    EXPECT_TRUE (store.patternChanged.load());
}

namespace
{
    MarkerSlot marker (int stepPos, int sceneTarget)
    {
        MarkerSlot m;
        m.enabled = true;
        m.stepPos = stepPos;
        MarkerAction a;
        a.sceneTarget = sceneTarget;
        m.actions.push_back (a);
        return m;
    }
}

TEST_F (SceneStoreTest, PlayingSceneTakesHostRequestThenArrangerThenCurrent)
{
    store.selectScene (2);
    store.markers[0] = marker (0, 5);
    store.markers[1] = marker (16, sceneTargetSelected);
    set (ids::arpArrangerEnabled, 1.0f);

    EXPECT_EQ (store.playingSceneIndex (3), 5) << "arranger";
    EXPECT_EQ (store.playingSceneIndex (20), 2) << "target 16 plays the current scene";
    EXPECT_EQ (store.playingSceneIndex (-1), 2) << "no step published";

    store.hostSceneRequest = 9;
    EXPECT_EQ (store.playingSceneIndex (3), 9) << "a host request overrides the arranger";
    store.hostSceneRequest = -1;

    set (ids::arpArrangerEnabled, 0.0f);
    EXPECT_EQ (store.playingSceneIndex (3), 2) << "arranger off";
}

//==============================================================================
// Marker table

TEST_F (SceneStoreTest, MarkerInForceIsTheLatestStartingOneWithHigherSlotWinningTies)
{
    store.markers[0] = marker (0, 0);
    store.markers[1] = marker (16, 1);
    store.markers[2] = marker (32, 2);
    store.markers[3] = marker (16, 3);      // same step as slot 1
    store.markers[4] = marker (8, 4);
    store.markers[4].enabled = false;       // disabled: never in force
    store.markers[5] = marker (4, 5);
    store.markers[5].actions.clear();       // no actions: never in force

    struct Case { int step, slot, target; };
    for (auto c : { Case { -1, -1, -1 }, Case { 0, 0, 0 }, Case { 8, 0, 0 }, Case { 15, 0, 0 },
                    Case { 16, 3, 3 }, Case { 31, 3, 3 }, Case { 32, 2, 2 }, Case { 500, 2, 2 } })
    {
        EXPECT_EQ (store.activeMarkerAt (c.step), c.slot) << "step " << c.step;
        EXPECT_EQ (store.sceneTargetAt (c.step), c.target) << "step " << c.step;
    }
}

TEST_F (SceneStoreTest, NoMarkerInForceBeforeTheFirstPlayableOne)
{
    store.markers[0].actions.clear();
    store.markers[2] = marker (8, 6);
    EXPECT_EQ (store.activeMarkerAt (7), -1);
    EXPECT_EQ (store.sceneTargetAt (7), -1);
    EXPECT_EQ (store.activeMarkerAt (8), 2);
}

TEST (MarkerNumber, CountsEarlierMarkersInsideTheArrangement)
{
    MarkerTable t;
    t[0] = marker (0, 0);
    t[1] = marker (16, 0);
    t[2] = marker (32, 0);
    t[3] = marker (16, 0);
    t[4] = marker (8, 0);
    t[4].enabled = false;   // takes no place in the order
    t[6] = marker (300, 0);

    struct Case { int bars, slot, number; };
    for (auto c : { Case { 4, 0, 1 }, Case { 4, 1, 2 }, Case { 4, 3, 3 }, Case { 4, 2, 4 },
                    Case { 2, 2, 3 },   // at the end of a 2-bar arrangement: slot + 1
                    Case { 2, 3, 3 },
                    Case { 1, 1, 2 }, Case { 1, 3, 4 }, Case { 1, 0, 1 },
                    Case { 16, 6, 7 },  // beyond the longest arrangement
                    Case { 16, 2, 4 } })
        EXPECT_EQ (markerNumber (t, c.slot, c.bars), c.number) << c.bars << " bars, slot " << c.slot;
}

TEST_F (SceneStoreTest, FreeMarkerSlotIsTheLowestDisabledUserSlot)
{
    EXPECT_EQ (store.freeMarkerSlot(), 1);

    store.markers[0].enabled = false;   // the start slot is never handed out
    store.markers[1] = marker (4, 0);
    store.markers[2] = marker (8, 0);
    EXPECT_EQ (store.freeMarkerSlot(), 3);

    for (int slot = 1; slot < numMarkerSlots; ++slot)
        store.markers[(size_t) slot] = marker (slot, 0);
    EXPECT_EQ (store.freeMarkerSlot(), -1);

    store.markers[7].enabled = false;
    EXPECT_EQ (store.freeMarkerSlot(), 7);
}

TEST_F (SceneStoreTest, ResetMarkersLeavesOnlyTheStartMarker)
{
    for (int slot = 0; slot < numMarkerSlots; ++slot)
        store.markers[(size_t) slot] = marker (slot * 3 + 1, slot);

    store.resetMarkers();

    EXPECT_TRUE (store.markers[0].enabled);
    EXPECT_EQ (store.markers[0].stepPos, 0);
    EXPECT_TRUE (store.markers[0].actions.empty());
    for (int slot = 1; slot < numMarkerSlots; ++slot)
        EXPECT_EQ (store.markers[(size_t) slot], MarkerSlot {}) << "slot " << slot;
}

TEST (MarkerNormalisation, RepairsMalformedActionLists)
{
    using K = ActionKind;
    auto actions = [] (std::initializer_list<K> kinds)
    {
        std::vector<MarkerAction> list;
        int n = 0;
        for (auto k : kinds)
        {
            MarkerAction a;
            a.kind = k;
            a.sceneTarget = n;
            a.transposeAmount = n++;
            list.push_back (a);
        }
        return list;
    };

    struct Case { std::vector<MarkerAction> in; std::vector<K> out; };
    const std::vector<Case> cases {
        { actions ({ K::transpose }),                        { K::scene } },
        { actions ({ K::transpose, K::scene }),              { K::scene, K::param } },
        { actions ({ K::degree, K::param, K::transpose }),   { K::scene, K::param, K::transpose } },
        { actions ({ K::scene, K::scene, K::degree, K::scene }), { K::scene, K::param, K::degree, K::param } },
        { actions ({ K::param, K::param, K::param, K::param, K::param, K::param, K::param }),
          { K::scene, K::param, K::param, K::param, K::param, K::param } },
    };

    for (size_t i = 0; i < cases.size(); ++i)
    {
        MarkerTable t;
        t[3].enabled = true;
        t[3].stepPos = 20;
        t[3].actions = cases[i].in;

        normaliseMarkers (t);

        ASSERT_EQ (t[3].actions.size(), cases[i].out.size()) << "case " << i;
        for (size_t j = 0; j < cases[i].out.size(); ++j)
        {
            EXPECT_EQ (t[3].actions[j].kind, cases[i].out[j]) << "case " << i << " action " << j;
            EXPECT_EQ (t[3].actions[j].transposeAmount, (int) j) << "other fields are kept";
        }
        EXPECT_EQ (t[3].stepPos, 20);
    }
}

TEST (MarkerNormalisation, EmptyMarkersGetTheDefaultActionAndStartMarkerIsPinned)
{
    MarkerTable t;
    t[0].enabled = false;
    t[0].stepPos = 40;
    t[2].enabled = true;
    t[2].stepPos = 12;

    normaliseMarkers (t);

    const MarkerAction expected {};
    EXPECT_EQ (expected.kind, ActionKind::scene);
    EXPECT_EQ (expected.sceneTarget, 0);
    EXPECT_FALSE (expected.sceneContinue);
    EXPECT_EQ (expected.paramKind, ParamKind::chordType);
    EXPECT_EQ (expected.paramValue, 4);
    EXPECT_EQ (expected.transposeAmount, 0);
    EXPECT_EQ (expected.transposeUnit, 1);

    EXPECT_TRUE (t[0].enabled);
    EXPECT_EQ (t[0].stepPos, 0);
    EXPECT_EQ (t[0].actions, std::vector<MarkerAction> { expected });
    EXPECT_EQ (t[2].actions, std::vector<MarkerAction> { expected });
    EXPECT_TRUE (t[5].actions.empty()) << "disabled slots are left alone";
}

//==============================================================================
// Param action value lists

TEST (ParamKinds, ValueListsAndDefaults)
{
    struct Case { ParamKind kind; int count; int def; const char* defaultName; const char* lastName; };
    for (auto c : {
            Case { ParamKind::input,     2,  1, "On",    "On" },
            Case { ParamKind::bass,      6,  0, "None",  "Pedal" },
            Case { ParamKind::chordType, 10, 4, "Triad", "11th" },
            Case { ParamKind::voicing,   7,  0, "Close", "Auto" },
            Case { ParamKind::octave,    5,  2, "0",     "+2" },
            Case { ParamKind::arpOn,     2,  1, "On",    "On" },
            Case { ParamKind::mode,      16, 0, "Up",    "As Played" },
            Case { ParamKind::rate,      14, 2, "1/32.", "1/1" },
            Case { ParamKind::octaves,   6,  0, "1",     "6" },
            Case { ParamKind::gate,      20, 9, "50%",   "100%" },
            Case { ParamKind::swing,     21, 0, "0%",    "100%" },
            Case { ParamKind::root,      13, 1, "C",     "B" },
            Case { ParamKind::scale,     14, 1, "Minor", "Blues" } })
    {
        SCOPED_TRACE (paramKindName (c.kind));
        EXPECT_EQ (paramKindValueCount (c.kind), c.count);
        EXPECT_EQ (defaultParamValue (c.kind), c.def);
        EXPECT_STREQ (paramValueName (c.kind, c.def), c.defaultName);
        EXPECT_STREQ (paramValueName (c.kind, c.count - 1), c.lastName);
        EXPECT_STREQ (paramValueName (c.kind, c.count), "");
    }
}
