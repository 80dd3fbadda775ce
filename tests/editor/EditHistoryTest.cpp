#include "EditorFixture.h"

#include "editor/arp/ArpGridEdits.h"
#include "editor/arp/PatternClipboard.h"
#include "editor/arranger/MarkerActionEdits.h"
#include "editor/arranger/MarkerEdits.h"
#include "generation/ArrangementOperations.h"
#include "generation/SceneOperations.h"

#include <functional>

using namespace zintolo;
using namespace zintolo::testing;

namespace
{
    using Operation = std::function<void (ZintoloAudioProcessor&)>;

    struct EditCase
    {
        const char* name;
        Operation prepare;   // sets up what the edit acts on; not part of the step
        Operation edit;
    };

    auto& paramsOf (ZintoloAudioProcessor& p) { return p.getValueTreeState(); }
    auto& storeOf (ZintoloAudioProcessor& p)  { return p.getSceneStore(); }

    void set (ZintoloAudioProcessor& p, const char* id, float value) { setParameter (paramsOf (p), id, value); }

    void busyPattern (ZintoloAudioProcessor& p)
    {
        auto& live = storeOf (p).live;
        live.cells[degreeRow0] = { 1, 0, 3, 0, 5, 0, 2, 0, 1, 0, 4, 0, 6, 0, 7, 8 };
        live.cells[chordRow][1] = 1;
        live.cells[rootRow][3] = 1;
        live.lane = { 5, -1, 40, -1, 90, -1, 127, -1, 0, -1, 60, -1, 20, -1, 10, 100 };
    }

    void noPreparation (ZintoloAudioProcessor&) {}

    markeredits::Target markerTarget (ZintoloAudioProcessor& p, int slot)
    {
        return { storeOf (p), arrangementBars (paramsOf (p)), slot, 0, 7 };
    }

    void addTwoMarkers (ZintoloAudioProcessor& p)
    {
        InfoMessage message;
        markeredits::addMarkerFromEditor (storeOf (p), arrangementBars (paramsOf (p)), message);
        markeredits::addMarkerFromEditor (storeOf (p), arrangementBars (paramsOf (p)), message);
    }

    // Every kind of edit the window makes, through the operations its controls call.
    const std::vector<EditCase>& editCases()
    {
        static const std::vector<EditCase> cases {
            { "rate through its control", noPreparation, [] (auto& p) { set (p, ids::arpRate, 6.0f); } },
            { "gate knob", noPreparation, [] (auto& p) { set (p, ids::arpGate, 0.8f); } },
            { "free rate", noPreparation, [] (auto& p) { set (p, ids::arpFreeHz, 7.3f); } },
            { "midi channel and latch", noPreparation, [] (auto& p) { set (p, ids::midiChannel, 5.0f); set (p, ids::latch, 1.0f); } },
            { "grid cell", noPreparation, [] (auto& p) { arpgrid::clickCell (storeOf (p).live, degreeRow0, 4, 7, false); } },
            { "lane value", noPreparation, [] (auto& p) { storeOf (p).live.lane[9] = 77; } },
            { "grid length", noPreparation, [] (auto& p) { set (p, ids::arpGridLength, 6.0f); } },
            { "shift", busyPattern, [] (auto& p) { arpgrid::shiftPattern (storeOf (p).live, +1); } },
            { "reverse", busyPattern, [] (auto& p) { arpgrid::reversePattern (storeOf (p).live, 15); } },
            { "clear", busyPattern, [] (auto& p) { arpgrid::clearPattern (storeOf (p).live); } },
            { "paste", noPreparation, [] (auto& p)
                {
                    const auto empty = copyPattern (paramsOf (p), storeOf (p));
                    busyPattern (p);
                    set (p, ids::arpMode, 3.0f);
                    auto copied = copyPattern (paramsOf (p), storeOf (p));
                    pastePattern (empty, paramsOf (p), storeOf (p));
                    pastePattern (copied, paramsOf (p), storeOf (p));
                } },
            { "scene edit in another slot", noPreparation, [] (auto& p) { makeSceneVariation (storeOf (p), 0, 5); } },
            { "scene switch", busyPattern, [] (auto& p) { storeOf (p).selectScene (3); } },
            { "scene randomize", noPreparation, [] (auto& p) { randomizeScene (paramsOf (p), storeOf (p)); } },
            { "scene mutate", busyPattern, [] (auto& p) { mutateScene (paramsOf (p), storeOf (p)); } },
            { "arrangement randomize", noPreparation, [] (auto& p) { randomizeArrangement (paramsOf (p), storeOf (p), ArrangeMode::everything); } },
            { "arrangement mutate", [] (auto& p) { randomizeArrangement (paramsOf (p), storeOf (p), ArrangeMode::everything); },
                [] (auto& p) { mutateArrangement (paramsOf (p), storeOf (p), ArrangeMode::everything); } },
            { "marker add", noPreparation, [] (auto& p) { addTwoMarkers (p); } },
            { "marker move", addTwoMarkers, [] (auto& p) { markeredits::setPosition (markerTarget (p, 1), 37.0); } },
            { "marker remove", addTwoMarkers, [] (auto& p) { bool changed = false; markeredits::removeMarker (markerTarget (p, 2), changed); } },
            { "marker scene target", addTwoMarkers, [] (auto& p) { markeredits::setSceneTarget (markerTarget (p, 1), 9); } },
            { "marker action added", addTwoMarkers, [] (auto& p) { bool changed = false; markeredits::addEntry (markerTarget (p, 1), changed); } },
            { "preset load", noPreparation, [] (auto& p) { p.getPresetLibrary().loadPresetById ("bed9ef73"); } },
            { "expanded off compacts", [] (auto& p) { set (p, ids::arpComplex, 1.0f); busyPattern (p); storeOf (p).live.cells[degreeRow2][0] = 3; },
                [] (auto& p) { set (p, ids::arpComplex, 0.0f); arpgrid::compactPattern (storeOf (p).live); } },
        };
        return cases;
    }

    void expectSameState (const EditableState& actual, const EditableState& expected, const std::string& what)
    {
        EXPECT_EQ (actual.parameters, expected.parameters) << what << ": parameters";
        for (size_t i = 0; i < expected.scenes.size(); ++i)
            EXPECT_EQ (actual.scenes[i], expected.scenes[i]) << what << ": scene slot " << i;
        EXPECT_EQ (actual.currentScene, expected.currentScene) << what << ": current scene";
        EXPECT_EQ (actual.live, expected.live) << what << ": live pattern";
        for (size_t i = 0; i < expected.markers.size(); ++i)
            EXPECT_EQ (actual.markers[i], expected.markers[i]) << what << ": marker slot " << i;
    }

    class EditHistoryTest : public EditorTest
    {
    protected:
        void SetUp() override { open (false); editor.reset(); }

        EditHistory& history() { return processor->getEditHistory(); }
        EditableState now() { return history().capture(); }

        std::vector<EditableState> randomizeArrangements (int count)
        {
            std::vector<EditableState> afterEach;
            for (int i = 0; i < count; ++i)
            {
                history().recordEdit ("Randomize", [this] { randomizeArrangement (paramsOf (*processor), storeOf (*processor), ArrangeMode::everything); });
                afterEach.push_back (now());
            }
            return afterEach;
        }
    };
}

TEST_F (EditHistoryTest, EveryKindOfEditUndoesAndRedoesExactly)
{
    for (const auto& c : editCases())
    {
        SCOPED_TRACE (c.name);
        open (false);
        editor.reset();

        c.prepare (*processor);
        history().clear();
        const auto before = now();

        history().recordEdit (c.name, [&] { c.edit (*processor); });
        const auto after = now();
        ASSERT_NE (after, before) << "the edit changed nothing";
        ASSERT_EQ (history().numUndoSteps(), 1);
        EXPECT_EQ (history().nextUndoName(), c.name);

        EXPECT_EQ (history().undo(), c.name);
        expectSameState (now(), before, "after undo");
        EXPECT_TRUE (storeOf (*processor).patternChanged.load()) << "undo must reach the audio thread's publication";

        EXPECT_EQ (history().redo(), c.name);
        expectSameState (now(), after, "after redo");

        // Twice round: the step's states are not used up by applying them.
        history().undo();
        history().redo();
        expectSameState (now(), after, "after a second undo and redo");
    }
}

TEST_F (EditHistoryTest, ABracketedGestureIsOneStepAndANewEditClearsRedo)
{
    // A knob drag: the control brackets its value changes with a parameter gesture.
    auto* gate = paramsOf (*processor).getParameter (ids::arpGate);
    const auto start = gate->getValue();
    gate->beginChangeGesture();
    for (float v : { 0.55f, 0.6f, 0.7f, 0.8f, 0.9f })
        gate->setValueNotifyingHost (v);
    gate->endChangeGesture();
    history().commitPending();

    ASSERT_EQ (history().numUndoSteps(), 1);
    EXPECT_EQ (history().nextUndoName(), gate->getName (64));
    EXPECT_EQ (history().undo(), gate->getName (64));
    EXPECT_FLOAT_EQ (gate->getValue(), start);

    // Undo, then a fresh edit: the undone drag cannot come back.
    ASSERT_TRUE (history().canRedo());
    history().recordEdit ("Clear", [this] { busyPattern (*processor); });
    EXPECT_FALSE (history().canRedo());
    EXPECT_EQ (history().redo(), juce::String());
    EXPECT_EQ (history().numUndoSteps(), 1);
}

TEST_F (EditHistoryTest, ChangesOutsideAnEditAreNotRecordedAndSurviveAnUndo)
{
    auto& params = paramsOf (*processor);

    // Host automation: a value set with no gesture, between edits.
    setParameter (params, ids::arpSwing, 0.35f);
    history().tick (juce::Time::getMillisecondCounter());
    EXPECT_FALSE (history().canUndo());

    history().recordEdit ("Mode", [&] { setParameter (params, ids::arpMode, 4.0f); });
    setParameter (params, ids::arpOctaves, 3.0f);   // automation after the edit
    history().tick (juce::Time::getMillisecondCounter());

    history().undo();
    EXPECT_EQ (readInt (params, ids::arpMode), 0);
    EXPECT_EQ (readInt (params, ids::arpOctaves), 3) << "undo wrote back a parameter the edit never touched";
    EXPECT_NEAR (readFloat (params, ids::arpSwing), 0.35f, 1.0e-6f);
}

TEST_F (EditHistoryTest, AnEditSettlesBeforeItIsRecordedAndQuickEditsStaySeparate)
{
    auto& live = storeOf (*processor).live;
    const auto t0 = juce::Time::getMillisecondCounter();

    // A press that changed a cell, and a consequence that lands after the release.
    history().tick (t0);
    live.cells[degreeRow0][0] = 1;
    history().beginEdit();
    history().endEdit();
    live.lane[0] = 64;
    history().tick (t0 + 1);
    EXPECT_FALSE (history().canUndo()) << "recorded before it settled";
    history().tick (juce::Time::getMillisecondCounter() + EditHistory::settleMs);
    ASSERT_EQ (history().numUndoSteps(), 1);

    // A second press while nothing settles: its own step.
    live.cells[degreeRow0][1] = 2;
    history().beginEdit();
    history().endEdit();
    history().commitPending();
    ASSERT_EQ (history().numUndoSteps(), 2);

    history().undo();
    EXPECT_EQ (live.cells[degreeRow0][1], 0);
    EXPECT_EQ (live.cells[degreeRow0][0], 1);
    history().undo();
    EXPECT_EQ (live.cells[degreeRow0][0], 0);
    EXPECT_EQ (live.lane[0], -1);
}

TEST_F (EditHistoryTest, MemoryStaysWithinTheBoundDroppingTheOldestFirst)
{
    constexpr int edits = 1000;
    const auto afterEach = randomizeArrangements (edits);

    EXPECT_LE (history().memoryUsed(), history().memoryBound());
    const auto kept = history().numUndoSteps();
    EXPECT_GE (kept, 100);
    EXPECT_LT (kept, edits) << "the bound never dropped a step";

    // What is left are the newest steps, in order.
    for (int i = 1; i <= kept; ++i)
    {
        history().undo();
        EXPECT_EQ (now(), afterEach[(size_t) (edits - 1 - i)]) << "undo " << i;
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_FALSE (history().canUndo());
}

TEST_F (EditHistoryTest, AHostStateLoadStartsANewHistory)
{
    juce::MemoryBlock blob;
    processor->getStateInformation (blob);
    randomizeArrangements (3);
    history().undo();
    ASSERT_TRUE (history().canUndo() && history().canRedo());

    processor->setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FALSE (history().canUndo());
    EXPECT_FALSE (history().canRedo());
}

TEST_F (EditHistoryTest, TheHistorySurvivesClosingAndReopeningTheWindow)
{
    editor.reset (dynamic_cast<ZintoloAudioProcessorEditor*> (processor->createEditor()));
    busyPattern (*processor);
    history().recordEdit ("Clear", [this] { arpgrid::clearPattern (storeOf (*processor).live); });
    editor.reset();

    editor.reset (dynamic_cast<ZintoloAudioProcessorEditor*> (processor->createEditor()));
    endQuietWindow();
    ASSERT_TRUE (view().getUndoButton().isEnabled());
    view().getUndoButton().triggerClick();
    pumpUntil ([this] { return view().getInfoText().startsWith ("Undo: Clear"); });
    EXPECT_EQ (view().getInfoText(), "Undo: Clear");
    EXPECT_EQ (storeOf (*processor).live.cells[degreeRow0][0], 1);
    EXPECT_TRUE (view().getRedoButton().isEnabled() || history().canRedo());

    view().getRedoButton().triggerClick();
    pumpUntil ([this] { return view().getInfoText().startsWith ("Redo: Clear"); });
    EXPECT_EQ (view().getInfoText(), "Redo: Clear");
    EXPECT_EQ (storeOf (*processor).live, (LivePattern { GridCells {}, defaultLaneCells() }));
}
