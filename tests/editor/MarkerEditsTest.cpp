#include "state/ParameterAccess.h"
#include "editor/arranger/MarkerEdits.h"
#include "support/ParameterTreeFixture.h"

#include <gtest/gtest.h>

using namespace zintolo;

namespace
{
    class MarkerEditsTest : public ::testing::Test
    {
    protected:
        zintolo::testing::ParameterTreeHost host;
        SceneStore& store = host.store;

        void SetUp() override { store.resetMarkers(); }

        void place (int slot, int step)
        {
            auto& m = store.markers[(size_t) slot];
            m.enabled = true;
            m.stepPos = step;
            m.actions = { MarkerAction {} };
        }
    };
}

TEST_F (MarkerEditsTest, AddMarkerPlacementGoesToTheBarAfterTheLastMarkerWithinTheArrangement)
{
    // Four bars, markers at 0, 20 and 70 (past the end): the bar after 70 is beyond the last
    // bar's first step, so the new marker goes there.
    place (1, 20);
    place (2, 70);
    EXPECT_EQ (addMarkerCandidateStep (store.markers, 4), 48);

    place (3, 48);
    EXPECT_EQ (addMarkerCandidateStep (store.markers, 4), 49);

    store.resetMarkers();
    EXPECT_EQ (addMarkerCandidateStep (store.markers, 4), 16);
    place (1, 17);
    EXPECT_EQ (addMarkerCandidateStep (store.markers, 4), 32);

    // One bar: the candidate starts at the only bar's first step and walks past the taken ones.
    store.resetMarkers();
    for (int slot = 1; slot <= 10; ++slot)
        place (slot, slot);
    EXPECT_EQ (addMarkerCandidateStep (store.markers, 1), 11);
}

TEST_F (MarkerEditsTest, AddMarkerAtStepKeepsTheMarkerInsideTheArrangementAndFillsTheLowestSlot)
{
    EXPECT_EQ (addMarkerAtStep (store, -5, 4), 1);
    EXPECT_EQ (store.markers[1].stepPos, 0);
    EXPECT_EQ (addMarkerAtStep (store, 500, 4), 2);
    EXPECT_EQ (store.markers[2].stepPos, 63);
    EXPECT_EQ (store.markers[2].actions, std::vector<MarkerAction> { MarkerAction {} });

    for (int slot = 3; slot <= 10; ++slot)
        place (slot, slot);
    EXPECT_EQ (addMarkerAtStep (store, 5, 4), -1);
    EXPECT_EQ (markersFullMessage(), (InfoMessage { "Markers: full (max 10)", "action.marker_full" }));
}

TEST_F (MarkerEditsTest, AddedMessageNumbersTheMarkerInPlayingOrder)
{
    place (1, 40);
    const auto slot = addMarkerAtStep (store, 20, 4);
    EXPECT_EQ (markerAddedMessage (store.markers, slot, 4),
               (InfoMessage { "Marker 2: added at Bar 2.5", "action.marker_add" }));
}

TEST_F (MarkerEditsTest, CurrentParamValueComesFromTheSceneTheMarkerPlays)
{
    store.currentSceneIndex = 0;
    setParameter (host.parameters, ids::arpChordType, 7.0f);
    setParameter (host.parameters, ids::arpGate, 0.13f);
    setParameter (host.parameters, ids::arpSwing, 0.33f);
    setParameter (host.parameters, ids::arpOctave, -2.0f);
    store.scenes[4].chordType = 2;
    store.scenes[4].octaves = 9;
    store.scenes[4].gate = 0.98f;

    place (1, 16);
    auto& action = store.markers[1].actions[0];
    const auto valueOf = [&] (ParamKind k) { return markerCurrentParamValue (store, store.markers[1], k); };

    action.sceneTarget = 0;   // the current scene: live parameters
    EXPECT_EQ (valueOf (ParamKind::chordType), 7);
    EXPECT_EQ (valueOf (ParamKind::gate), 2);     // 15%
    EXPECT_EQ (valueOf (ParamKind::octave), 0);
    EXPECT_EQ (valueOf (ParamKind::swing), 7);

    action.sceneTarget = sceneTargetSelected;
    EXPECT_EQ (valueOf (ParamKind::chordType), 7);

    action.sceneTarget = 4;   // a stored scene
    EXPECT_EQ (valueOf (ParamKind::chordType), 2);
    EXPECT_EQ (valueOf (ParamKind::octaves), 5);
    EXPECT_EQ (valueOf (ParamKind::gate), 19);
    EXPECT_EQ (valueOf (ParamKind::swing), 7);   // swing is global

    action.sceneTarget = 40;  // damaged data
    EXPECT_EQ (valueOf (ParamKind::gate), defaultParamValue (ParamKind::gate));
}
