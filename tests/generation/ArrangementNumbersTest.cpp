#include "FrequencyCheck.h"
#include "GenerationFixture.h"
#include "SeededRandom.h"

#include "generation/ArrangementGenerator.h"
#include "generation/ArrangementOperations.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// The arrangement generator's forms, progressions and weights, written out by hand rather
// than read from the generator's tables.
using namespace zintolo;
using namespace zintolo::testing;

namespace
{
    void seed (juce::int64 value) { seedSystemRandom (value); }

    struct Form { std::string letters; double weight; };
    const std::vector<std::vector<Form>> formsByCount {
        {}, {},
        { { "AA", 4 }, { "AB", 3 } },
        { { "AAA", 4 }, { "AAB", 3 }, { "ABA", 3 }, { "ABB", 2 }, { "ABC", 1 } },
        { { "AAAA", 4 }, { "AABB", 3 }, { "ABAB", 3 }, { "AABA", 3 }, { "AAAB", 2 },
          { "ABBA", 2 }, { "ABBB", 1 }, { "AABC", 1 }, { "ABCC", 1 } },
    };

    using Progressions = std::vector<std::vector<int>>;
    const std::vector<Progressions> progressionsByCount {
        {}, {},
        { { 0, 4 }, { 0, 3 }, { 0, 5 } },
        { { 0, 3, 4 }, { 0, 4, 5 }, { 0, 5, 3 }, { 1, 4, 0 } },
        { { 0, 4, 5, 3 }, { 0, 5, 3, 4 }, { 0, 3, 4, 0 }, { 0, 4, 3, 4 }, { 0, 5, 1, 4 }, { 5, 3, 4, 0 } },
        { { 0, 4, 5, 3, 4 }, { 0, 3, 0, 4, 0 }, { 0, 5, 3, 4, 0 } },
        { { 0, 4, 5, 3, 0, 4 }, { 0, 3, 0, 3, 0, 4 }, { 0, 5, 1, 4, 0, 4 } },
        { { 0, 4, 5, 3, 0, 3, 4 }, { 0, 5, 3, 4, 0, 4, 0 } },
        { { 0, 4, 5, 3, 0, 4, 5, 3 }, { 0, 4, 5, 3, 0, 3, 4, 0 }, { 0, 5, 3, 4, 0, 5, 1, 4 }, { 0, 3, 0, 4, 0, 3, 4, 0 } },
    };

    const std::vector<int> fallbackBag { 0, 0, 0, 0, 1, 1, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6 };

    struct ParamWeights { ParamKind kind; double kindWeight; std::vector<double> values; };
    const std::vector<ParamWeights> paramWeights {
        { ParamKind::bass,      1, { 8, 6, 1, 1, 1, 0 } },
        { ParamKind::chordType, 6, { 0, 1, 1, 2, 8, 4, 5, 4, 2, 1 } },
        { ParamKind::voicing,   2, { 8, 5, 2, 3, 1, 3, 2 } },
        { ParamKind::octave,    3, { 0, 1, 4, 8, 1 } },
        { ParamKind::mode,      4, { 5, 4, 4, 3, 2, 2, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2 } },
        { ParamKind::octaves,   2, { 4, 5, 3, 2, 1, 0 } },
    };

    int replaySubstitute (juce::Random& r, int degree, int previous, int next)
    {
        const auto draw = [&r] { return r.nextFloat() < 0.1f; };
        switch (degree)
        {
            case 4: { const auto hit = draw(); return hit && previous != 2 && next != 2 ? 2 : 4; }
            case 3: { const auto hit = draw(); return hit && previous != 1 && next != 1 ? 1 : 3; }
            case 0: { const auto hit = draw(); return hit && previous != 5 && next != 5 ? 5 : 0; }
            case 5: { const auto hit = draw(); return hit && previous != 0 && next != 0 ? 0 : 5; }
            default: return degree;
        }
    }

    std::vector<int> replayDegrees (juce::Random& r, int n)
    {
        std::vector<int> degrees;
        if (r.nextFloat() < 0.75f && n >= 2 && n <= 8)
        {
            const auto& table = progressionsByCount[(size_t) n];
            const auto& row = table[(size_t) r.nextInt ((int) table.size())];
            for (int c = 0; c < n; ++c)
                degrees.push_back (replaySubstitute (r, row[(size_t) c], c > 0 ? row[(size_t) c - 1] : -1,
                                                     c + 1 < n ? row[(size_t) c + 1] : -1));
            return degrees;
        }

        for (int c = 0; c < n; ++c)
        {
            auto d = fallbackBag[(size_t) r.nextInt (16)];
            for (int redraw = 0; redraw < 5 && c > 0 && d == degrees.back(); ++redraw)
                d = fallbackBag[(size_t) r.nextInt (16)];
            degrees.push_back (d);
        }
        if (n > 0)
            (r.nextBool() ? degrees.front() : degrees.back()) = 0;
        return degrees;
    }
}

TEST (ArrangementDraws, TableFormsFollowTheirWeights)
{
    seed (4301);
    for (int n = 2; n <= 4; ++n)
    {
        const auto& forms = formsByCount[(size_t) n];
        WeightedOutcomes table { {}, { 1 } };
        for (const auto& f : forms)
            table.weights.push_back (f.weight);

        expectDrawsFollowWeights (table, "forms of " + std::to_string (n), [&] {
            const auto form = tableForm (n);
            const auto it = std::find_if (forms.begin(), forms.end(), [&] (const Form& f) { return f.letters == form; });
            return it == forms.end() ? -1 : (int) (it - forms.begin());
        });
    }
}

TEST (ArrangementDraws, ParamChangesFollowTheirKindAndValueWeights)
{
    // Section A holds no value any table offers, so no draw is retried.
    SceneRecord sectionA;
    sectionA.bass = sectionA.chordType = sectionA.voicing = sectionA.octave = sectionA.mode = sectionA.octaves = 99;

    WeightedOutcomes kinds { {}, { 1 } };
    int draws = 0;
    for (const auto& p : paramWeights)
    {
        kinds.weights.push_back (p.kindWeight);
        draws = std::max (draws, (int) (drawsToResolve ({ p.values, { 1 } }) * 1.2 * 18 / p.kindWeight));
    }
    draws = std::max (draws, drawsToResolve (kinds));

    seed (4302);
    std::vector<int> kindCounts (paramWeights.size(), 0);
    std::vector<std::vector<int>> valueCounts;
    for (const auto& p : paramWeights)
        valueCounts.emplace_back (p.values.size(), 0);

    for (int i = 0; i < draws; ++i)
    {
        const auto change = pickParamChange (sectionA);
        const auto it = std::find_if (paramWeights.begin(), paramWeights.end(), [&] (const ParamWeights& p) { return p.kind == change.kind; });
        ASSERT_NE (it, paramWeights.end()) << "kind " << (int) change.kind;
        const auto k = (size_t) (it - paramWeights.begin());
        ASSERT_TRUE (change.value >= 0 && change.value < (int) it->values.size()) << "kind " << (int) change.kind << " value " << change.value;
        ++kindCounts[k];
        ++valueCounts[k][(size_t) change.value];
    }

    expectCountsFollowWeights (kindCounts, kinds, "param kinds");
    for (size_t k = 0; k < paramWeights.size(); ++k)
        expectCountsFollowWeights (valueCounts[k], { paramWeights[k].values, { 1 } }, "values of kind " + std::to_string ((int) paramWeights[k].kind));
}

TEST (ArrangementBands, DegreesFollowTheProgressionsSubstitutionsAndBag)
{
    seed (4303);
    for (int n = 0; n <= 10; ++n)
    {
        for (int run = 0; run < 3000; ++run)
        {
            auto reference = copyOfSystemRandom();
            const auto degrees = pickMarkerDegrees (n);
            ASSERT_EQ (degrees, replayDegrees (reference, n)) << n << " markers, run " << run;
            ASSERT_TRUE (systemRandomMatches (reference)) << n << " markers, run " << run;
        }
    }
}

class ArrangementNumbers : public GenerationTest
{
protected:
    static MarkerSlot marker (int stepPos, int scene, int degree)
    {
        MarkerSlot m;
        m.enabled = true;
        m.stepPos = stepPos;
        MarkerAction a;
        a.sceneTarget = scene;
        a.setSceneDegree (degree);
        m.actions = { a };
        return m;
    }

    std::vector<int> scenesOf (int count) const
    {
        std::vector<int> v;
        for (int i = 0; i < count; ++i)
            v.push_back (store.markers[(size_t) i].actions.front().sceneTarget);
        return v;
    }

    std::vector<int> degreesOf (int count) const
    {
        std::vector<int> v;
        for (int i = 0; i < count; ++i)
            v.push_back (store.markers[(size_t) i].actions.front().sceneDegree());
        return v;
    }
};

// Section B of a two-marker arrangement, at spice 0 (scenes differ in their gate, and a
// variation or the A-based blend keeps A's): form "AA", a scene sharing A's settings
// (variation 0.3, half the blends 0.25), a fresh one (the other half of the blends, fresh
// 0.2), or a parameter change (0.25). The form "AB" has weight 3 of 7.
TEST_F (ArrangementNumbers, SectionsAfterAFollowTheirThresholds)
{
    set (ids::arpLength, 3.0f);
    set (ids::arpSpice, 0.0f);
    const WeightedOutcomes sections { { 160, 0.425 * 120, 0.325 * 120, 0.25 * 120 }, { 40, 6, 6, 6 } };

    seed (4304);
    expectDrawsFollowWeights (sections, "section B", [&] {
        store.resetMarkers();
        store.markers[1] = marker (32, 0, 0);
        randomizeArrangement (params, store, ArrangeMode::scenesOnly);

        const auto& b = store.markers[1];
        if (b.actions.size() == 2 && b.actions[1].kind == ActionKind::param && b.actions[0].sceneTarget == 0)
            return 3;
        if (b.actions.size() != 1)
            return -1;
        if (b.actions[0].sceneTarget == 0)
            return 0;
        if (b.actions[0].sceneTarget != 1)
            return -1;
        return exactlyEqual (store.scenes[1].gate, store.scenes[0].gate) ? 1 : 2;
    });
}

// At spice 0 Mutate makes exactly one move. Markers: scenes 0 1 0, degrees 3 0 3, so every
// move applies and each leaves its own trace.
TEST_F (ArrangementNumbers, MutateMovesFollowTheirWeights)
{
    set (ids::arpLength, 3.0f);
    set (ids::arpSpice, 0.0f);
    enum { retarget, swap, variation, shift, newDegree, home };
    const WeightedOutcomes moves { { 55, 25, 10, 50, 25, 15 }, { 5 } };   // all multiples of 5

    seed (4305);
    expectDrawsFollowWeights (moves, "mutate move", [&] () -> int {
        store.resetMarkers();
        store.markers[0] = marker (0, 0, 3);
        store.markers[1] = marker (16, 1, 0);
        store.markers[2] = marker (32, 0, 3);
        store.currentSceneIndex = 0;
        const std::vector<int> scenes { 0, 1, 0 }, degrees { 3, 0, 3 };

        mutateArrangement (params, store, ArrangeMode::everything);
        const auto s = scenesOf (3);
        const auto d = degreesOf (3);

        int sceneChanges = 0, degreeChanges = 0, newSlot = 0, degreeTo = -1, degreeFrom = -1;
        for (size_t i = 0; i < 3; ++i)
        {
            if (s[i] != scenes[i]) { ++sceneChanges; newSlot += s[i] > 1; }
            if (d[i] != degrees[i]) { ++degreeChanges; degreeTo = d[i]; degreeFrom = degrees[i]; }
        }
        if (sceneChanges + degreeChanges != (sceneChanges == 2 ? 2 : 1))
            return -1;
        if (sceneChanges == 2)                 return swap;
        if (sceneChanges == 1)                 return newSlot ? variation : retarget;
        if (degreeFrom == 0)                   return degreeTo == 1 ? newDegree : -1;
        if (degreeTo == 0)                     return home;
        return std::abs (degreeTo - degreeFrom) == 1 ? shift : -1;
    });
}
