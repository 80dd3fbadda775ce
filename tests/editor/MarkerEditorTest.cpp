#include "editor/ArrangerTabFixture.h"
#include "editor/arranger/ActionEntryRow.h"
#include "editor/arranger/ArrangerTexts.h"
#include "editor/arranger/MarkerRow.h"
#include "engine/Scales.h"

using zintolo::testing::ArrangerTabFixture;
using namespace zintolo;

namespace
{
    class MarkerEditorTest : public ArrangerTabFixture
    {
    protected:
        const juce::String minus { juce::CharPointer_UTF8 ("\xe2\x88\x92") };

        ActionEntryRow& line (int row, int k) { return markerEditor->getRow (row).getLine (k); }

        // Slot 2 at step 20 with a Transpose action of +12 semitones.
        void transposeMarker()
        {
            placeMarker (2, 20);
            MarkerAction t;
            t.kind = ActionKind::transpose;
            t.transposeUnit = 0;
            t.transposeAmount = 12;
            store.markers[2].actions.push_back (t);
            markersEdited();
        }
    };
}

TEST_F (MarkerEditorTest, RowsListTheMarkersInsideTheArrangementInPlayingOrderThenThosePastItsEnd)
{
    placeMarker (1, 70);
    placeMarker (2, 20);
    markersEdited();
    ASSERT_EQ (markerEditor->getNumRows(), 3);
    EXPECT_EQ (markerEditor->getRow (0).getSlot(), 0);
    EXPECT_EQ (markerEditor->getRow (1).getSlot(), 2);
    EXPECT_EQ (markerEditor->getRow (2).getSlot(), 1);
    EXPECT_TRUE (markerEditor->getAddButton().isEnabled());

    markerEditor->getAddButton().triggerClick();
    runMessageLoop();
    EXPECT_EQ (store.markers[3].stepPos, 48);
    EXPECT_TRUE (infoStartsWith ("Marker 3: added at Bar 4.1"));
    EXPECT_EQ (markerEditor->getNumRows(), 4);
    EXPECT_EQ (markerEditor->getRow (3).getSlot(), 1);
}

TEST_F (MarkerEditorTest, MarkersLeftPastTheEndAreMarkedAndCanBeRemoved)
{
    // A 16-bar arrangement filled up, then cut to 4 bars: five markers fall past its end.
    setBars (16);
    for (int slot = 1; slot < numMarkerSlots; ++slot)
        placeMarker (slot, slot <= 5 ? slot * 10 : 64 + slot * 12);
    markersEdited();
    setBars (4);
    ASSERT_EQ (markerEditor->getNumRows(), numMarkerSlots);
    EXPECT_FALSE (markerEditor->getAddButton().isEnabled());

    for (int row = 0; row < markerEditor->getNumRows(); ++row)
    {
        const auto slot = markerEditor->getRow (row).getSlot();
        const auto pastEnd = store.markers[(size_t) slot].stepPos >= 64;
        EXPECT_EQ (row >= 6, pastEnd) << "row " << row;
        auto& first = line (row, 0);
        EXPECT_EQ (first.sceneLabel.getText(), pastEnd ? "Past end" : "Scene") << "row " << row;
        if (pastEnd)
        {
            // Where it is, not a stepper cut to the arrangement.
            EXPECT_TRUE (first.startLabel.isVisible());
            EXPECT_EQ (first.startLabel.getText(), formatBarStep (store.markers[(size_t) slot].stepPos));
            EXPECT_FALSE (first.positionStepper.isVisible());
            EXPECT_TRUE (first.removeButton.isEnabled());
        }
    }

    // A click into the grid with the table full says where the missing markers went.
    click (gridPoint (50));
    EXPECT_TRUE (infoStartsWith ("Markers: full (max 10), 5 past the end, listed last as \"Past end\"")) << info();

    const auto lastSlot = markerEditor->getRow (numMarkerSlots - 1).getSlot();
    line (numMarkerSlots - 1, 0).removeButton.triggerClick();
    runMessageLoop();
    EXPECT_FALSE (store.markers[(size_t) lastSlot].enabled);
    EXPECT_EQ (markerEditor->getNumRows(), numMarkerSlots - 1);
    EXPECT_TRUE (markerEditor->getAddButton().isEnabled());
}

TEST_F (MarkerEditorTest, TheStartMarkersLineShowsItsPositionAndNoContinue)
{
    auto& start = line (0, 0);
    EXPECT_TRUE (start.startLabel.isVisible());
    EXPECT_EQ (start.startLabel.getText(), "Bar 1.1");
    EXPECT_FALSE (start.positionStepper.isVisible());
    EXPECT_FALSE (start.continueButton.isVisible());
    EXPECT_TRUE (start.degreeBox.isVisible());
    EXPECT_FALSE (start.removeButton.isEnabled());

    start.removeButton.setEnabled (true);   // the guard holds even if the button is reached
    start.removeButton.triggerClick();
    runMessageLoop();
    EXPECT_TRUE (infoStartsWith ("Marker 1: cannot be removed"));
    EXPECT_TRUE (store.markers[0].enabled);
}

TEST_F (MarkerEditorTest, EditsThroughTheControlsWriteTheMarkerTable)
{
    transposeMarker();
    auto& first = line (1, 0);
    ASSERT_TRUE (first.positionStepper.isVisible());
    EXPECT_TRUE (first.continueButton.isVisible());

    first.sceneBox.setSelectedId (17, juce::sendNotificationSync);
    EXPECT_EQ (store.markers[2].actions[0].sceneTarget, 16);
    EXPECT_TRUE (infoStartsWith ("Marker 2: Selected (restart)"));

    line (1, 0).continueButton.triggerClick();
    runMessageLoop();
    EXPECT_TRUE (store.markers[2].actions[0].sceneContinue);
    EXPECT_TRUE (infoStartsWith ("Marker 2: Selected (continue)"));

    line (1, 0).plusButton.triggerClick();
    runMessageLoop();
    ASSERT_EQ (store.markers[2].actions.size(), 3u);
    EXPECT_EQ (markerEditor->getRow (1).getNumLines(), 3);
    EXPECT_TRUE (line (1, 2).paramBox.isVisible());
    EXPECT_TRUE (line (1, 2).valueBox.isVisible());
    EXPECT_FALSE (line (1, 2).unitBox.isVisible());

    line (1, 2).paramBox.setSelectedId ((int) ParamKind::gate + 1, juce::sendNotificationSync);
    EXPECT_EQ (store.markers[2].actions[2].paramKind, ParamKind::gate);
    line (1, 2).valueBox.setSelectedId (20, juce::sendNotificationSync);
    EXPECT_EQ (store.markers[2].actions[2].paramValue, 19);
    EXPECT_TRUE (infoStartsWith ("Marker 2: Gate: 100%"));

    line (1, 2).minusButton.triggerClick();
    runMessageLoop();
    EXPECT_EQ (store.markers[2].actions.size(), 2u);

    line (1, 0).removeButton.triggerClick();
    runMessageLoop();
    EXPECT_FALSE (store.markers[2].enabled);
    EXPECT_TRUE (infoStartsWith ("Marker 2: removed"));
    EXPECT_EQ (markerEditor->getNumRows(), 1);
}

TEST_F (MarkerEditorTest, AmountStepperRangeFollowsUnitAndKind)
{
    transposeMarker();
    auto* t = &line (1, 1);
    EXPECT_TRUE (t->unitBox.isVisible());
    EXPECT_EQ (t->amountStepper.getMinimum(), -24.0);
    EXPECT_EQ (t->amountStepper.getMaximum(), 24.0);
    EXPECT_EQ (t->amountStepper.getText(), "+12");

    t->unitBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (store.markers[2].actions[1].transposeAmount, 3);
    EXPECT_TRUE (infoStartsWith ("Marker 2: Unit: Octaves"));
    t = &line (1, 1);
    EXPECT_EQ (t->amountStepper.getMaximum(), 3.0);
    EXPECT_EQ (t->amountStepper.getText(), "+3");

    t->unitBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (store.markers[2].actions[1].transposeAmount, 3);
    t = &line (1, 1);
    EXPECT_EQ (t->amountStepper.getMaximum(), 24.0);

    t->amountStepper.setValue (-3, true);
    EXPECT_EQ (store.markers[2].actions[1].transposeAmount, -3);
    EXPECT_EQ (t->amountStepper.getText(), minus + "3");
    EXPECT_TRUE (infoStartsWith ("Marker 2: Amount: " + minus + "3"));
    t->amountStepper.setValue (0, true);
    EXPECT_EQ (t->amountStepper.getText(), "0");

    // Kind to Param and back keeps the amount within the unit's range.
    t->kindBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (store.markers[2].actions[1].kind, ActionKind::param);
    line (1, 1).kindBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (store.markers[2].actions[1].kind, ActionKind::transpose);
    EXPECT_TRUE (line (1, 1).amountStepper.isVisible());
}

TEST_F (MarkerEditorTest, ScaleChangeRebuildsTheDegreeListWithoutTouchingTheStoredDegree)
{
    store.markers[0].actions[0].transposeAmount = 6;
    setParam (ids::scale, 0.0f);
    markersEdited();
    EXPECT_EQ (line (0, 0).degreeBox.getNumItems(), 7);

    setParam (ids::scale, 11.0f);   // Penta Major
    auto& start = line (0, 0);
    EXPECT_EQ (start.degreeBox.getNumItems(), 5);
    EXPECT_EQ (start.degreeBox.getText(), "II +1 oct");   // VII of five notes plays II, an octave up
    EXPECT_EQ (store.markers[0].actions[0].transposeAmount, 6);

    start.degreeBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (store.markers[0].actions[0].transposeAmount, 1);
    EXPECT_TRUE (infoStartsWith ("Marker 1: Degree II"));
}

TEST_F (MarkerEditorTest, TheDegreeBoxShowsTheDegreeThatPlaysInEveryScale)
{
    // Played through the engine's own degree shift from the root note C4.
    setParam (ids::root, 1.0f);
    constexpr int rootNote = 60;
    for (int scale = 0; scale < 14; ++scale)
    {
        setParam (ids::scale, (float) scale);
        for (int amount = 0; amount <= 6; ++amount)
        {
            store.markers[0].actions[0].transposeAmount = amount;
            markersEdited();
            const auto played = shiftByDegrees (rootNote, 0, scale, amount);
            auto expected = juce::String (degreeName (degreeOf (played, 0, scale)));
            const auto octaves = floorDiv (played - rootNote, 12);
            if (octaves != 0)
                expected << " +" << octaves << " oct";
            EXPECT_EQ (line (0, 0).degreeBox.getText(), expected) << "scale " << scale << ", amount " << amount;
        }
    }
}

TEST_F (MarkerEditorTest, PositionDragMovesTheFlagLiveAndReSortsOnlyAfterTheGesture)
{
    placeMarker (1, 16);
    placeMarker (2, 32);
    markersEdited();
    auto& stepper = line (1, 0).positionStepper;
    ASSERT_EQ (stepper.getText(), "2.1");

    store.patternChanged = false;
    stepper.setValue (40, true);
    EXPECT_EQ (store.markers[1].stepPos, 40);
    EXPECT_TRUE (store.patternChanged.load());
    EXPECT_TRUE (infoStartsWith ("Marker 3: Bar 3.9"));
    EXPECT_EQ (markerEditor->getRow (1).getSlot(), 1);

    stepper.onGestureEnd();
    EXPECT_EQ (markerEditor->getRow (1).getSlot(), 1);   // still the same rows until the call arrives
    runMessageLoop();
    EXPECT_EQ (markerEditor->getRow (1).getSlot(), 2);
    EXPECT_EQ (markerEditor->getRow (2).getSlot(), 1);
}

TEST_F (MarkerEditorTest, EntryLimitDisablesPlus)
{
    placeMarker (1, 16);
    store.markers[1].actions.resize (6);
    for (size_t i = 1; i < 6; ++i)
        store.markers[1].actions[i].kind = ActionKind::param;
    markersEdited();
    EXPECT_FALSE (line (1, 0).plusButton.isEnabled());
}

TEST_F (MarkerEditorTest, GrowingTheArrangementBringsInAMarkerBeyondTheOldEnd)
{
    placeMarker (1, 70);
    markersEdited();
    ASSERT_EQ (markerEditor->getNumRows(), 2);
    EXPECT_FALSE (line (1, 0).positionStepper.isVisible());
    roll->getLengthStepper().setValue (5, true);
    EXPECT_EQ (markerEditor->getNumRows(), 2);
    EXPECT_TRUE (line (1, 0).positionStepper.isVisible());
    EXPECT_EQ (line (1, 0).sceneLabel.getText(), "Scene");
    EXPECT_EQ (line (1, 0).positionStepper.getMaximum(), 79.0);
}
