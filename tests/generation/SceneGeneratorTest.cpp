#include <gtest/gtest.h>

#include "SeededRandom.h"

#include "generation/GenerationMath.h"
#include "generation/SceneGenerator.h"

#include <map>
#include <set>

using namespace zintolo;
using scenegen::ColumnKind;

namespace
{
    void seed (juce::int64 value) { zintolo::testing::seedSystemRandom (value); }

    GridCells gridWithColumn (ColumnKind kind)
    {
        GridCells g {};
        switch (kind)
        {
            case ColumnKind::step:   g[stepRow][0] = 1; break;
            case ColumnKind::root:   g[rootRow][0] = 1; break;
            case ColumnKind::chord:  g[chordRow][0] = 1; break;
            case ColumnKind::degree: g[degreeRow2][0] = 3; break;
            case ColumnKind::clear:
            case ColumnKind::empty:  break;
        }
        return g;
    }
}

// The tests below rely on seeds to make their runs repeatable; JUCE's setSeed leaves the
// system generator alone, so this checks that the seeding the tests use really takes hold.
TEST (SeededGeneration, ASeedRepeatsARun)
{
    seed (77);
    const auto first = generateLane();
    const auto firstCodes = generateGridCodes (0.8f, 7);
    seed (77);
    EXPECT_EQ (generateLane(), first);
    EXPECT_EQ (generateGridCodes (0.8f, 7), firstCodes);
}

// ---- spice helpers ------------------------------------------------------------------------

TEST (SpiceMath, RepeatChanceRisesToEightyFivePercent)
{
    struct Case { float spice; float expected; };
    for (auto c : { Case { -0.5f, 0.0f }, Case { 0.0f, 0.0f }, Case { 0.1f, 0.25f }, Case { 0.2f, 0.5f },
                    Case { 0.6f, 0.675f }, Case { 1.0f, 0.85f }, Case { 3.0f, 0.85f } })
        EXPECT_NEAR (spiceRepeatChance (c.spice), c.expected, 1.0e-6f) << "spice " << c.spice;
}

TEST (SpiceMath, DangerRampIsClosedBelowTenPercentAndFullFromTwenty)
{
    EXPECT_EQ (spiceCurves (0.1f).r, 0.0f);
    EXPECT_NEAR (spiceCurves (0.125f).r, 0.5f, 1.0e-5f);
    EXPECT_EQ (spiceCurves (0.2f).r, 1.0f);
}

TEST (SpiceMath, BlendedTablesHitTheirAnchorsAndRoundHalfAway)
{
    EXPECT_EQ (modeWeights (0.0f), scenegen::modeWeightsSafe);
    EXPECT_EQ (modeWeights (0.5f), scenegen::modeWeightsBalanced);
    EXPECT_EQ (modeWeights (1.0f), scenegen::modeWeightsWild);
    // Halfway between 20 and 7 is 13.5, which rounds up.
    EXPECT_EQ (modeWeights (0.25f)[0], 14);

    EXPECT_EQ (rateWeights (0.3f), scenegen::rateWeightsLow);
    EXPECT_EQ (rateWeights (0.75f)[3], 98);     // 100 * 0.5 + 95 * 0.5 = 97.5
    EXPECT_EQ (chordTypeWeights (0.75f)[4], 55);
}

// ---- picks --------------------------------------------------------------------------------

TEST (Picks, RootWeightsFromCFavourNearKeys)
{
    const auto w = rootWeights (1);    // C
    EXPECT_EQ (w[0], 0);                // never "Off"
    EXPECT_EQ (w[1], 0);                // never the current root
    EXPECT_EQ (w[3], 100);              // D
    EXPECT_EQ (w[5], 10);               // E
    EXPECT_EQ (w[6], 300);              // F
    EXPECT_EQ (w[8], 300);              // G
    EXPECT_EQ (w[10], 150);             // A
    EXPECT_EQ (w[12], 6);               // B

    const auto fromOff = rootWeights (0);
    EXPECT_EQ (fromOff[0], 0);
    EXPECT_EQ (fromOff[1], 10);
    EXPECT_EQ (fromOff[2], 2);
}

TEST (Picks, RootAndScaleNeverReturnTheirExcludedValues)
{
    seed (11);
    for (int current = 0; current <= 12; ++current)
    {
        for (int i = 0; i < 400; ++i)
        {
            const auto root = pickRoot (current);
            ASSERT_GE (root, 1) << "from " << current;
            ASSERT_LE (root, 12);
            ASSERT_NE (root, current);
        }
    }

    for (int current = 0; current < 14; ++current)
    {
        for (int i = 0; i < 400; ++i)
        {
            const auto scale = pickScale (current);
            ASSERT_GE (scale, 0);
            ASSERT_LT (scale, 14);
            ASSERT_NE (scale, current);
        }
    }
}

TEST (Picks, RootFollowsItsWeights)
{
    // From C the weights add up to 936; F and G weigh 300 each, E 10.
    seed (12);
    std::map<int, int> counts;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i)
        ++counts[pickRoot (1)];

    EXPECT_NEAR (counts[6] / (double) draws, 300.0 / 936.0, 0.02);
    EXPECT_NEAR (counts[8] / (double) draws, 300.0 / 936.0, 0.02);
    EXPECT_LT (counts[5], counts[3] / 4);  // E (10) far below D (100)
}

TEST (Picks, DegreesStayInRangeAndAvoidFourthAndSeventhAtLowSpice)
{
    seed (13);
    std::set<int> lowSpice, highSpice, fiveTones;
    for (int i = 0; i < 5000; ++i)
    {
        lowSpice.insert (pickDegree (0.1f, 7));
        highSpice.insert (pickDegree (0.3f, 7));
        fiveTones.insert (pickDegree (1.0f, 5));
        ASSERT_EQ (pickDegree (0.5f, 0), 1);
    }

    EXPECT_EQ (lowSpice, (std::set<int> { 1, 2, 3, 5, 6 }));
    EXPECT_EQ (highSpice, (std::set<int> { 1, 2, 3, 4, 5, 6, 7 }));
    EXPECT_EQ (fiveTones, (std::set<int> { 1, 2, 3, 4, 5 }));
}

// ---- grid, lane, scene ---------------------------------------------------------------------

TEST (SceneGrid, SpiceZeroGivesPlainStepsOnEveryColumn)
{
    for (juce::int64 s = 0; s < 20; ++s)
    {
        seed (s);
        GridCells cells {};
        cells[0].fill (5);
        cells[rootRow].fill (1);
        writeGridCodes (cells, generateGridCodes (0.0f, 7));
        EXPECT_EQ (cells, defaultGridCells());
    }
}

// Below 10 % spice no style change can follow and the later grid steps only re-label columns
// that are on, so the on/off pattern is the drawn rhythm itself. Replaying the draws shows
// that the random style (5) draws a threshold and then a value for every single step.
TEST (SceneGrid, RandomRhythmDrawsAThresholdForEveryStep)
{
    juce::Random seeds (31);      // small consecutive seeds start the generator alike
    int randomStyleRuns = 0;
    for (int run = 0; run < 300; ++run)
    {
        const auto s = seeds.nextInt64();
        seed (s);
        auto reference = zintolo::testing::copyOfSystemRandom();
        if (scenegen::freshRhythmStyles[(size_t) reference.nextInt (7)] != 5)
            continue;

        std::array<bool, numGridColumns> expected {};
        for (auto& on : expected)
        {
            const auto threshold = 0.4f + 0.4f * reference.nextFloat();
            on = reference.nextFloat() < threshold;
        }

        const auto codes = generateGridCodes (0.05f, 7);
        for (int i = 0; i < numGridColumns; ++i)
            ASSERT_EQ (codes[(size_t) i] != scenegen::codeOff, expected[(size_t) i]) << "seed " << s << " step " << i;
        ++randomStyleRuns;
    }
    EXPECT_GT (randomStyleRuns, 20);
}

TEST (SceneGrid, GeneratedColumnsHoldOneKindAndValidDegrees)
{
    seed (14);
    bool sawDegree = false, sawChord = false, sawRoot = false;
    for (int i = 0; i < 500; ++i)
    {
        const auto spice = (float) (i % 11) / 10.0f;
        const auto degreeCount = 5 + (i % 3);
        GridCells cells {};
        writeGridCodes (cells, generateGridCodes (spice, degreeCount));

        for (int col = 0; col < numGridColumns; ++col)
        {
            ASSERT_EQ (cells[0][(size_t) col], 0);
            ASSERT_EQ (cells[1][(size_t) col], 0);

            int nonZero = 0;
            for (const auto& row : cells)
                nonZero += row[(size_t) col] != 0 ? 1 : 0;
            ASSERT_LE (nonZero, 1);

            const auto degree = cells[degreeRow2][(size_t) col];
            ASSERT_GE (degree, 0);
            ASSERT_LE (degree, degreeCount);
            sawDegree = sawDegree || degree > 0;
            sawChord = sawChord || cells[chordRow][(size_t) col] == 1;
            sawRoot = sawRoot || cells[rootRow][(size_t) col] == 1;
        }
    }
    EXPECT_TRUE (sawDegree && sawChord && sawRoot);
}

TEST (SceneGrid, LanesStayInMidiRange)
{
    seed (15);
    for (int i = 0; i < 2000; ++i)
        for (auto v : generateLane())
            ASSERT_TRUE (v >= 0 && v <= 127) << v;
}

TEST (SceneGenerate, NeverLeavesChordOffWithoutBass)
{
    seed (16);
    int chordOff = 0;
    for (int i = 0; i < 20000; ++i)
    {
        SceneRecord scene;
        generateScene (scene, (float) (i % 5) / 4.0f, -2, { false, true, false }, 7);
        ASSERT_FALSE (scene.chordType == 0 && scene.bass == 0);
        chordOff += scene.chordType == 0 ? 1 : 0;
    }
    EXPECT_GT (chordOff, 20);   // "Off" was drawn often enough for the rule to matter
}

TEST (SceneGenerate, TouchesOnlyTheFlaggedParts)
{
    seed (17);
    SceneRecord original;
    original.lane.fill (64);

    for (int i = 0; i < 200; ++i)
    {
        auto scene = original;
        generateScene (scene, 0.9f, -2, { true, false, false }, 7);
        EXPECT_EQ (scene.mode, original.mode);
        EXPECT_EQ (scene.chordType, original.chordType);
        EXPECT_EQ (scene.gate, original.gate);
        EXPECT_EQ (scene.lane, original.lane);

        scene = original;
        generateScene (scene, 0.9f, 74, { false, false, true }, 7);
        EXPECT_EQ (scene.cells, original.cells);
        EXPECT_EQ (scene.bass, original.bass);
        EXPECT_NE (scene.lane, original.lane);
        EXPECT_GE (scene.gate, 0.2f);
        EXPECT_LE (scene.gate, 1.0f);
        EXPECT_NE (scene.rate, 14);
    }
}

// ---- mutation -----------------------------------------------------------------------------

TEST (MutateColumn, NeverPicksTheColumnsCurrentKind)
{
    seed (18);
    for (auto kind : { ColumnKind::step, ColumnKind::root, ColumnKind::chord, ColumnKind::degree })
    {
        for (auto spice : { 0.0f, 0.15f, 0.5f, 1.0f })
        {
            for (int i = 0; i < 300; ++i)
            {
                auto cells = gridWithColumn (kind);
                mutateColumn (cells, spice, 1, 7);
                ASSERT_NE (columnKind (cells, 0), kind) << "spice " << spice;
            }
        }
    }
}

TEST (MutateColumn, StaysInsideThePlayingColumns)
{
    seed (19);
    for (int i = 0; i < 300; ++i)
    {
        auto cells = defaultGridCells();
        mutateColumn (cells, 0.7f, 4, 7);
        for (int col = 4; col < numGridColumns; ++col)
            ASSERT_EQ (columnKind (cells, col), ColumnKind::step);
    }
}

TEST (MutateColumn, FollowsItsWeightsAtSpiceZero)
{
    // On a Step column at spice 0: clear 100, Root 200, Chord and Degree 0.
    seed (20);
    std::map<ColumnKind, int> counts;
    const int draws = 6000;
    for (int i = 0; i < draws; ++i)
    {
        auto cells = gridWithColumn (ColumnKind::step);
        mutateColumn (cells, 0.0f, 1, 7);
        ++counts[columnKind (cells, 0)];
    }

    EXPECT_EQ (counts[ColumnKind::chord] + counts[ColumnKind::degree], 0);
    EXPECT_NEAR (counts[ColumnKind::root] / (double) draws, 2.0 / 3.0, 0.03);
}

TEST (MutateSceneRecord, ChangesOneColumnAtSpiceZeroAndAtMostFourAtFullSpice)
{
    auto changedColumns = [] (const SceneRecord& a, const SceneRecord& b)
    {
        int changed = 0;
        for (int col = 0; col < numGridColumns; ++col)
            for (int row = 0; row < numGridRows; ++row)
                if (a.cells[(size_t) row][(size_t) col] != b.cells[(size_t) row][(size_t) col])
                {
                    ++changed;
                    break;
                }
        return changed;
    };

    seed (21);
    int mostChanged = 0;
    for (int i = 0; i < 500; ++i)
    {
        SceneRecord original, calm, wild;
        calm = original;
        mutateSceneRecord (calm, 0.0f, 7);
        ASSERT_EQ (changedColumns (original, calm), 1);

        wild = original;
        mutateSceneRecord (wild, 1.0f, 7);
        mostChanged = std::max (mostChanged, changedColumns (original, wild));
        ASSERT_LE (changedColumns (original, wild), 4);
        ASSERT_EQ (wild.mode, original.mode);
    }
    EXPECT_GE (mostChanged, 3);
}
