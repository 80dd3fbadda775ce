#include <gtest/gtest.h>

#include "state/ParameterAccess.h"
#include "core/ProcessorHarness.h"
#include "editor/Theme.h"
#include "editor/ZintoloAudioProcessorEditor.h"
#include "editor/arp/ArpControlValues.h"
#include "editor/arp/ArpGridEdits.h"
#include "editor/arp/ArpTab.h"
#include "editor/arp/CellPainting.h"
#include "editor/widgets/InlineDialog.h"

#include <cstdlib>
#include <memory>
#include <vector>

using namespace zintolo;

namespace
{
    void pump (int ms = 30)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    // The Arp tab inside a real editor on a real processor, driven block by block by a host
    // whose transport plays at 120 bpm.
    struct ArpTabTest : ::testing::Test
    {
        test::ProcessorHarness host;
        ZintoloAudioProcessor& proc = host.proc();
        SceneStore& store = proc.getSceneStore();
        juce::AudioProcessorValueTreeState& params = proc.getValueTreeState();
        std::unique_ptr<ZintoloAudioProcessorEditor> editor {
            dynamic_cast<ZintoloAudioProcessorEditor*> (proc.createEditor()) };
        ArpTab& tab = editor->getMainView().getArpTab();

        void SetUp() override
        {
            host.playHead.playing = false;
            waitForQuiet();
        }

        // Messages are dropped during the short quiet window a load opens.
        void waitForQuiet()
        {
            while (juce::Time::getMillisecondCounter() <= store.feedbackQuietUntil.load())
                pump (20);
        }

        void set (const char* id, float value) { setParameter (params, id, value); }
        juce::String info() { return editor->getMainView().getInfoText(); }

        void click (juce::Button& b)
        {
            b.triggerClick();
            pump (5);
        }

        std::vector<InlineDialog*> openDialogs()
        {
            std::vector<InlineDialog*> found;
            for (auto* child : editor->getChildren())
                if (auto* d = dynamic_cast<InlineDialog*> (child))
                    found.push_back (d);
            return found;
        }

        // Plays until the engine reports the given 16th step (a held key makes the arp run).
        void playToStep (int step)
        {
            host.playHead.playing = true;
            host.press (60);
            host.run();
            pump (60);   // the message thread renders the pattern for the new key
            for (int guard = 0; guard < 4000 && proc.getCurrentStep() < step; ++guard)
                host.run (100);
            ASSERT_GE (proc.getCurrentStep(), step);
        }
    };

    MarkerSlot sceneMarker (int step, int scene)
    {
        MarkerSlot m;
        m.enabled = true;
        m.stepPos = step;
        MarkerAction a;
        a.sceneTarget = scene;
        m.actions.push_back (a);
        return m;
    }
}

TEST_F (ArpTabTest, DegreeClicksCycleByTheScaleAndReachThePattern)
{
    set (ids::root, 1);   // C: the scale decides the tone count
    struct Case { int scale; std::vector<int> cycle; };
    const Case cases[] = {
        { 0, { 1, 2, 3, 4, 5, 6, 7, 8, 0 } },    // Major
        { 10, { 1, 2, 3, 4, 5, 6, 8, 0 } },      // Whole Tone
        { 11, { 1, 2, 3, 4, 5, 8, 0 } },         // Penta Major
    };
    set (ids::arpComplex, 1);
    pump();

    for (const auto& c : cases)
    {
        set (ids::scale, (float) c.scale);
        std::vector<int> seen;
        for (size_t i = 0; i < c.cycle.size(); ++i)
        {
            click (tab.gate (degreeRow0, 5));
            seen.push_back (store.live.cells[degreeRow0][5]);
            EXPECT_EQ (tab.gate (degreeRow0, 5).getValue(), seen.back());
        }
        EXPECT_EQ (seen, c.cycle) << "scale " << c.scale;
    }
    EXPECT_TRUE (info().startsWith ("Degree row, step 6: off")) << info();
}

TEST_F (ArpTabTest, WithoutComplexRowsAColumnHoldsOneCellAndTheDegreeRowsHide)
{
    set (ids::arpComplex, 0);
    pump();
    EXPECT_FALSE (tab.gate (degreeRow0, 0).isVisible());
    EXPECT_FALSE (tab.gate (degreeRow1, 0).isVisible());
    EXPECT_TRUE (tab.gate (degreeRow2, 0).isVisible());
    EXPECT_EQ (tab.rowLabel (degreeRow2).getText(), "Degree");

    store.live.cells[stepRow][3] = 0;
    store.live.cells[chordRow][3] = 1;
    tab.refreshCells();
    click (tab.gate (stepRow, 3));
    EXPECT_EQ (store.live.cells[stepRow][3], 1);
    EXPECT_EQ (store.live.cells[chordRow][3], 0) << "Step took the column from Chord";
    EXPECT_EQ (tab.gate (chordRow, 3).getValue(), 0);
    EXPECT_TRUE (info().startsWith ("Step row, step 4: on")) << info();

    set (ids::arpComplex, 1);
    pump();
    EXPECT_TRUE (tab.gate (degreeRow0, 0).isVisible());
    EXPECT_EQ (tab.rowLabel (degreeRow0).getText(), "Degree 3");
    EXPECT_EQ (tab.rowLabel (degreeRow2).getText(), "Degree 1");
}

TEST_F (ArpTabTest, TurningComplexRowsOffCompactsTheGrid)
{
    set (ids::arpComplex, 1);
    pump();
    store.live.cells[degreeRow2][4] = 3;     // with Step on in the same column
    store.live.cells[degreeRow0][7] = 2;

    set (ids::arpComplex, 0);
    pump();
    EXPECT_EQ (store.live.cells[degreeRow2][4], 3);
    EXPECT_EQ (store.live.cells[stepRow][4], 0);
    EXPECT_EQ (store.live.cells[degreeRow0][7], 0);
    EXPECT_EQ (tab.getLayout().displayRows, 5);
}

TEST_F (ArpTabTest, GridLengthDimsColumnsThatStillEdit)
{
    set (ids::arpGridLength, 7);
    pump();
    EXPECT_EQ (tab.getLengthStepper().getValue(), 8.0);
    EXPECT_TRUE (tab.gate (stepRow, 7).isActive());
    EXPECT_FALSE (tab.gate (stepRow, 12).isActive());
    EXPECT_FALSE (tab.laneCell (12).isActive());

    click (tab.gate (rootRow, 12));
    EXPECT_EQ (store.live.cells[rootRow][12], 1);

    tab.getLengthStepper().setValue (3.0, true);
    EXPECT_EQ (readInt (params, ids::arpGridLength), 2);
    EXPECT_FALSE (tab.gate (stepRow, 3).isActive());
}

TEST_F (ArpTabTest, ModulationCellsWriteTheLaneAndPaintAcrossOnDrag)
{
    set (ids::arpCcLaneNumber, 74);
    pump();
    auto& cell = tab.laneCell (3);
    ASSERT_GT (cell.getHeight(), 30);

    cell.setValueFromY (0);
    EXPECT_EQ (store.live.lane[3], 127);
    EXPECT_TRUE (info().startsWith ("Modulation row, step 4: 127")) << info();

    cell.setValueFromY (cell.getHeight() - 2);    // the bottom clear zone
    EXPECT_EQ (store.live.lane[3], -1);
    EXPECT_TRUE (info().startsWith ("Modulation row, step 4: off")) << info();

    // A drag hands points in the tab's space to the cell under them.
    for (int column = 3; column <= 9; ++column)
    {
        const auto target = tab.laneCell (column).getBounds();
        cell.onDragAcross ({ target.getCentreX(), target.getY() + target.getHeight() / 2 });
    }
    const auto middle = arpgrid::modulationValueAt (cell.getHeight() / 2, cell.getHeight());
    for (int column = 3; column <= 9; ++column)
        EXPECT_EQ (store.live.lane[(size_t) column], middle) << column;
    cell.onDragAcross ({ 100000, tab.laneCell (15).getY() });
    EXPECT_EQ (store.live.lane[15], 127) << "beyond the last cell the last cell takes the value";

    set (ids::arpCcLaneNumber, -2);
    pump();
    EXPECT_FALSE (tab.laneCell (0).isActive()) << "with the lane off every cell is dimmed";
}

TEST_F (ArpTabTest, PatternToolsEditTheLivePattern)
{
    set (ids::arpGridLength, 4);   // length 5
    pump();
    for (int c = 0; c < 16; ++c)
        store.live.lane[(size_t) c] = c;

    tab.reverseColumns();
    EXPECT_EQ (store.live.lane[0], 4);
    EXPECT_EQ (store.live.lane[4], 0);
    EXPECT_EQ (store.live.lane[2], 2);
    EXPECT_EQ (store.live.lane[5], 5);
    EXPECT_TRUE (info().startsWith ("Reversed")) << info();

    tab.shiftColumns (+1);
    EXPECT_EQ (store.live.lane[0], 15);
    EXPECT_EQ (store.live.lane[1], 4);
    EXPECT_EQ (tab.laneCell (1).getValue(), 4) << "cells refresh after the edit";

    tab.shiftColumns (-1);
    EXPECT_EQ (store.live.lane[0], 4);

    tab.pastePattern();
    EXPECT_TRUE (info().startsWith ("Paste: empty")) << info();

    tab.copyPattern();
    EXPECT_TRUE (info().startsWith ("Copied")) << info();
    const auto copied = store.live;

    tab.clearPattern();
    EXPECT_EQ (store.live.lane[0], -1);
    EXPECT_EQ (store.live.cells[stepRow][0], 0);
    EXPECT_EQ (tab.gate (stepRow, 0).getValue(), 0);

    set (ids::arpGridLength, 15);
    tab.pastePattern();
    EXPECT_EQ (store.live, copied);
    EXPECT_EQ (readInt (params, ids::arpGridLength), 4);
    EXPECT_EQ (tab.gate (stepRow, 0).getValue(), copied.cells[stepRow][0]);

    pump (400);
    EXPECT_TRUE (info().startsWith ("Pasted")) << "posted after the quiet window: " << info();
}

TEST_F (ArpTabTest, FreeRateDialogSnapsAndSelectsFree)
{
    auto* dialog = tab.openFreeRateDialog();
    ASSERT_NE (dialog, nullptr);
    ASSERT_NE (dialog->findTextEditor ("hz"), nullptr);
    EXPECT_EQ (dialog->findTextEditor ("hz")->getText(), "2.0");

    dialog->findTextEditor ("hz")->setText ("300");
    dialog->sendResult (1);
    EXPECT_FLOAT_EQ (readFloat (params, ids::arpFreeHz), 50.0f);
    EXPECT_EQ (readInt (params, ids::arpRate), choices::freeRateIndex);
    EXPECT_TRUE (openDialogs().empty());
    EXPECT_EQ (tab.getRateCombo().getSelectedId(), 15);
    EXPECT_EQ (tab.getRateCombo().getText(), "Free: 50.0 Hz");
    EXPECT_TRUE (info().startsWith ("Rate: 50.0 Hz")) << info();

    // Picking "Free" again, while it is selected, opens the dialog again.
    tab.getRateCombo().pickItem (15);
    ASSERT_EQ (openDialogs().size(), 1u);
    openDialogs().front()->findTextEditor ("hz")->setText ("nonsense");
    openDialogs().front()->sendResult (1);
    EXPECT_FLOAT_EQ (readFloat (params, ids::arpFreeHz), 0.1f);

    tab.openFreeRateDialog()->sendResult (0);
    EXPECT_TRUE (openDialogs().empty());
    EXPECT_FLOAT_EQ (readFloat (params, ids::arpFreeHz), 0.1f);

    tab.getRateCombo().pickItem (4);
    pump();
    EXPECT_EQ (readInt (params, ids::arpRate), 3);
}

TEST_F (ArpTabTest, CcNumberDialogRefusesOutOfRangeAndNamesTheCustomItem)
{
    auto* dialog = tab.openCcNumberDialog();
    ASSERT_NE (dialog, nullptr);
    const auto before = readInt (params, ids::arpCcLaneNumber);
    dialog->findTextEditor ("cc")->setText ("300");
    dialog->sendResult (1);
    pump();
    ASSERT_EQ (openDialogs(), std::vector<InlineDialog*> { dialog }) << "300 closed the dialog";
    EXPECT_EQ (dialog->getErrorText(), arpvalues::ccNumberRefusal);
    EXPECT_EQ (readInt (params, ids::arpCcLaneNumber), before);

    dialog->findTextEditor ("cc")->setText ("127");
    dialog->sendResult (1);
    pump();
    EXPECT_EQ (readInt (params, ids::arpCcLaneNumber), 127);
    EXPECT_EQ (tab.getLaneCombo().getSelectedId(), 9);
    EXPECT_EQ (tab.getLaneCombo().getText(), "Custom (CC127)...");
    EXPECT_TRUE (info().startsWith ("Modulation Lane: CC127")) << info();

    tab.openCcNumberDialog()->sendResult (0);
    EXPECT_EQ (readInt (params, ids::arpCcLaneNumber), 127);

    set (ids::arpCcLaneNumber, 74);
    pump();
    EXPECT_EQ (tab.getLaneCombo().getSelectedId(), 4);
    EXPECT_EQ (tab.getLaneCombo().getItemText (8), "Custom...");
}

TEST_F (ArpTabTest, ScopeComboShowsSwingOnlyWithoutAnItem)
{
    set (ids::arpRandomizeScope, 10);
    pump();
    EXPECT_EQ (tab.getScopeCombo().getSelectedId(), 0);
    EXPECT_EQ (tab.getScopeCombo().getText(), "Swing only");

    set (ids::arpRandomizeScope, 11);
    pump();
    EXPECT_EQ (tab.getScopeCombo().getSelectedId(), 12);

    tab.getScopeCombo().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (readInt (params, ids::arpRandomizeScope), 2);
    EXPECT_TRUE (info().startsWith ("Scope: Input and Arp")) << info();
}

TEST_F (ArpTabTest, SpiceKnobTurnsRedAboveEightyPercent)
{
    tab.getSpiceKnob().setValue (0.81, juce::sendNotificationSync);
    EXPECT_TRUE ((bool) tab.getSpiceKnob().getProperties()["dangerMode"]);
    EXPECT_TRUE (info().startsWith ("Spice: 81%")) << info();
    tab.getSpiceKnob().setValue (0.80, juce::sendNotificationSync);
    EXPECT_FALSE ((bool) tab.getSpiceKnob().getProperties()["dangerMode"]);
}

TEST_F (ArpTabTest, SceneButtonsSwitchScenesAndConfirmLater)
{
    store.live.cells[rootRow][0] = 1;
    click (tab.sceneButton (2));
    EXPECT_EQ (store.currentSceneIndex, 2);
    EXPECT_TRUE (tab.sceneButton (2).isSelected());
    EXPECT_FALSE (tab.sceneButton (0).isSelected());
    EXPECT_EQ (store.scenes[0].cells[rootRow][0], 1) << "the old scene kept its edit";
    EXPECT_EQ (tab.gate (rootRow, 0).getValue(), store.live.cells[rootRow][0]);

    pump (400);
    EXPECT_TRUE (info().startsWith ("Scene 3")) << info();
}

TEST_F (ArpTabTest, FollowSwitchesScenesWhileTheArrangerPlays)
{
    set (ids::arpArrangerEnabled, 1);
    store.markers[1] = sceneMarker (16, 4);
    store.patternChanged = true;
    tab.setFollow (true);
    EXPECT_TRUE (store.followScene.load());

    playToStep (17);
    tab.tick();
    EXPECT_EQ (store.currentSceneIndex, 4);
    tab.tick();
    EXPECT_TRUE (tab.sceneButton (4).isSelected());
    EXPECT_GE (tab.getShownPlayheadColumn(), 0);

    host.playHead.playing = false;
    host.run();
    tab.tick();
    EXPECT_EQ (tab.getShownPlayheadColumn(), -1) << "stopping removes the playhead";
}

TEST_F (ArpTabTest, WithTheArrangerOffTheShownColumnIgnoresMarkersAsTheEngineDoes)
{
    set (ids::arpRate, 3);          // "1/16": a column per step
    set (ids::arpGridLength, 15);   // 16 columns
    store.markers[1] = sceneMarker (8, 0);
    store.patternChanged = true;

    for (const auto arranger : { 0.0f, 1.0f })
    {
        set (ids::arpArrangerEnabled, arranger);
        host.playHead.timeInSamples = 0;
        playToStep (12);
        tab.tick();
        const auto step = proc.getCurrentStep();
        ASSERT_GE (step, 12);
        const auto expected = arranger > 0.5f ? (step - 8) % 16 : step % 16;
        EXPECT_EQ (tab.getShownPlayheadColumn(), expected) << "arranger " << arranger << ", step " << step;

        host.playHead.playing = false;
        host.release (60);
        host.run();
        tab.tick();
    }
}

TEST_F (ArpTabTest, MarkerParamOverridesShowWithoutWritingParameters)
{
    set (ids::arpArrangerEnabled, 1);
    set (ids::arpMode, 0);
    MarkerAction mode;
    mode.kind = ActionKind::param;
    mode.paramKind = ParamKind::mode;
    mode.paramValue = 6;
    store.markers[0].actions = { MarkerAction {}, mode };
    store.markers[0].actions[0].sceneTarget = sceneTargetSelected;
    store.patternChanged = true;

    playToStep (2);
    tab.tick();
    EXPECT_TRUE (tab.isShowingOverrides());
    EXPECT_EQ (tab.getModeCombo().getSelectedItemIndex(), 6);
    EXPECT_EQ (readInt (params, ids::arpMode), 0);

    host.playHead.playing = false;
    host.run();
    tab.tick();
    EXPECT_FALSE (tab.isShowingOverrides());
    EXPECT_EQ (tab.getModeCombo().getSelectedItemIndex(), 0);
}

TEST_F (ArpTabTest, HostRandomizePulseRunsExactlyOnceWithTheEditorOpen)
{
    set (ids::arpRandomizeScope, 6);   // "Step Grid Only": only the grid changes
    host.set (ids::arpRandomize, 1.0f);
    host.run();
    ASSERT_TRUE (proc.randomizeRequested.load());

    tab.tick();
    EXPECT_FALSE (proc.randomizeRequested.load());
    EXPECT_LT (rawParameter (params, ids::arpRandomize), 0.5f) << "the trigger returns to off";
    EXPECT_TRUE (info().startsWith ("Randomized")) << info();
    const auto afterFirst = store.live;
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ (tab.gate (stepRow, c).getValue(), juce::jlimit (0, 8, afterFirst.cells[stepRow][(size_t) c]));

    // Nobody else takes the same pulse: the processor's own timer, the main view and further
    // tab ticks leave the pattern as it is.
    host.run();
    pump (200);
    tab.tick();
    EXPECT_EQ (store.live, afterFirst);

    // A second pulse is a second randomize: an empty grid, which no randomize leaves (every
    // rhythm has steps), gets filled, and the rows show it.
    store.live.cells = GridCells {};
    editor->getMainView().showInfo ("quiet", {});
    host.set (ids::arpRandomize, 1.0f);
    host.run();
    tab.tick();
    EXPECT_FALSE (proc.randomizeRequested.load());
    EXPECT_LT (rawParameter (params, ids::arpRandomize), 0.5f) << "the trigger returns to off";
    EXPECT_TRUE (info().startsWith ("Randomized")) << info();
    EXPECT_NE (store.live.cells, GridCells {});
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ (tab.gate (stepRow, c).getValue(), juce::jlimit (0, 8, store.live.cells[stepRow][(size_t) c]));
}

namespace
{
    // Records every area the play display asks to repaint.
    struct CountingArpTab : ArpTab
    {
        using ArpTab::ArpTab;
        std::vector<juce::Rectangle<int>> areas;
        void repaintPlayArea (juce::Rectangle<int> area) override
        {
            areas.push_back (area);
            ArpTab::repaintPlayArea (area);
        }
    };
}

TEST_F (ArpTabTest, APlayheadMoveRepaintsOnlyTheChangedColumns)
{
    CountingArpTab counting (proc, *editor);
    counting.setSize (804, 616);
    const auto& l = counting.getLayout();
    const auto gridArea = (long) (16 * l.pitch) * (l.pitch * l.displayRows);

    playToStep (1);
    counting.tick();     // from stopped to playing: one column and one scene button
    counting.areas.clear();

    const auto first = counting.getShownPlayheadColumn();
    ASSERT_GE (first, 0);
    for (int guard = 0; guard < 400 && counting.getShownPlayheadColumn() == first; ++guard)
    {
        host.run (256);
        counting.tick();
    }
    ASSERT_NE (counting.getShownPlayheadColumn(), first);

    long area = 0;
    for (const auto& r : counting.areas)
    {
        area += (long) r.getWidth() * r.getHeight();
        EXPECT_LE (r.getWidth(), l.pitch + 8) << "one column at a time";
    }
    EXPECT_EQ (counting.areas.size(), 2u) << "the old column and the new one";
    EXPECT_LT (area, gridArea / 6);
}

// The tab keeps its last picture and redraws only what was marked dirty. After a playhead move,
// a cell edit and a scene switch, the kept picture must equal a fresh drawing of the tab.
TEST_F (ArpTabTest, TheKeptPictureFollowsThePlayheadCellEditsAndSceneSwitches)
{
    editor->setSize (1656, 1660);
    pump (20);
    auto* picture = tab.getCachedComponentImage();
    ASSERT_NE (picture, nullptr);

    // The tab drawn at a window scale, through its picture as its parent does, or afresh.
    auto draw = [&] (float scale, bool throughPicture)
    {
        juce::Image image (juce::Image::RGB, juce::roundToInt ((float) tab.getWidth() * scale),
                           juce::roundToInt ((float) tab.getHeight() * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        if (throughPicture)
            picture->paint (g);
        else
            tab.paintEntireComponent (g, true);
        return image;
    };

    // Pixels further apart than `tolerance` in some colour channel.
    auto differingPixels = [] (const juce::Image& a, const juce::Image& b, int tolerance)
    {
        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
        const auto apart = [tolerance] (juce::uint8 p, juce::uint8 q) { return std::abs ((int) p - (int) q) > tolerance; };
        int count = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = da.getPixelColour (x, y), q = db.getPixelColour (x, y);
                count += apart (p.getRed(), q.getRed()) || apart (p.getGreen(), q.getGreen())
                         || apart (p.getBlue(), q.getBlue()) ? 1 : 0;
            }
        return count;
    };

    // A region drawn again under a clip can round its edge pixels a level or two apart from a
    // drawing of the whole (as a window's own partial repaints do); a stale picture differs by
    // far more.
    constexpr int clipRounding = 2;
    const auto largest = 2.0f;

    const auto before = draw (largest, true);

    playToStep (2);
    pump (60);          // the play display's timer moves the playhead and repaints
    const auto playing = draw (largest, true);
    EXPECT_GT (differingPixels (before, playing, clipRounding), 0) << "the playhead shows";
    EXPECT_EQ (differingPixels (playing, draw (largest, false), clipRounding), 0) << "after the playhead moved";

    tab.gate (4, 3).triggerClick();
    pump (30);
    tab.sceneButton (5).triggerClick();
    pump (30);
    EXPECT_EQ (differingPixels (draw (largest, true), draw (largest, false), clipRounding), 0)
        << "after a cell edit and a scene switch";

    // The opening window's scale is fractional: a copied picture would be resampled (soft
    // text), so the tab draws itself there, and the two drawings are the same.
    editor->setSize (786, 788);
    pump (20);
    const auto opening = 786.0f / 828.0f;
    EXPECT_EQ (differingPixels (draw (opening, true), draw (opening, false), 0), 0) << "at the opening window's scale";
}

// The cells keep pictures of their corners and fills between paints. After a theme switch, a
// fresh drawing of the tab must show the new theme's unlit-cell colour in a corner and in the
// middle of a cell, and the old one again after switching back.
TEST_F (ArpTabTest, AThemeSwitchRecoloursTheCellsKeptCornersAndFills)
{
    editor->setSize (1656, 1660);
    pump (20);
    const auto scale = 2.0f;

    auto cellColours = [&]
    {
        juce::Image image (juce::Image::RGB, juce::roundToInt ((float) tab.getWidth() * scale),
                           juce::roundToInt ((float) tab.getHeight() * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        tab.paintEntireComponent (g, true);

        // An unlit cell: in its top-left corner's square, inside the arc and clear of the
        // outline, and in its middle.
        const GateButton* cell = nullptr;
        for (int column = 0; column < 16 && cell == nullptr; ++column)
            for (int row = 0; row < 6 && cell == nullptr; ++row)
                if (auto& c = tab.gate (row, column); c.isVisible() && c.getValue() == 0 && c.isActive())
                    cell = &c;
        if (cell == nullptr)
        {
            ADD_FAILURE() << "no unlit cell";
            return std::pair<juce::Colour, juce::Colour> {};
        }
        const auto area = cellpaint::cellArea (cell->getBounds());
        const auto pixel = [&] (juce::Point<float> p) { return image.getPixelAt ((int) (p.x * scale), (int) (p.y * scale)); };
        return std::pair { pixel (area.getTopLeft() + juce::Point<float> (2.0f, 2.0f)), pixel (area.getCentre()) };
    };

    for (const auto* theme : { &lightTheme, &darkTheme })
    {
        set (ids::theme, theme == &lightTheme ? 0.0f : 1.0f);
        pump (30);
        ASSERT_EQ (currentTheme, theme);
        const auto [corner, middle] = cellColours();
        EXPECT_EQ (corner, theme->fieldFill) << (theme == &lightTheme ? "light" : "dark");
        EXPECT_EQ (middle, theme->fieldFill) << (theme == &lightTheme ? "light" : "dark");
    }
}
