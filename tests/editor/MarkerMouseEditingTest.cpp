#include "editor/arranger/MarkerMouseEditing.h"
#include "support/ParameterTreeFixture.h"

#include <gtest/gtest.h>

#include <set>

using namespace zintolo;

namespace
{
    // A 640-pixel grid (10 pixels a step) with its marker lane above, and hooks that record
    // what the gestures report.
    class MarkerMouseTest : public ::testing::Test
    {
    protected:
        zintolo::testing::ParameterTreeHost host;
        SceneStore& store = host.store;
        RollGeometry geometry;
        std::vector<InfoMessage> posted;
        std::vector<int> dragged;
        int changes = 0;
        MarkerMouseEditing editing { store, geometry, makeHooks() };

        static constexpr int gridX = 28, gridY = 80, laneY = 58;

        void SetUp() override
        {
            store.resetMarkers();
            store.markers[0].actions = { MarkerAction {} };
            geometry.grid = { gridX, gridY, 640, 240 };
            geometry.lane = { gridX, laneY, 640, 18 };
            geometry.bars = 4;
        }

        MarkerMouseEditing::Hooks makeHooks()
        {
            MarkerMouseEditing::Hooks h;
            h.markersChanged = [this] { ++changes; };
            h.markerDragged = [this] (int s) { dragged.push_back (s); };
            h.post = [this] (const InfoMessage& m) { posted.push_back (m); };
            h.showPage = [this] (int p) { geometry.viewPage = p; };
            h.pageCount = [this] { return rollPageCount (geometry.bars * 16); };
            return h;
        }

        void place (int slot, int step)
        {
            auto& m = store.markers[(size_t) slot];
            m.enabled = true;
            m.stepPos = step;
            m.actions = { MarkerAction {} };
        }

        // Pixel positions of a step on the shown page, in the grid and on a flag.
        static juce::Point<int> inGrid (int column) { return { gridX + column * 10 + 5, gridY + 100 }; }
        static juce::Point<int> onFlag (int column) { return { gridX + column * 10 + 3, laneY + 9 }; }
        static int xOf (int column) { return gridX + column * 10 + 5; }

        InfoMessage last() const { return posted.empty() ? InfoMessage {} : posted.back(); }
    };
}

TEST_F (MarkerMouseTest, ClickIntoTheGridAddsAMarkerAtThatStep)
{
    editing.press (inGrid (20), false);
    EXPECT_TRUE (store.markers[1].enabled);
    EXPECT_EQ (store.markers[1].stepPos, 20);
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (last(), (InfoMessage { "Marker 2: added at Bar 2.5", "action.marker_add" }));

    // Right clicks and clicks into the lane off any flag add nothing.
    editing.press (inGrid (30), true);
    editing.press ({ xOf (30), laneY + 2 }, false);
    EXPECT_FALSE (store.markers[2].enabled);
    EXPECT_EQ (posted.size(), 1u);
}

TEST_F (MarkerMouseTest, OnPageTwoOfSixBarsOnlyTheFirstHalfTakesMarkers)
{
    geometry.bars = 6;
    geometry.viewPage = 1;
    editing.press (inGrid (40), false);
    EXPECT_FALSE (store.markers[1].enabled);
    EXPECT_TRUE (posted.empty());

    editing.press (inGrid (10), false);
    EXPECT_EQ (store.markers[1].stepPos, 74);
    EXPECT_EQ (last().text, "Marker 2: added at Bar 5.11");
}

TEST_F (MarkerMouseTest, AFullTableRefusesTheAdd)
{
    for (int slot = 1; slot <= 10; ++slot)
        place (slot, slot * 4);
    const auto before = store.markers;
    editing.press (inGrid (3), false);
    EXPECT_EQ (store.markers, before);
    EXPECT_EQ (changes, 0);
    EXPECT_EQ (last(), (InfoMessage { "Markers: full (max 10)", "action.marker_full" }));
}

TEST_F (MarkerMouseTest, RightClickRemovesAFlagAndLaterMarkersMoveUpANumber)
{
    place (1, 8);
    place (3, 16);
    place (2, 32);
    ASSERT_EQ (markerNumber (store.markers, 2, 4), 4);

    editing.press (onFlag (16), true);
    EXPECT_FALSE (store.markers[3].enabled);
    EXPECT_EQ (store.markers[3].stepPos, 0);
    EXPECT_EQ (store.markers[3].actions, std::vector<MarkerAction> { MarkerAction {} });
    EXPECT_EQ (last(), (InfoMessage { "Marker 3: removed", "action.marker_remove" }));
    EXPECT_EQ (markerNumber (store.markers, 2, 4), 3);
    EXPECT_EQ (changes, 1);
}

TEST_F (MarkerMouseTest, TheStartMarkerCanNeitherBeRemovedNorDragged)
{
    editing.press (onFlag (0), true);
    EXPECT_EQ (last(), (InfoMessage { "Marker 1: cannot be removed", "action.marker_locked" }));
    editing.press (onFlag (0), false);
    EXPECT_EQ (last(), (InfoMessage { "Marker 1: locked at start", "action.marker_locked" }));
    EXPECT_EQ (editing.draggedSlot(), -1);
    editing.drag (xOf (10), 0);
    EXPECT_TRUE (store.markers[0].enabled);
    EXPECT_EQ (store.markers[0].stepPos, 0);
    EXPECT_EQ (changes, 0);
}

TEST_F (MarkerMouseTest, WhereFlagsOverlapTheHigherSlotIsHit)
{
    place (2, 12);
    place (5, 12);
    editing.press (onFlag (12), false);
    EXPECT_EQ (editing.draggedSlot(), 5);
}

TEST_F (MarkerMouseTest, DraggingAFlagSnapsToStepsAndReportsOnRelease)
{
    place (1, 16);
    editing.press (onFlag (16), false);
    ASSERT_EQ (editing.draggedSlot(), 1);

    editing.drag (xOf (17), 10);
    editing.drag (xOf (17) + 3, 20);   // same step: no write, no report
    editing.drag (xOf (25), 30);
    EXPECT_EQ (dragged, (std::vector<int> { 17, 25 }));
    EXPECT_EQ (store.markers[1].stepPos, 25);
    EXPECT_EQ (changes, 0);            // the editor follows only on release

    editing.release();
    EXPECT_EQ (last(), (InfoMessage { "Marker 2: Bar 2.10", "action.marker_move" }));
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (editing.draggedSlot(), -1);

    // A click on a flag without moving still reports its position.
    editing.press (onFlag (25), false);
    editing.release();
    EXPECT_EQ (last().text, "Marker 2: Bar 2.10");
    EXPECT_EQ (dragged.size(), 2u);
}

TEST_F (MarkerMouseTest, OnPageTwoOfSixBarsADragStopsAtTheArrangementsLastStep)
{
    geometry.bars = 6;
    geometry.viewPage = 1;
    place (1, 70);
    editing.press (onFlag (6), false);
    editing.drag (xOf (50), 0);
    EXPECT_EQ (store.markers[1].stepPos, 95);
    editing.release();
    EXPECT_EQ (last().text, "Marker 2: Bar 6.16");
}

TEST_F (MarkerMouseTest, HeldPastTheRightEdgeAMarkerIsCarriedToTheNextPageAfterHalfASecond)
{
    geometry.bars = 5;
    place (1, 40);
    editing.press (onFlag (40), false);

    const auto right = gridX + 640 + 20;
    editing.drag (right, 1000);
    EXPECT_EQ (editing.edgeDirection(), 1);
    EXPECT_EQ (store.markers[1].stepPos, 63);

    editing.edgeTick (1450);
    EXPECT_EQ (geometry.viewPage, 0);

    editing.edgeTick (1500);
    EXPECT_EQ (geometry.viewPage, 1);
    EXPECT_EQ (store.markers[1].stepPos, 79);
    EXPECT_EQ (dragged.back(), 79);

    // No third page: holding on changes nothing more.
    editing.edgeTick (2000);
    editing.edgeTick (2600);
    EXPECT_EQ (geometry.viewPage, 1);
    EXPECT_EQ (store.markers[1].stepPos, 79);

    // Past the left edge it goes back to the previous page's first step.
    editing.drag (gridX - 10, 3000);
    EXPECT_EQ (store.markers[1].stepPos, 64);
    editing.edgeTick (3499);
    EXPECT_EQ (geometry.viewPage, 1);
    editing.edgeTick (3500);
    EXPECT_EQ (geometry.viewPage, 0);
    EXPECT_EQ (store.markers[1].stepPos, 0);

    editing.release();
    EXPECT_EQ (last().text, "Marker 2: Bar 1.1");   // it now shares step 0 and sorts after the start
    EXPECT_EQ (editing.edgeDirection(), 0);
}

TEST_F (MarkerMouseTest, TheEdgeClockSurvivesTheMillisecondCounterWrapping)
{
    geometry.bars = 8;
    place (1, 40);
    editing.press (onFlag (40), false);
    editing.drag (gridX + 700, 0xffffff00u);
    editing.edgeTick (0xffffff00u + 499u);
    EXPECT_EQ (geometry.viewPage, 0);
    editing.edgeTick (0xffffff00u + 500u);   // wraps past zero
    EXPECT_EQ (geometry.viewPage, 1);
}

TEST_F (MarkerMouseTest, EveryFlagCanBeHitHoweverCrowdedTheLane)
{
    struct Crowd { const char* what; int laneWidth; std::vector<std::pair<int, int>> slotSteps; };
    const Crowd crowds[] = {
        { "a marker on the start marker", 640, { { 1, 0 } } },
        { "two markers at one step", 640, { { 2, 12 }, { 5, 12 } } },
        { "a marker on every step from the start", 640,
          { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 }, { 5, 5 }, { 6, 6 }, { 7, 7 }, { 8, 8 }, { 9, 9 }, { 10, 10 } } },
        { "piled up at the lane's end", 640,
          { { 1, 63 }, { 2, 63 }, { 3, 63 }, { 4, 62 }, { 5, 62 }, { 6, 61 }, { 7, 63 }, { 8, 60 }, { 9, 63 }, { 10, 63 } } },
        { "all on the start in a lane too short for eleven flags", 150,
          { { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 }, { 5, 0 }, { 6, 0 }, { 7, 0 }, { 8, 0 }, { 9, 0 }, { 10, 0 } } },
    };

    for (const auto& crowd : crowds)
    {
        store.resetMarkers();
        store.markers[0].actions = { MarkerAction {} };
        geometry.grid.setWidth (crowd.laneWidth);
        geometry.lane.setWidth (crowd.laneWidth);
        std::set<int> expected { 0 };
        for (const auto& [slot, step] : crowd.slotSteps)
        {
            place (slot, step);
            expected.insert (slot);
        }

        // Press every pixel of the lane and note which flag answers.
        std::set<int> hit;
        for (int x = geometry.lane.getX(); x < geometry.lane.getRight(); ++x)
        {
            posted.clear();
            editing.press ({ x, laneY + 9 }, false);
            if (editing.draggedSlot() >= 0)
                hit.insert (editing.draggedSlot());
            else if (last().text == "Marker 1: locked at start")
                hit.insert (0);
            editing.release();
        }
        EXPECT_EQ (hit, expected) << crowd.what;
    }
}
