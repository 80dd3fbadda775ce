#include "GenerationFixture.h"
#include "SeededRandom.h"

#include "generation/ArrangementGenerator.h"
#include "generation/ArrangementOperations.h"
#include "generation/GenerationMath.h"

#include <map>
#include <set>

using namespace zintolo;
using zintolo::testing::GenerationTest;

namespace
{
    void seed (juce::int64 value) { zintolo::testing::seedSystemRandom (value); }

    template <size_t N>
    std::map<std::string, int> weightsOf (const std::array<arrangegen::WeightedForm, N>& forms)
    {
        std::map<std::string, int> w;
        for (const auto& f : forms)
            w[f.letters] = f.weight;
        return w;
    }

    std::map<std::string, int> tableFormsOf (int n)
    {
        if (n == 2) return weightsOf (arrangegen::formsOf2);
        if (n == 3) return weightsOf (arrangegen::formsOf3);
        if (n == 4) return weightsOf (arrangegen::formsOf4);
        return { { "A", 1 } };
    }

    bool isTableForm (const std::string& form)
    {
        return tableFormsOf ((int) form.size()).count (form) == 1;
    }

    MarkerSlot marker (int stepPos, int scene, int degree)
    {
        MarkerSlot m;
        m.enabled = true;
        m.stepPos = stepPos;
        MarkerAction a;
        a.sceneTarget = scene;
        a.transposeAmount = degree;
        m.actions = { a };
        return m;
    }

    MarkerAction paramAction (ParamKind kind, int value)
    {
        MarkerAction a;
        a.kind = ActionKind::param;
        a.paramKind = kind;
        a.paramValue = value;
        return a;
    }

    MarkerAction transposeAction (int amount)
    {
        MarkerAction a;
        a.kind = ActionKind::transpose;
        a.transposeAmount = amount;
        return a;
    }

    std::vector<int> enabledPositions (const MarkerTable& markers)
    {
        std::vector<int> positions;
        for (const auto& m : markers)
            if (m.enabled)
                positions.push_back (m.stepPos);
        return positions;
    }
}

// ---- forms --------------------------------------------------------------------------------

TEST (SongForm, TableFormsFollowTheirWeights)
{
    seed (1);
    for (int n = 2; n <= 4; ++n)
    {
        const auto table = tableFormsOf (n);
        int total = 0;
        for (const auto& [form, w] : table)
            total += w;

        std::map<std::string, int> counts;
        const int draws = 14000;
        for (int i = 0; i < draws; ++i)
            ++counts[tableForm (n)];

        for (const auto& [form, count] : counts)
            ASSERT_EQ (table.count (form), 1u) << form;
        for (const auto& [form, w] : table)
            EXPECT_NEAR (counts[form] / (double) draws, w / (double) total, 0.025) << form;
    }

    EXPECT_EQ (tableForm (1), "A");
    EXPECT_EQ (songForm (0), "A");
}

TEST (SongForm, LongFormsAreBuiltByDoublingOrBySplitting)
{
    EXPECT_EQ (doubleLetters ("ABA"), "AABBAA");

    seed (2);
    int doubledOnly = 0, splitOnly = 0;
    for (int i = 0; i < 3000; ++i)
    {
        const auto form = songForm (6);
        ASSERT_EQ (form.size(), 6u);

        const auto half = std::string { form[0], form[2], form[4] };
        const auto doubled = isTableForm (half) && doubleLetters (half) == form;

        bool split = false;
        for (int k = 0; k < 3; ++k)
            split = split || (isTableForm (form.substr (0, (size_t) k + 2)) && isTableForm (form.substr ((size_t) k + 2)));

        ASSERT_TRUE (doubled || split) << form;
        doubledOnly += doubled && ! split ? 1 : 0;
        splitOnly += split && ! doubled ? 1 : 0;
    }
    EXPECT_GT (doubledOnly, 100);
    EXPECT_GT (splitOnly, 100);

    // Odd counts always split: five markers join a form of two and one of three.
    for (int i = 0; i < 1000; ++i)
    {
        const auto form = songForm (5);
        const auto twoThree = isTableForm (form.substr (0, 2)) && isTableForm (form.substr (2));
        const auto threeTwo = isTableForm (form.substr (0, 3)) && isTableForm (form.substr (3));
        ASSERT_TRUE (twoThree || threeTwo) << form;
    }
}

TEST (SongForm, EveryMarkerCountGetsOneLetterPerMarkerStartingWithA)
{
    seed (3);
    for (int n = 1; n <= numMarkerSlots; ++n)
    {
        for (int i = 0; i < 200; ++i)
        {
            const auto form = songForm (n);
            ASSERT_EQ ((int) form.size(), n);
            ASSERT_EQ (form[0], 'A');
            ASSERT_GE (sectionCount (form), 1);
            ASSERT_LE (sectionCount (form), 3);
        }
    }
}

// ---- degrees and parameter changes ---------------------------------------------------------

TEST (ArrangementDegrees, SubstitutionsRespectTheirNeighbours)
{
    struct Case { int degree, previous, next; bool canChange; };
    const Case cases[] = {
        { 4, -1, -1, true },  { 4, 2, -1, false }, { 4, 0, 2, false },
        { 3, 0, 4, true },    { 3, 1, 4, false },
        { 0, -1, 4, true },   { 0, 5, 4, false },
        { 5, 3, 4, true },    { 5, -1, -1, true }, { 5, 0, 4, false }, { 5, 3, 0, false },
        { 1, 0, 4, false },   { 6, 0, 0, false },
    };

    seed (4);
    for (const auto& c : cases)
    {
        int changed = 0;
        for (int i = 0; i < 3000; ++i)
            changed += substituteDegree (c.degree, c.previous, c.next) != c.degree ? 1 : 0;

        if (c.canChange)
        {
            EXPECT_NEAR (changed / 3000.0, 0.1, 0.03) << c.degree << " " << c.previous << " " << c.next;
        }
        else
        {
            EXPECT_EQ (changed, 0) << c.degree << " " << c.previous << " " << c.next;
        }
    }
}

TEST (ArrangementDegrees, OneDegreePerMarkerWithinTheScale)
{
    seed (5);
    for (int n = 1; n <= numMarkerSlots; ++n)
    {
        for (int i = 0; i < 200; ++i)
        {
            const auto degrees = pickMarkerDegrees (n);
            ASSERT_EQ ((int) degrees.size(), n);
            for (auto d : degrees)
                ASSERT_TRUE (d >= 0 && d <= 6) << d;
            if (n == 1)
            {
                ASSERT_EQ (degrees[0], 0);
            }
        }
    }
}

// With one marker or more than eight no progression fits, but the 75 % chance is still drawn
// first; then the bag, redrawing repeats, and the choice of which end goes home.
TEST (ArrangementDegrees, TheProgressionChanceIsDrawnFirstForEveryMarkerCount)
{
    const auto& bag = arrangegen::fallbackDegreeBag;
    juce::Random seeds (43);
    for (int n : { 1, 9, 10, 11 })
    {
        for (int run = 0; run < 50; ++run)
        {
            seed (seeds.nextInt64());
            auto r = zintolo::testing::copyOfSystemRandom();

            r.nextFloat();
            std::vector<int> expected;
            for (int c = 0; c < n; ++c)
            {
                auto degree = bag[(size_t) r.nextInt (16)];
                for (int redraw = 0; redraw < 5 && c > 0 && degree == expected.back(); ++redraw)
                    degree = bag[(size_t) r.nextInt (16)];
                expected.push_back (degree);
            }
            (r.nextBool() ? expected.front() : expected.back()) = 0;

            ASSERT_EQ (pickMarkerDegrees (n), expected) << n << " markers, run " << run;
            ASSERT_TRUE (zintolo::testing::systemRandomMatches (r)) << n << " markers, run " << run;
        }
    }
}

TEST (ParamChange, AvoidsSectionAsCurrentValue)
{
    seed (6);
    SceneRecord sectionA;       // chord type Triad, the most likely Chord Type value
    int same = 0;
    std::set<ParamKind> kinds;
    for (int i = 0; i < 4000; ++i)
    {
        const auto change = pickParamChange (sectionA);
        kinds.insert (change.kind);
        ASSERT_GE (change.value, 0);
        ASSERT_LT (change.value, paramKindValueCount (change.kind));
        same += change.value == sceneParamValue (sectionA, change.kind) ? 1 : 0;
    }
    EXPECT_LT (same, 20);
    EXPECT_EQ (kinds.size(), 6u);
}

// ---- randomize ----------------------------------------------------------------------------

class ArrangementRandomize : public GenerationTest
{
protected:
    void setBars (int bars) { set (ids::arpLength, (float) (bars - 1)); }

    void fillBankWithDistinctScenes()
    {
        for (int i = 0; i < numScenes; ++i)
        {
            store.scenes[(size_t) i] = SceneRecord {};
            store.scenes[(size_t) i].mode = i;
        }
    }
};

TEST_F (ArrangementRandomize, FourBarsGetMarkersOnBarsTwoThreeAndFour)
{
    setBars (4);
    set (ids::arpSpice, 0.6f);

    for (juce::int64 s = 0; s < 30; ++s)
    {
        seed (10 + s);
        const auto revisionBefore = store.sceneRevision.load();
        int revisionWhenPosted = -1;

        const auto message = randomizeArrangement (params, store, ArrangeMode::everything,
                                                   [&] (const InfoMessage&) { revisionWhenPosted = store.sceneRevision.load(); });

        EXPECT_EQ (message, (InfoMessage { "Randomized arrangement", "action.randomize_markers" }));
        EXPECT_EQ (revisionWhenPosted, revisionBefore);     // posted before the scenes load
        EXPECT_EQ (store.sceneRevision.load(), revisionBefore + 1);
        EXPECT_EQ (enabledPositions (store.markers), (std::vector<int> { 0, 16, 32, 48 }));
        for (int slot = 1; slot <= 3; ++slot)
            EXPECT_TRUE (store.markers[(size_t) slot].enabled);

        std::set<int> scenesUsed;
        for (int slot = 0; slot <= 3; ++slot)
        {
            const auto& m = store.markers[(size_t) slot];
            ASSERT_FALSE (m.actions.empty());
            EXPECT_EQ (m.actions[0].kind, ActionKind::scene);
            EXPECT_TRUE (m.actions[0].transposeAmount >= 0 && m.actions[0].transposeAmount <= 6);
            scenesUsed.insert (m.actions[0].sceneTarget);
        }
        EXPECT_EQ (store.markers[0].actions[0].sceneTarget, 0);
        EXPECT_LE (*scenesUsed.rbegin(), 2);
        EXPECT_EQ (store.currentSceneIndex, 0);
    }
}

TEST_F (ArrangementRandomize, LongArrangementsHaveAMarkerAtLeastEverySecondBar)
{
    setBars (12);
    for (juce::int64 s = 0; s < 50; ++s)
    {
        seed (100 + s);
        randomizeArrangement (params, store, ArrangeMode::everything);
        const auto positions = enabledPositions (store.markers);
        for (int bar = 2; bar < 12; bar += 2)
            EXPECT_NE (std::find (positions.begin(), positions.end(), bar * 16), positions.end()) << "bar " << bar + 1;
    }
}

TEST_F (ArrangementRandomize, DegreesOnlyKeepsScenesAndMarkerPositions)
{
    setBars (8);
    fillBankWithDistinctScenes();
    store.markers[0] = marker (0, 0, 2);
    store.markers[1] = marker (16, 2, 3);
    store.markers[2] = marker (40, 5, 1);
    store.markers[2].actions.push_back (paramAction (ParamKind::mode, 7));
    store.markers[4] = marker (96, 16, 0);

    for (juce::int64 s = 0; s < 40; ++s)
    {
        seed (200 + s);
        const auto markersBefore = store.markers;
        const auto bankBefore = store.scenes;
        const auto paramsBefore = snapshot();
        const auto liveBefore = store.live;

        EXPECT_EQ (randomizeArrangement (params, store, ArrangeMode::degreesOnly),
                   (InfoMessage { "Randomized degrees", "action.randomize_degrees" }));

        EXPECT_EQ (store.scenes, bankBefore);
        EXPECT_EQ (store.live, liveBefore);
        EXPECT_TRUE (changedIds (paramsBefore, snapshot()).empty());
        for (int slot = 0; slot < numMarkerSlots; ++slot)
        {
            auto expected = markersBefore[(size_t) slot];
            auto actual = store.markers[(size_t) slot];
            if (! expected.enabled)
                continue;

            ASSERT_EQ (actual.enabled, true);
            EXPECT_EQ (actual.stepPos, expected.stepPos);
            EXPECT_TRUE (actual.actions[0].transposeAmount >= 0 && actual.actions[0].transposeAmount <= 6);
            // Only the degree may differ.
            actual.actions[0].transposeAmount = expected.actions[0].transposeAmount;
            EXPECT_EQ (actual, expected);
        }
    }
}

TEST_F (ArrangementRandomize, DegreesOnlyWithoutMarkersPlacesThemFirst)
{
    setBars (4);
    seed (300);
    EXPECT_EQ (randomizeArrangement (params, store, ArrangeMode::degreesOnly).text, "Placed markers, randomized degrees");
    EXPECT_EQ (enabledPositions (store.markers), (std::vector<int> { 0, 16, 32, 48 }));
}

TEST_F (ArrangementRandomize, ScenesOnlyDropsParamAndTransposeActionsButKeepsDegrees)
{
    setBars (8);
    for (juce::int64 s = 0; s < 40; ++s)
    {
        seed (400 + s);
        store.resetMarkers();
        store.markers[0] = marker (0, 0, 0);
        store.markers[0].actions.push_back (transposeAction (5));
        store.markers[1] = marker (32, 4, 3);
        store.markers[1].actions.push_back (paramAction (ParamKind::swing, 10));
        store.markers[1].actions.push_back (transposeAction (-12));
        store.markers[3] = marker (80, 2, 5);
        store.markers[3].actions.push_back (paramAction (ParamKind::gate, 3));

        EXPECT_EQ (randomizeArrangement (params, store, ArrangeMode::scenesOnly),
                   (InfoMessage { "Randomized scenes", "action.randomize_markers" }));

        EXPECT_EQ (enabledPositions (store.markers), (std::vector<int> { 0, 32, 80 }));
        EXPECT_EQ (store.markers[0].actions[0].transposeAmount, 0);
        EXPECT_EQ (store.markers[1].actions[0].transposeAmount, 3);
        EXPECT_EQ (store.markers[3].actions[0].transposeAmount, 5);

        for (int slot : { 0, 1, 3 })
        {
            const auto& actions = store.markers[(size_t) slot].actions;
            ASSERT_GE (actions.size(), 1u);
            ASSERT_LE (actions.size(), 2u);     // the Scene action and at most a new parameter change
            EXPECT_EQ (actions[0].kind, ActionKind::scene);
            if (actions.size() == 2)
            {
                EXPECT_EQ (actions[1].kind, ActionKind::param);
                EXPECT_NE (actions[1].paramKind, ParamKind::swing);
                EXPECT_NE (actions[1].paramKind, ParamKind::gate);
            }
        }
    }
}

// ---- mutate -------------------------------------------------------------------------------

class ArrangementMutate : public ArrangementRandomize {};

// Covers the later moves of one Mutate too: a scene whose markers an earlier move retargeted
// is still the user's material and must not become the next variation's slot.
TEST_F (ArrangementMutate, NewVariationNeverOverwritesAUsedScene)
{
    setBars (4);
    set (ids::arpSpice, 1.0f);
    int variations = 0;

    for (juce::int64 s = 0; s < 200; ++s)
    {
        seed (500 + s);
        fillBankWithDistinctScenes();
        store.currentSceneIndex = 3;
        store.resetMarkers();
        store.markers[1] = marker (16, 1, 0);
        store.markers[2] = marker (32, 0, 0);
        store.markers[3] = marker (48, 2, 0);
        store.markers[4] = marker (100, 4, 0);   // past the end, but kept for a longer loop
        const auto bankBefore = store.scenes;
        const auto liveBefore = store.live;
        const auto paramsBefore = snapshot();

        EXPECT_EQ (mutateArrangement (params, store, ArrangeMode::scenesOnly).text, "Mutated");

        for (int used : { 0, 1, 2, 4 })
            ASSERT_EQ (store.scenes[(size_t) used], bankBefore[(size_t) used]) << "scene " << used;
        ASSERT_EQ (store.live, liveBefore);
        ASSERT_TRUE (changedIds (paramsBefore, snapshot()).empty());

        for (int slot = 0; slot <= 3; ++slot)
            if (store.markers[(size_t) slot].actions[0].sceneTarget == 5)
                ++variations;
        EXPECT_EQ (store.markers[4].actions[0].sceneTarget, 4);
    }
    EXPECT_GT (variations, 20);
}

// One marker in "Degrees only": at home the only move is a new degree, away from home it is a
// shift (50) or back to home (15). Replaying the draws of the first move and the two extra
// chances pins down that a missed chance does not end the run: the second extra move still
// gets its own chance.
namespace
{
    int replayOneMarkerMutate (juce::Random& r, int degree, float s)
    {
        auto move = [&]
        {
            if (degree == 0)
            {
                r.nextInt (25);     // the only move
                r.nextInt (1);      // the only marker
                degree = std::min (6, 1 + r.nextInt (roundHalfAway (3.0 * s) + 1));
                return;
            }

            const auto shift = r.nextInt (65) < 50;
            r.nextInt (1);
            if (! shift)
            {
                degree = 0;
                return;
            }

            const auto step = (s > 0.6f && r.nextBool()) ? 2 : 1;
            std::vector<int> results;
            for (auto direction : { 1, -1 })
            {
                const auto moved = juce::jlimit (0, 6, degree + direction * step);
                if (moved != degree)
                    results.push_back (moved);
            }
            degree = results[(size_t) r.nextInt ((int) results.size())];
        };

        move();
        for (int extra = 0; extra < 2; ++extra)
            if (r.nextFloat() < spiceRepeatChance (s))
                move();
        return degree;
    }
}

TEST_F (ArrangementMutate, EveryExtraMoveHasItsOwnChance)
{
    setBars (4);
    juce::Random seeds (41);
    for (auto spice : { 0.2f, 0.8f })
    {
        set (ids::arpSpice, spice);
        for (int run = 0; run < 200; ++run)
        {
            const auto startDegree = run % 7;
            store.resetMarkers();
            store.markers[0] = marker (0, 0, startDegree);

            seed (seeds.nextInt64());
            auto reference = zintolo::testing::copyOfSystemRandom();
            const auto expected = replayOneMarkerMutate (reference, startDegree, readF (ids::arpSpice));

            EXPECT_EQ (mutateArrangement (params, store, ArrangeMode::degreesOnly).text, "Mutated");
            ASSERT_EQ (store.markers[0].actions[0].transposeAmount, expected) << "spice " << spice << " run " << run;
            ASSERT_TRUE (zintolo::testing::systemRandomMatches (reference)) << "spice " << spice << " run " << run;
        }
    }
}

TEST_F (ArrangementMutate, SingleMarkerHasNoSceneMoves)
{
    setBars (4);
    seed (600);
    store.markers[0] = marker (0, 3, 2);
    const auto before = store.markers;
    EXPECT_EQ (mutateArrangement (params, store, ArrangeMode::scenesOnly),
               (InfoMessage { "Mutate: nothing to change", "action.mutate_arrange" }));
    EXPECT_EQ (store.markers, before);
}

TEST_F (ArrangementMutate, DegreesOnlyMovesDegreesAndNothingElse)
{
    setBars (4);
    set (ids::arpSpice, 0.5f);
    int runsThatMoved = 0;
    for (juce::int64 s = 0; s < 100; ++s)
    {
        seed (700 + s);
        store.resetMarkers();
        store.markers[1] = marker (16, 1, 0);
        store.markers[2] = marker (32, 2, 0);
        store.markers[5] = marker (64, 3, 0);    // at the end: not part of the loop

        EXPECT_EQ (mutateArrangement (params, store, ArrangeMode::degreesOnly).text, "Mutated");

        int moved = 0;
        for (int slot : { 0, 1, 2 })
        {
            const auto degree = store.markers[(size_t) slot].actions[0].transposeAmount;
            ASSERT_TRUE (degree >= 0 && degree <= 6) << degree;
            moved += degree != 0 ? 1 : 0;
            EXPECT_EQ (store.markers[(size_t) slot].actions[0].sceneTarget, slot);
        }
        runsThatMoved += moved > 0 ? 1 : 0;
        EXPECT_EQ (store.markers[5].actions[0].transposeAmount, 0);
    }
    // A later "back to home" can undo the first move, but rarely.
    EXPECT_GT (runsThatMoved, 80);
}
