#include "state/ParameterAccess.h"
#include "editor/arranger/MarkerActionEdits.h"
#include "support/ParameterTreeFixture.h"

#include <gtest/gtest.h>

using namespace zintolo;
namespace me = zintolo::markeredits;

namespace
{
    // Four bars with the start marker and a second marker (slot 2) at step 20 holding a
    // Scene action and one Transpose action.
    class MarkerActionEditsTest : public ::testing::Test
    {
    protected:
        zintolo::testing::ParameterTreeHost host;
        SceneStore& store = host.store;

        void SetUp() override
        {
            store.resetMarkers();
            store.markers[0].actions = { MarkerAction {} };
            auto& m = store.markers[2];
            m.enabled = true;
            m.stepPos = 20;
            MarkerAction transpose;
            transpose.kind = ActionKind::transpose;
            transpose.transposeUnit = 0;
            transpose.transposeAmount = 12;
            m.actions = { MarkerAction {}, transpose };
        }

        me::Target at (int slot, int action, int notes = 7) { return { store, 4, slot, action, notes }; }
        MarkerAction& action (int slot, int k) { return store.markers[(size_t) slot].actions[(size_t) k]; }
    };
}

TEST_F (MarkerActionEditsTest, SceneFieldsAndTheirMessages)
{
    store.hostSceneRequest = 5;
    store.patternChanged = false;
    EXPECT_EQ (me::setSceneTarget (at (2, 0), 17), (InfoMessage { "Marker 2: Selected (restart)", "action.marker_scene" }));
    EXPECT_EQ (action (2, 0).sceneTarget, 16);
    EXPECT_EQ (store.hostSceneRequest.load(), -1);
    EXPECT_TRUE (store.patternChanged.load());

    me::setSceneTarget (at (2, 0), 0);
    EXPECT_EQ (action (2, 0).sceneTarget, 0);

    EXPECT_EQ (me::setContinue (at (2, 0), true).text, "Marker 2: Scene 1 (continue)");
    EXPECT_TRUE (action (2, 0).sceneContinue);

    EXPECT_EQ (me::setDegree (at (2, 0, 5), 7), (InfoMessage { "Marker 2: Degree V", "action.marker_degree" }));
    EXPECT_EQ (action (2, 0).transposeAmount, 4);
}

TEST_F (MarkerActionEditsTest, SwitchingUnitsClampsTheAmountAndSwitchingBackKeepsIt)
{
    const auto minus = juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
    EXPECT_EQ (me::setUnit (at (2, 1), 2, "Octaves"), (InfoMessage { "Marker 2: Unit: Octaves", "action.marker_unit" }));
    EXPECT_EQ (action (2, 1).transposeAmount, 3);
    me::setUnit (at (2, 1), 1, "Semitones");
    EXPECT_EQ (action (2, 1).transposeAmount, 3);

    EXPECT_EQ (me::setAmount (at (2, 1), -2.6).text, "Marker 2: Amount: " + minus + "3");
    EXPECT_EQ (action (2, 1).transposeAmount, -3);
}

TEST_F (MarkerActionEditsTest, KindChangesTakeTheMarkersSceneValueOrClampTheAmount)
{
    setParameter (host.parameters, ids::arpVoicing, 2.0f);
    action (2, 1).paramKind = ParamKind::voicing;
    EXPECT_EQ (me::setKind (at (2, 1), 2).helpKey, "action.marker_action_kind");
    EXPECT_EQ (action (2, 1).kind, ActionKind::param);
    EXPECT_EQ (action (2, 1).paramValue, 2);

    action (2, 1).transposeAmount = 20;
    action (2, 1).transposeUnit = 1;
    EXPECT_EQ (me::setKind (at (2, 1), 3).text, "Marker 2: Shift +3 oct");
    EXPECT_EQ (action (2, 1).transposeAmount, 3);

    action (2, 1).transposeAmount = 6;
    me::setKind (at (2, 1, 5), 4);
    EXPECT_EQ (action (2, 1).kind, ActionKind::degree);
    EXPECT_EQ (action (2, 1).transposeAmount, 4);
}

TEST_F (MarkerActionEditsTest, ParamKindAndValue)
{
    setParameter (host.parameters, ids::arpRate, 5.0f);
    action (2, 1).kind = ActionKind::param;
    EXPECT_EQ (me::setParamKind (at (2, 1), 8), (InfoMessage { "Marker 2: Rate: 1/16.", "action.marker_param" }));
    EXPECT_EQ (action (2, 1).paramKind, ParamKind::rate);
    EXPECT_EQ (action (2, 1).paramValue, 5);

    me::setParamValue (at (2, 1), 99);
    EXPECT_EQ (action (2, 1).paramValue, paramKindValueCount (ParamKind::rate) - 1);
    me::setParamValue (at (2, 1), 0);
    EXPECT_EQ (action (2, 1).paramValue, 0);
    me::setParamKind (at (2, 1), 0);
    EXPECT_EQ (action (2, 1).paramKind, ParamKind::input);
}

TEST_F (MarkerActionEditsTest, EntriesComeAndGoUpToSix)
{
    setParameter (host.parameters, ids::arpChordType, 6.0f);
    bool changed = false;
    for (int n = 2; n < 6; ++n)
    {
        EXPECT_EQ (me::addEntry (at (2, 0), changed), (InfoMessage { "Marker 2: entry added", "action.marker_entry_add" }));
        EXPECT_TRUE (changed);
    }
    ASSERT_EQ (store.markers[2].actions.size(), 6u);
    const auto& added = store.markers[2].actions.back();
    EXPECT_EQ (added.kind, ActionKind::param);
    EXPECT_EQ (added.paramKind, ParamKind::chordType);
    EXPECT_EQ (added.paramValue, 6);
    EXPECT_EQ (added.transposeUnit, 1);

    EXPECT_EQ (me::addEntry (at (2, 0), changed), (InfoMessage { "Marker 2: entry limit reached", "action.marker_entry_limit" }));
    EXPECT_FALSE (changed);

    EXPECT_EQ (me::removeEntry (at (2, 1), changed).text, "Marker 2: entry removed");
    EXPECT_EQ (store.markers[2].actions.size(), 5u);
    EXPECT_EQ (store.markers[2].actions[1].kind, ActionKind::param);
    me::removeEntry (at (2, 0), changed);
    me::removeEntry (at (2, 9), changed);
    EXPECT_FALSE (changed);
    EXPECT_EQ (store.markers[2].actions.size(), 5u);
}

TEST_F (MarkerActionEditsTest, RemovingAMarkerNamesItByItsOldNumberAndTheStartStays)
{
    bool changed = false;
    EXPECT_EQ (me::removeMarker (at (2, 0), changed), (InfoMessage { "Marker 2: removed", "action.marker_remove" }));
    EXPECT_TRUE (changed);
    EXPECT_FALSE (store.markers[2].enabled);
    EXPECT_EQ (me::removeMarker (at (0, 0), changed), (InfoMessage { "Marker 1: cannot be removed", "action.marker_locked" }));
    EXPECT_FALSE (changed);
    EXPECT_TRUE (store.markers[0].enabled);
}

TEST_F (MarkerActionEditsTest, PositionIsRoundedAndReported)
{
    EXPECT_EQ (me::setPosition (at (2, 0), 33.4), (InfoMessage { "Marker 2: Bar 3.2", "action.marker_position" }));
    EXPECT_EQ (store.markers[2].stepPos, 33);
    me::setPosition (at (0, 0), 10.0);
    EXPECT_EQ (store.markers[0].stepPos, 0);
}

TEST_F (MarkerActionEditsTest, AddMarkerFromTheEditorFollowsThePlacementRules)
{
    auto& beyond = store.markers[3];
    beyond.enabled = true;
    beyond.stepPos = 70;
    beyond.actions = { MarkerAction {} };

    InfoMessage message;
    EXPECT_EQ (me::addMarkerFromEditor (store, 4, message), 1);
    EXPECT_EQ (store.markers[1].stepPos, 48);
    EXPECT_EQ (message, (InfoMessage { "Marker 3: added at Bar 4.1", "action.marker_add" }));
    EXPECT_EQ (me::addMarkerFromEditor (store, 4, message), 4);
    EXPECT_EQ (store.markers[4].stepPos, 49);
}
