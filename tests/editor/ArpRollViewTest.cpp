#include "editor/ArrangerTabFixture.h"
#include "editor/widgets/InlineDialog.h"
#include "export/ExportTestSupport.h"

#include <set>

using zintolo::testing::ArrangerTabFixture;
using namespace zintolo;

namespace
{
    using RollViewTest = ArrangerTabFixture;
}

TEST_F (RollViewTest, ClickAddsAMarkerAndTheMarkerEditorShowsIt)
{
    ASSERT_EQ (markerEditor->getNumRows(), 1);
    click (gridPoint (20));
    EXPECT_TRUE (store.markers[1].enabled);
    EXPECT_EQ (store.markers[1].stepPos, 20);
    EXPECT_TRUE (infoStartsWith ("Marker 2: added at Bar 2.5"));
    EXPECT_EQ (markerEditor->getNumRows(), 2);
    EXPECT_TRUE (store.patternChanged.load());
}

TEST_F (RollViewTest, OnPageTwoOfSixBarsTheRightHalfTakesNoMarker)
{
    setBars (6);
    ASSERT_EQ (roll->getPageCount(), 2);
    roll->getPageBox().setSelectedId (2, juce::sendNotificationSync);
    ASSERT_EQ (roll->getGeometry().viewPage, 1);

    editor->getMainView().showInfo ("before", {});
    click (gridPoint (40));
    EXPECT_FALSE (store.markers[1].enabled);
    EXPECT_TRUE (infoStartsWith ("before"));

    click (gridPoint (31));
    EXPECT_EQ (store.markers[1].stepPos, 95);
    EXPECT_TRUE (infoStartsWith ("Marker 2: added at Bar 6.16"));
}

TEST_F (RollViewTest, DraggingAFlagMovesTheMarkerLiveAndTheEditorFollowsOnRelease)
{
    placeMarker (1, 16);
    placeMarker (2, 32);
    markersEdited();
    ASSERT_EQ (markerEditor->getRow (1).getSlot(), 1);

    const auto down = flagPoint (16);
    roll->mouseDown (mouseEvent (*roll, down, down));
    ASSERT_EQ (roll->getDraggedMarkerSlot(), 1);
    store.patternChanged = false;
    roll->mouseDrag (mouseEvent (*roll, gridPoint (40), down, false, true));
    EXPECT_EQ (store.markers[1].stepPos, 40);
    EXPECT_TRUE (store.patternChanged.load());
    EXPECT_EQ (markerEditor->getRow (1).getSlot(), 1);   // rows wait for the release

    roll->mouseUp (mouseEvent (*roll, gridPoint (40), down, false, true));
    EXPECT_TRUE (infoStartsWith ("Marker 3: Bar 3.9"));
    EXPECT_EQ (markerEditor->getRow (1).getSlot(), 2);
    EXPECT_EQ (markerEditor->getRow (2).getSlot(), 1);
}

TEST_F (RollViewTest, HeldPastTheEdgeTheMarkerIsCarriedOnTheTimersTicks)
{
    setBars (5);
    placeMarker (1, 40);
    markersEdited();

    const auto down = flagPoint (40);
    const auto beyond = juce::Point<int> (roll->getGeometry().grid.getRight() + 5, down.y);
    roll->mouseDown (mouseEvent (*roll, down, down));
    roll->mouseDrag (mouseEvent (*roll, beyond, down, false, true));
    EXPECT_EQ (store.markers[1].stepPos, 63);

    now += 450;
    roll->tick();
    EXPECT_EQ (roll->getGeometry().viewPage, 0);
    now += 50;
    roll->tick();
    EXPECT_EQ (roll->getGeometry().viewPage, 1);
    EXPECT_EQ (roll->getPageBox().getSelectedId(), 2);
    EXPECT_EQ (store.markers[1].stepPos, 79);

    now += 2000;
    roll->tick();
    EXPECT_EQ (roll->getGeometry().viewPage, 1);
    roll->mouseUp (mouseEvent (*roll, beyond, down, false, true));
    EXPECT_TRUE (infoStartsWith ("Marker 2: Bar 5.16"));
}

TEST_F (RollViewTest, RightClickRemovesAFlagButNotTheStartMarker)
{
    placeMarker (1, 8);
    placeMarker (3, 16);
    placeMarker (2, 32);
    markersEdited();
    ASSERT_EQ (markerEditor->getNumRows(), 4);

    click (flagPoint (16), true);
    EXPECT_FALSE (store.markers[3].enabled);
    EXPECT_TRUE (infoStartsWith ("Marker 3: removed"));
    EXPECT_EQ (markerEditor->getNumRows(), 3);

    click (flagPoint (0), true);
    EXPECT_TRUE (infoStartsWith ("Marker 1: cannot be removed"));
    click (flagPoint (0));
    EXPECT_TRUE (infoStartsWith ("Marker 1: locked at start"));
    EXPECT_TRUE (store.markers[0].enabled);
}

TEST_F (RollViewTest, LengthStepperSetsTheArrangementAndPullsTheViewBack)
{
    setBars (16);
    roll->getPageBox().setSelectedId (4, juce::sendNotificationSync);
    ASSERT_EQ (roll->getGeometry().viewPage, 3);

    roll->getLengthStepper().setValue (5, true);
    EXPECT_EQ (readInt (processor.getValueTreeState(), ids::arpLength), 4);
    EXPECT_EQ (roll->getGeometry().viewPage, 1);
    EXPECT_EQ (roll->getPageCount(), 2);
    EXPECT_TRUE (infoStartsWith ("Length: 5 bars"));

    roll->getLengthStepper().setValue (1, true);
    EXPECT_TRUE (infoStartsWith ("Length: 1 bar -") || info() == "Length: 1 bar");

    // The same length again (as a preset reload would set it) says nothing.
    editor->getMainView().showInfo ("quiet", {});
    setBars (1);
    EXPECT_TRUE (infoStartsWith ("quiet"));
}

TEST_F (RollViewTest, PageBoxOffersOnlyThePagesTheArrangementHas)
{
    setBars (6);
    auto& box = roll->getPageBox();
    EXPECT_TRUE (box.isItemEnabled (1));
    EXPECT_TRUE (box.isItemEnabled (2));
    EXPECT_FALSE (box.isItemEnabled (3));
    EXPECT_FALSE (box.isItemEnabled (4));
}

TEST_F (RollViewTest, SwitchingTheArrangerOffDimsTheToolsAndTheMarkerEditor)
{
    setParam (ids::arpArrangerEnabled, 0.0f);
    EXPECT_FALSE (roll->isArrangerShown());
    EXPECT_FALSE (markerEditor->isEnabled());
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &roll->getSpiceKnob(), &roll->getRandomizeButton(), &roll->getMutateButton(), &roll->getScopeBox(),
             &roll->getLengthStepper(), &roll->getFollowPitchButton(), &roll->getDragButton() })
        EXPECT_FALSE (c->isEnabled()) << c->getName();
    EXPECT_TRUE (roll->getArrangerSwitch().isEnabled());
    EXPECT_TRUE (roll->getPageBox().isEnabled());

    roll->getArrangerSwitch().triggerClick();
    runMessageLoop();
    EXPECT_TRUE (readBool (processor.getValueTreeState(), ids::arpArrangerEnabled));
    EXPECT_TRUE (infoStartsWith ("Arranger: On"));
    EXPECT_TRUE (markerEditor->isEnabled());
}

TEST_F (RollViewTest, FollowPitchAndScopeReport)
{
    roll->getFollowPitchButton().triggerClick();
    runMessageLoop();
    EXPECT_TRUE (roll->isFollowingPitch());
    EXPECT_TRUE (infoStartsWith ("Follow pitch: On"));

    roll->getScopeBox().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_TRUE (infoStartsWith ("Randomize: Degrees only"));
}

TEST_F (RollViewTest, SpiceAboveFourFifthsPutsTheKnobInDangerMode)
{
    setParam (ids::arpSpice, 0.9f);
    EXPECT_TRUE ((bool) roll->getSpiceKnob().getProperties()["dangerMode"]);
    setParam (ids::arpSpice, 0.5f);
    EXPECT_FALSE ((bool) roll->getSpiceKnob().getProperties()["dangerMode"]);
}

TEST_F (RollViewTest, RootOffLabelsRowsFromTheHeldChordOrC)
{
    setParam (ids::root, 3.0f);
    roll->getFollowPitchButton().triggerClick();   // refreshes from the parameters
    runMessageLoop();
    EXPECT_EQ (roll->getRootPitchClass(), 2);
    setParam (ids::root, 0.0f);
    roll->getFollowPitchButton().triggerClick();
    runMessageLoop();
    EXPECT_EQ (roll->getRootPitchClass(), 0);

    // A held E flat (pitch class 3) names the rows while the root is off; a set root wins.
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 51, (juce::uint8) 100), 0);
    processor.processBlock (audio, midi);
    ASSERT_GT (processor.getDisplayChord().count, 0);
    roll->getFollowPitchButton().triggerClick();
    runMessageLoop();
    EXPECT_EQ (roll->getRootPitchClass(), 3);

    setParam (ids::root, 8.0f);                    // G
    roll->getFollowPitchButton().triggerClick();
    runMessageLoop();
    EXPECT_EQ (roll->getRootPitchClass(), 7);
}

//==============================================================================
namespace
{
    class DragButtonTest : public ArrangerTabFixture
    {
    protected:
        juce::TemporaryFile scratch;
        juce::File tempRoot = scratch.getFile();
        int drags = 0;

        void SetUp() override
        {
            ArrangerTabFixture::SetUp();
            tempRoot.createDirectory();
            roll->exportTempRoot = tempRoot;
            roll->externalDrag = [this] (const juce::File&) { ++drags; };
        }

        void TearDown() override
        {
            tempRoot.deleteRecursively();
            ArrangerTabFixture::TearDown();
        }

        // Holds a note through the processor, so the loop the roll view renders has notes.
        void holdNote (int note)
        {
            processor.prepareToPlay (48000.0, 512);
            juce::AudioBuffer<float> audio (2, 512);
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            processor.processBlock (audio, midi);
            runMessageLoop (100);
            roll->tick();
        }

        void press (juce::Point<int> at) { button().mouseDown (mouseEvent (button(), at, at)); }
        void dragTo (juce::Point<int> to, juce::Point<int> from) { button().mouseDrag (mouseEvent (button(), to, from, false, true)); }
        void releaseAt (juce::Point<int> at, juce::Point<int> from) { button().mouseUp (mouseEvent (button(), at, from)); }
        MidiDragButton& button() { return roll->getDragButton(); }
    };
}

TEST_F (DragButtonTest, ADragExportsOncePerPress)
{
    holdNote (60);
    const juce::Point<int> p (10, 10);
    press (p);
    dragTo (p + juce::Point<int> (4, 0), p);
    EXPECT_EQ (drags, 0);
    dragTo (p + juce::Point<int> (5, 0), p);
    dragTo (p + juce::Point<int> (30, 0), p);
    EXPECT_EQ (drags, 1);
    EXPECT_TRUE (infoStartsWith ("Exported MIDI - ")) << info();     // not "(empty)": a chord is held
    releaseAt (p + juce::Point<int> (30, 0), p);

    press (p);
    dragTo (p + juce::Point<int> (0, 8), p);
    EXPECT_EQ (drags, 2);
    const auto records = exporttest::readWithMidicsv (privateExportFolder (tempRoot).getChildFile ("Zintolo.mid"));
    ASSERT_FALSE (records.empty());
    EXPECT_EQ (records.front(), "0, 0, Header, 1, 2, 480");
}

TEST_F (DragButtonTest, AClickExplainsAndAShortMoveOutsideDoesNothing)
{
    const juce::Point<int> p (10, 10);
    press (p);
    releaseAt (p, p);
    EXPECT_TRUE (infoStartsWith ("Drag MIDI to your DAW"));

    editor->getMainView().showInfo ("quiet", {});
    const juce::Point<int> outside (-3, 10);
    press ({ 1, 10 });
    dragTo (outside, { 1, 10 });
    releaseAt (outside, { 1, 10 });
    EXPECT_EQ (drags, 0);
    EXPECT_TRUE (infoStartsWith ("quiet"));
}

TEST_F (DragButtonTest, AFailedWriteShowsTheMessageAndStartsNoDrag)
{
    roll->exportTempRoot = tempRoot.getChildFile ("missing/folder");
    const juce::Point<int> p (10, 10);
    press (p);
    dragTo (p + juce::Point<int> (20, 0), p);
    EXPECT_EQ (drags, 0);
    EXPECT_TRUE (infoStartsWith ("MIDI export: write failed"));
}

TEST_F (DragButtonTest, SaveMidiFileFromTheMenuWritesTheChosenFile)
{
    const auto chosen = tempRoot.getChildFile ("section.mid");
    roll->chooseSaveFile = [chosen] (std::function<void (const juce::File&)> done) { done (chosen); };

    const auto menu = button().createMenu();
    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, juce::String (juce::CharPointer_UTF8 ("Save MIDI file\xe2\x80\xa6")));
    button().menuItemChosen (items.getItem().itemID);

    EXPECT_TRUE (chosen.existsAsFile());
    EXPECT_TRUE (infoStartsWith ("Saved MIDI: section.mid"));
}

TEST_F (RollViewTest, AMarkerRevisionFromALoadRebuildsTheMarkerEditorOnTheNextTick)
{
    placeMarker (1, 16);
    placeMarker (2, 32);
    ASSERT_EQ (markerEditor->getNumRows(), 1);
    ++store.markerRevision;
    roll->tick();
    EXPECT_EQ (markerEditor->getNumRows(), 3);
}

TEST_F (RollViewTest, RandomizeRebuildsTheArrangementAndTheRows)
{
    setBars (8);
    ASSERT_EQ (markerEditor->getNumRows(), 1);     // the start marker only
    const auto revisionBefore = store.sceneRevision.load();
    roll->getRandomizeButton().triggerClick();
    runMessageLoop (300);
    int inside = 0;
    for (const auto& m : store.markers)
        inside += (m.enabled && m.stepPos < roll->getGeometry().bars * 16) ? 1 : 0;
    // Eight bars get a marker at least on bars 3, 5 and 7 besides the start, and new scenes.
    EXPECT_GE (inside, 4);
    EXPECT_EQ (store.sceneRevision.load(), revisionBefore + 1);
    EXPECT_TRUE (infoStartsWith ("Randomized arrangement - ")) << info();
    EXPECT_EQ (markerEditor->getNumRows(), inside);
}

TEST_F (RollViewTest, WithTheArrangerOffNoFlagIsDrawnAndTheRollTakesNoMarkerClicks)
{
    placeMarker (1, 16);
    placeMarker (2, 60);
    markersEdited();

    // Only flags are drawn in the lane, so its pixels tell whether any flag was painted.
    const auto paintedPixelsInLane = [this] {
        juce::Image image (juce::Image::ARGB, roll->getWidth(), roll->getHeight(), true);
        {
            juce::Graphics g (image);
            roll->paintEntireComponent (g, true);
        }
        const auto lane = roll->getGeometry().lane;
        int painted = 0;
        for (int y = lane.getY(); y < lane.getBottom(); ++y)
            for (int x = lane.getX(); x < lane.getRight(); ++x)
                painted += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        return painted;
    };
    ASSERT_GT (paintedPixelsInLane(), 0);

    setParam (ids::arpArrangerEnabled, 0.0f);
    ASSERT_FALSE (roll->isArrangerShown());
    EXPECT_EQ (paintedPixelsInLane(), 0);

    editor->getMainView().showInfo ("quiet", {});
    click (gridPoint (30));
    click (flagPoint (16), true);
    EXPECT_FALSE (store.markers[3].enabled);
    EXPECT_TRUE (store.markers[1].enabled);
    EXPECT_TRUE (infoStartsWith ("quiet")) << info();
}

TEST_F (RollViewTest, AFlagDraggedPastTheLeftEdgeLeavesTheStartMarkerVisibleAndClickable)
{
    placeMarker (1, 8);
    markersEdited();

    // Through the mouse handlers at fractional positions, as a scaled window delivers them.
    const auto down = flagPoint (8).toFloat() + juce::Point<float> (0.4f, 0.3f);
    const auto beyond = juce::Point<float> ((float) roll->getGeometry().grid.getX() - 20.6f, down.y);
    roll->mouseDown (mouseEventAtF (*roll, down, down));
    roll->mouseDrag (mouseEventAtF (*roll, beyond, down, false, true));
    roll->mouseUp (mouseEventAtF (*roll, beyond, down, false, true));
    ASSERT_EQ (store.markers[1].stepPos, 0);

    // Both flags can still be hit: pressing along the lane finds each of them.
    std::set<int> hit;
    const auto lane = roll->getGeometry().lane;
    for (int x = lane.getX(); x < lane.getX() + 60; ++x)
    {
        const juce::Point<int> p (x, lane.getCentreY());
        editor->getMainView().showInfo ("none", {});
        roll->mouseDown (mouseEvent (*roll, p, p));
        if (roll->getDraggedMarkerSlot() >= 0)
            hit.insert (roll->getDraggedMarkerSlot());
        if (infoStartsWith ("Marker 1: locked at start"))
            hit.insert (0);
        roll->mouseUp (mouseEvent (*roll, p, p));
    }
    EXPECT_EQ (hit, (std::set<int> { 0, 1 }));
    EXPECT_EQ (store.markers[1].stepPos, 0) << "pressing a flag without moving leaves it";
}

TEST_F (DragButtonTest, WithTheArrangerOffTheButtonNeitherExportsNorExplains)
{
    setParam (ids::arpArrangerEnabled, 0.0f);
    ASSERT_FALSE (button().isEnabled());
    editor->getMainView().showInfo ("quiet", {});

    // JUCE hands mouse events to disabled components too, so the button has to refuse them.
    const juce::Point<int> p (10, 10);
    press (p);
    releaseAt (p, p);
    press (p);
    dragTo (p + juce::Point<int> (30, 0), p);
    releaseAt (p + juce::Point<int> (30, 0), p);
    EXPECT_EQ (drags, 0);
    EXPECT_TRUE (infoStartsWith ("quiet")) << info();

    int saves = 0;
    roll->chooseSaveFile = [&saves] (std::function<void (const juce::File&)>) { ++saves; };
    button().menuItemChosen (MidiDragButton::saveMidiFileItem);
    EXPECT_EQ (saves, 0);
}

TEST_F (DragButtonTest, TheThresholdIsMeasuredOnExactPositions)
{
    const juce::Point<float> p (10.0f, 10.0f);
    const struct { juce::Point<float> move; bool exports; } cases[] = {
        { { 4.0f, 0.0f }, false },
        { { 4.4f, 0.0f }, true },     // rounded to whole pixels this read as 4
        { { 0.0f, -4.45f }, true },
        { { 3.2f, 3.2f }, true },     // 4.53 pixels
        { { 2.8f, 2.8f }, false },    // 3.96 pixels
    };
    for (const auto& c : cases)
    {
        drags = 0;
        button().mouseDown (mouseEventAtF (button(), p, p));
        button().mouseDrag (mouseEventAtF (button(), p + c.move, p, false, true));
        button().mouseUp (mouseEventAtF (button(), p + c.move, p, false, true));
        EXPECT_EQ (drags, c.exports ? 1 : 0) << c.move.toString();
    }
}

TEST_F (DragButtonTest, ABareNameThatStandsForAnExistingFileAsksBeforeReplacingIt)
{
    const auto existing = tempRoot.getChildFile ("section.mid");
    ASSERT_TRUE (existing.replaceWithText ("old"));
    roll->chooseSaveFile = [this] (std::function<void (const juce::File&)> done) { done (tempRoot.getChildFile ("section")); };
    const auto openDialog = [this]() -> InlineDialog* {
        for (auto* child : editor->getChildren())
            if (auto* d = dynamic_cast<InlineDialog*> (child))
                return d;
        return nullptr;
    };

    for (const auto answer : { 0, 1 })
    {
        button().menuItemChosen (MidiDragButton::saveMidiFileItem);
        auto* dialog = openDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (existing.loadFileAsString(), "old") << "nothing replaced before the answer";
        dialog->sendResult (answer);
        EXPECT_EQ (openDialog(), nullptr);
        EXPECT_EQ (existing.loadFileAsString() == "old", answer == 0) << "answer " << answer;
    }
    EXPECT_TRUE (infoStartsWith ("Saved MIDI: section.mid"));
}
