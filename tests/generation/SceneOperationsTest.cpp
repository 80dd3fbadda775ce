#include "GenerationFixture.h"

#include "generation/SceneOperations.h"

using namespace zintolo;
using zintolo::testing::GenerationTest;

namespace
{
    enum Scope { everything = 0, stepGrid = 1, inputAndArp = 2, modulationOnly = 9, rootAndScaleOnly = 11 };

    LaneCells rampLane()
    {
        LaneCells lane {};
        for (int i = 0; i < numGridColumns; ++i)
            lane[(size_t) i] = i * 8;
        return lane;
    }
}

class SceneRandomize : public GenerationTest
{
protected:
    // A scene far from what spice 0 makes, so that every spice-0 fact is a real change.
    void setUpBusyScene()
    {
        set (ids::arpRate, 9);
        set (ids::arpSwing, 0.4f);
        set (ids::arpCcLaneNumber, 74);
        store.live.lane = rampLane();
        store.live.cells = GridCells {};
        store.live.cells[chordRow].fill (1);
    }
};

TEST_F (SceneRandomize, SpiceZeroOnEverythingGivesThePlainScene)
{
    for (juce::int64 s = 0; s < 25; ++s)
    {
        seed (s);
        setUpBusyScene();
        set (ids::arpSpice, 0.0f);
        set (ids::arpRandomizeScope, everything);
        const auto rootBefore = readI (ids::root);
        const auto scaleBefore = readI (ids::scale);

        const auto message = randomizeScene (params, store);

        EXPECT_EQ (message, (InfoMessage { "Randomized", "action.randomize" }));
        EXPECT_EQ (readI (ids::arpRate), 3);                          // "1/16"
        EXPECT_EQ (store.live.cells, defaultGridCells());             // style 0: all Steps
        EXPECT_EQ (store.live.lane, defaultLaneCells());
        EXPECT_EQ (readI (ids::arpCcLaneNumber), -2);
        EXPECT_EQ (readF (ids::arpSwing), 0.0f);
        EXPECT_EQ (readI (ids::root), rootBefore);
        EXPECT_EQ (readI (ids::scale), scaleBefore);
        EXPECT_TRUE (store.patternChanged.load());
    }
}

TEST_F (SceneRandomize, StepGridLeavesParametersLaneAndControllerAlone)
{
    set (ids::arpSpice, 0.9f);
    set (ids::arpRandomizeScope, stepGrid);
    set (ids::arpCcLaneNumber, 74);
    store.live.lane = rampLane();

    int gridChanges = 0;
    for (juce::int64 s = 0; s < 40; ++s)
    {
        seed (100 + s);
        const auto before = snapshot();
        const auto gridBefore = store.live.cells;

        randomizeScene (params, store);

        EXPECT_TRUE (changedIds (before, snapshot()).empty());
        EXPECT_EQ (store.live.lane, rampLane());
        gridChanges += store.live.cells != gridBefore ? 1 : 0;
    }
    EXPECT_GT (gridChanges, 30);
}

TEST_F (SceneRandomize, RootAndScaleOnlyChangesExactlyOneOfThem)
{
    set (ids::arpSpice, 0.3f);
    set (ids::arpRandomizeScope, rootAndScaleOnly);
    store.live.lane = rampLane();

    int rootChanges = 0, scaleChanges = 0;
    for (juce::int64 s = 0; s < 200; ++s)
    {
        seed (200 + s);
        if (s % 10 == 0)
            set (ids::root, 0);     // from "Off" too

        const auto before = snapshot();
        const auto patternBefore = store.live;

        randomizeScene (params, store);

        const auto changed = changedIds (before, snapshot());
        ASSERT_EQ (changed.size(), 1u);
        ASSERT_TRUE (changed[0] == ids::root || changed[0] == ids::scale) << changed[0];
        EXPECT_EQ (store.live, patternBefore);
        if (changed[0] == ids::root)
        {
            EXPECT_NE (readI (ids::root), 0);
        }

        rootChanges += changed[0] == ids::root ? 1 : 0;
        scaleChanges += changed[0] == ids::scale ? 1 : 0;
    }
    EXPECT_GT (rootChanges, 60);
    EXPECT_GT (scaleChanges, 60);
}

TEST_F (SceneRandomize, NeverLeavesChordOffTogetherWithBassNone)
{
    set (ids::arpRandomizeScope, everything);
    int chordOff = 0;
    for (int i = 0; i < 3000; ++i)
    {
        seed (300 + i);
        set (ids::arpSpice, (float) (i % 11) / 10.0f);
        randomizeScene (params, store);
        ASSERT_FALSE (readI (ids::arpChordType) == 0 && readI (ids::arpAddBass) == 0);
        chordOff += readI (ids::arpChordType) == 0 ? 1 : 0;
    }
    EXPECT_GT (chordOff, 5);
}

TEST_F (SceneRandomize, ChordRowFollowsTheChordTypeInItsCommonBand)
{
    // Below 0.55 the row is Triad for chord types up to Power and Match Chord Type above;
    // 3 (Triad) also owns the band 0.67..0.79, so only Match is a clean signal.
    set (ids::arpSpice, 0.4f);
    set (ids::arpRandomizeScope, inputAndArp);
    int matchWithSimpleChord = 0;
    int matchWithRichChord = 0;
    for (int i = 0; i < 2000; ++i)
    {
        seed (400 + i);
        randomizeScene (params, store);
        if (readI (ids::arpChordRowType) == 0)
            (readI (ids::arpChordType) <= 3 ? matchWithSimpleChord : matchWithRichChord)++;
    }
    EXPECT_EQ (matchWithSimpleChord, 0);
    EXPECT_GT (matchWithRichChord, 850);
}

class SceneMutate : public GenerationTest {};

TEST_F (SceneMutate, EverythingNeverMovesRootOrScale)
{
    set (ids::arpRandomizeScope, everything);
    set (ids::root, 3);
    set (ids::scale, 5);
    store.live.lane = rampLane();

    for (int i = 0; i < 1500; ++i)
    {
        seed (500 + i);
        set (ids::arpSpice, (float) (i % 11) / 10.0f);
        EXPECT_EQ (mutateScene (params, store), (InfoMessage { "Mutated", "action.mutate" }));
        ASSERT_EQ (readI (ids::root), 3);
        ASSERT_EQ (readI (ids::scale), 5);
    }
}

TEST_F (SceneMutate, ModulationOnlyStillActsAtSpiceZeroAndFillsAnEmptyStep)
{
    set (ids::arpRandomizeScope, modulationOnly);
    set (ids::arpSpice, 0.0f);
    set (ids::arpGridLength, 0);     // one playing column, so step 0 is the one chosen

    for (juce::int64 s = 0; s < 50; ++s)
    {
        seed (600 + s);
        store.live.lane = defaultLaneCells();
        const auto before = snapshot();

        mutateScene (params, store);

        EXPECT_GE (store.live.lane[0], 0);
        EXPECT_LE (store.live.lane[0], 127);
        for (int i = 1; i < numGridColumns; ++i)
            EXPECT_EQ (store.live.lane[(size_t) i], -1);
        EXPECT_TRUE (changedIds (before, snapshot()).empty());
    }
}

TEST_F (SceneMutate, IndexStepsTurnRoundAtTheEnds)
{
    struct Case { const char* id; float from; int expected; };
    for (auto c : { Case { ids::arpOctave, 2.0f, 1 }, Case { ids::arpOctave, -2.0f, -1 },
                    Case { ids::arpMode, 0.0f, 1 }, Case { ids::arpMode, 15.0f, 14 },
                    Case { ids::arpOctaves, 6.0f, 5 } })
    {
        for (juce::int64 s = 0; s < 20; ++s)
        {
            seed (700 + s);
            set (c.id, c.from);
            stepIndexParameter (params, c.id);
            EXPECT_EQ (readI (c.id), c.expected) << c.id << " from " << c.from;
        }
    }
}

TEST_F (SceneMutate, FloatStepsAlwaysMoveTheValue)
{
    for (juce::int64 s = 0; s < 20; ++s)
    {
        seed (800 + s);
        set (ids::arpSwing, 0.0f);
        stepFloatParameter (params, ids::arpSwing, 0.06f);
        EXPECT_NEAR (readF (ids::arpSwing), 0.06f, 1.0e-4f);

        set (ids::arpGate, 1.0f);
        stepFloatParameter (params, ids::arpGate, 0.2f);
        EXPECT_NEAR (readF (ids::arpGate), 0.8f, 1.0e-4f);
    }
}

class TriggerRequests : public GenerationTest {};

TEST_F (TriggerRequests, EachPendingRequestRunsOnceAndResetsItsTrigger)
{
    std::atomic<bool> randomizeRequested { true }, mutateRequested { true };
    set (ids::arpRandomize, 1.0f);
    set (ids::arpMutate, 1.0f);
    set (ids::arpRandomizeScope, stepGrid);
    set (ids::arpSpice, 0.0f);
    store.live.cells = GridCells {};
    seed (900);

    const auto messages = consumeTriggerRequests (randomizeRequested, mutateRequested, params, store);

    ASSERT_EQ (messages.size(), 2u);
    EXPECT_EQ (messages[0].text, "Randomized");
    EXPECT_EQ (messages[1].text, "Mutated");
    EXPECT_FALSE (randomizeRequested.load());
    EXPECT_FALSE (mutateRequested.load());
    EXPECT_FALSE (readBool (params, ids::arpRandomize));
    EXPECT_FALSE (readBool (params, ids::arpMutate));
    EXPECT_NE (store.live.cells, GridCells {});

    const auto pattern = store.live;
    EXPECT_TRUE (consumeTriggerRequests (randomizeRequested, mutateRequested, params, store).empty());
    EXPECT_EQ (store.live, pattern);
}

TEST_F (TriggerRequests, OnlyTheRaisedFlagRuns)
{
    std::atomic<bool> randomizeRequested { false }, mutateRequested { true };
    seed (901);
    const auto messages = consumeTriggerRequests (randomizeRequested, mutateRequested, params, store);
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0], (InfoMessage { "Mutated", "action.mutate" }));
}
