#include <gtest/gtest.h>

#include "FrequencyCheck.h"
#include "GenerationFixture.h"
#include "SeededRandom.h"

#include "generation/GenerationMath.h"
#include "generation/SceneGenerator.h"
#include "generation/SceneOperations.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

// The scene generator's numbers, written out here by hand rather than read from the
// generator's own tables, so that a typo in either place shows up as a disagreement.
using namespace zintolo;
using namespace zintolo::testing;
using scenegen::ColumnKind;

namespace
{
    using Weights = std::vector<double>;

    const Weights modesSafe     { 20, 20, 15, 10, 5, 5, 5, 4, 3, 2, 2, 2, 2, 2, 2, 1 };
    const Weights modesBalanced { 7, 7, 7, 7, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6 };
    const Weights modesWild     { 4, 4, 4, 4, 5, 5, 6, 6, 6, 10, 10, 8, 8, 10, 8, 3 };
    const Weights modesQuarter  { 14, 14, 11, 9, 6, 6, 6, 5, 5, 4, 4, 4, 4, 4, 4, 4 };   // spice 0.25, halves rounded up

    const Weights ratesLow      { 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    const Weights ratesHigh     { 1, 0, 0, 95, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0 };
    const Weights ratesMid      { 1, 0, 0, 98, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0 };           // spice 0.75

    const Weights chordTypesLow  { 1, 2, 3, 3, 80, 4, 4, 1, 1, 1 };
    const Weights chordTypesMid  { 1, 2, 3, 4, 55, 12, 14, 6, 3, 1 };                     // spice 0.75
    const Weights chordTypesHigh { 1, 2, 3, 5, 30, 20, 23, 10, 5, 1 };

    const Weights degreesRamped { 7, 4, 5, 1, 7, 4, 2 };
    const Weights degreesSafe   { 7, 4, 5, 0, 7, 4, 0 };

    const Weights scales { 30, 30, 8, 1, 3, 8, 1, 3, 2, 1, 1, 15, 15, 4 };

    constexpr std::array<int, 12> fifthsDistance { 0, 5, 2, 3, 4, 1, 6, 1, 4, 3, 2, 5 };
    constexpr std::array<int, 7> rootByFifths { 0, 30, 10, 15, 5, 3, 2 };
    constexpr std::array<int, 12> keyFactor { 10, 2, 10, 2, 2, 10, 2, 10, 2, 10, 2, 2 };

    // "root" indices: 0 Off, 1 C .. 12 B.
    const Weights rootsFromOff { 0, 10, 2, 10, 2, 2, 10, 2, 10, 2, 10, 2, 2 };
    const Weights rootsFromC   { 0, 0, 6, 100, 30, 10, 300, 4, 300, 10, 150, 20, 6 };

    Weights rootWeightsFrom (int current)
    {
        Weights w (13, 0.0);
        for (int k = 1; k <= 12; ++k)
            if (k != current)
                w[(size_t) k] = rootByFifths[(size_t) fifthsDistance[(size_t) ((k - current + 12) % 12)]] * keyFactor[(size_t) k - 1];
        return w;
    }

    // A one-step typo in either factor of a root weight moves it by the other factor.
    Weights rootTypoSteps (int current)
    {
        Weights steps (13, 1.0);
        for (int k = 1; k <= 12; ++k)
            steps[(size_t) k] = std::min (rootByFifths[(size_t) fifthsDistance[(size_t) ((k - current + 12) % 12)]], keyFactor[(size_t) k - 1]);
        return steps;
    }

    template <size_t N>
    Weights asWeights (const std::array<int, N>& a) { return Weights (a.begin(), a.end()); }

    Weights without (Weights w, size_t index)
    {
        w[index] = 0;
        return w;
    }

    void seed (juce::int64 value) { seedSystemRandom (value); }

    int kindIndex (ColumnKind k)
    {
        switch (k)
        {
            case ColumnKind::empty:  return 0;
            case ColumnKind::step:   return 1;
            case ColumnKind::root:   return 2;
            case ColumnKind::chord:  return 3;
            case ColumnKind::degree: return 4;
            case ColumnKind::clear:  break;
        }
        return -1;
    }
}

TEST (SceneWeightTables, SpiceShapesEachTableToTheseValues)
{
    struct Case { const char* what; float spice; Weights actual; Weights expected; };
    const std::vector<Case> cases {
        { "modes",       0.0f,  asWeights (modeWeights (0.0f)),  modesSafe },
        { "modes",       0.25f, asWeights (modeWeights (0.25f)), modesQuarter },
        { "modes",       0.5f,  asWeights (modeWeights (0.5f)),  modesBalanced },
        { "modes",       1.0f,  asWeights (modeWeights (1.0f)),  modesWild },
        { "rates",       0.3f,  asWeights (rateWeights (0.3f)),  ratesLow },
        { "rates",       0.75f, asWeights (rateWeights (0.75f)), ratesMid },
        { "rates",       1.0f,  asWeights (rateWeights (1.0f)),  ratesHigh },
        { "chord types", 0.3f,  asWeights (chordTypeWeights (0.3f)),  chordTypesLow },
        { "chord types", 0.75f, asWeights (chordTypeWeights (0.75f)), chordTypesMid },
        { "chord types", 1.0f,  asWeights (chordTypeWeights (1.0f)),  chordTypesHigh },
        // clear, Step round(800 - 600s), Root, Chord round(200r), Degree round(800s)
        { "empty column", 0.0f,  asWeights (mutateColumnWeights (ColumnKind::empty, 0.0f)),  { 100, 800, 200, 0, 0 } },
        { "empty column", 0.15f, asWeights (mutateColumnWeights (ColumnKind::empty, 0.15f)), { 100, 710, 200, 141, 120 } },
        { "empty column", 0.5f,  asWeights (mutateColumnWeights (ColumnKind::empty, 0.5f)),  { 100, 500, 200, 200, 400 } },
        { "step column",  1.0f,  asWeights (mutateColumnWeights (ColumnKind::step, 1.0f)),   { 100, 0, 200, 200, 800 } },
        { "degree column", 0.5f, asWeights (mutateColumnWeights (ColumnKind::degree, 0.5f)), { 100, 500, 200, 200, 0 } },
        { "roots from Off", 0.0f, asWeights (rootWeights (0)), rootsFromOff },
        { "roots from C",   0.0f, asWeights (rootWeights (1)), rootsFromC },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.what << " at spice " << c.spice;

    for (int current = 1; current <= 12; ++current)
        EXPECT_EQ (asWeights (rootWeights (current)), rootWeightsFrom (current)) << "roots from index " << current;
}

TEST (SceneDraws, PicksFollowTheirWeights)
{
    struct Case { const char* what; WeightedOutcomes table; std::function<int()> draw; };
    const std::vector<Case> cases {
        { "scale from Major",      { without (scales, 0), { 1 } },  [] { return pickScale (0); } },
        { "scale from index 11",   { without (scales, 11), { 1 } }, [] { return pickScale (11); } },
        { "root from Off",         { rootsFromOff, { 1 } },         [] { return pickRoot (0); } },
        { "root from C",           { rootsFromC, rootTypoSteps (1) }, [] { return pickRoot (1); } },
        { "root from A",           { rootWeightsFrom (10), rootTypoSteps (10) }, [] { return pickRoot (10); } },
        { "degree, ramp open",     { degreesRamped, { 1 } }, [] { return pickDegree (0.5f, 7) - 1; } },
        { "degree, ramp just open", { degreesRamped, { 1 } }, [] { return pickDegree (0.11f, 7) - 1; } },
        { "degree, ramp closed",   { degreesSafe, { 1 } },   [] { return pickDegree (0.1f, 7) - 1; } },
        { "degree of five",        { { 1, 1, 1, 1, 1, 0, 0 }, { 1 } }, [] { return pickDegree (0.5f, 5) - 1; } },
    };

    seed (4101);
    for (const auto& c : cases)
        expectDrawsFollowWeights (c.table, c.what, c.draw);
}

TEST (SceneDraws, GeneratedScenesDrawModesRatesAndChordTypesByWeight)
{
    const auto modeAt = [] (float spice) {
        return [spice] { SceneRecord scene; generateScene (scene, spice, -2, { false, false, true }, 7); return scene.mode; };
    };
    const auto rateAt = [] (float spice) {
        return [spice] { SceneRecord scene; generateScene (scene, spice, -2, { false, false, true }, 7); return scene.rate; };
    };
    const auto chordTypeAt = [] (float spice) {
        return [spice] { SceneRecord scene; generateScene (scene, spice, -2, { false, true, false }, 7); return scene.chordType; };
    };

    struct Case { const char* what; WeightedOutcomes table; std::function<int()> draw; };
    const std::vector<Case> cases {
        { "mode at 0",           { modesSafe, tenthSteps (modesSafe) },     modeAt (0.0f) },
        { "mode at 0.5",         { modesBalanced, tenthSteps (modesBalanced) }, modeAt (0.5f) },
        { "mode at 1",           { modesWild, tenthSteps (modesWild) },     modeAt (1.0f) },
        { "rate at 0.75",        { ratesMid, tenthSteps (ratesMid) },      rateAt (0.75f) },
        { "rate at 1",           { ratesHigh, tenthSteps (ratesHigh) },     rateAt (1.0f) },
        { "chord type at 0.3",   { chordTypesLow, tenthSteps (chordTypesLow) }, chordTypeAt (0.3f) },
        { "chord type at 1",     { chordTypesHigh, tenthSteps (chordTypesHigh) }, chordTypeAt (1.0f) },
    };

    seed (4102);
    for (const auto& c : cases)
        expectDrawsFollowWeights (c.table, c.what, c.draw);
}

TEST (SceneDraws, MutatedColumnsBecomeEachKindByWeight)
{
    const auto mutateOnce = [] (ColumnKind start, float spice) {
        return [start, spice] {
            GridCells g {};
            if (start == ColumnKind::step)
                g[stepRow][0] = 1;
            mutateColumn (g, spice, 1, 7);
            return kindIndex (columnKind (g, 0));
        };
    };

    // Outcomes: empty (clear), Step, Root, Chord, Degree.
    struct Case { const char* what; WeightedOutcomes table; std::function<int()> draw; };
    const std::vector<Case> cases {
        { "empty column at 0.5", { { 100, 500, 200, 200, 400 }, tenthSteps ({ 100, 500, 200, 200, 400 }) }, mutateOnce (ColumnKind::empty, 0.5f) },
        { "step column at 0.15", { { 100, 0, 200, 141, 120 }, tenthSteps ({ 100, 0, 200, 141, 120 }) },   mutateOnce (ColumnKind::step, 0.15f) },
    };

    seed (4103);
    for (const auto& c : cases)
        expectDrawsFollowWeights (c.table, c.what, c.draw);
}

// ---- Replays: the test makes the draws the generator is meant to make, with the bands and
// step sets written out here, and both must end at the same result and generator state. ----

namespace
{
    int replayPick (juce::Random& r, const Weights& w, int overrun)
    {
        int total = 0;
        for (auto x : w)
            total += (int) x;
        auto x = r.nextInt (total);
        for (size_t i = 0; i < w.size(); ++i)
        {
            x -= (int) w[i];
            if (x < 0)
                return (int) i;
        }
        return overrun;
    }

    struct Curves { double s, u, v, a, r; };
    Curves curvesOf (double s)
    {
        return { s, std::min (1.0, 2 * s), std::clamp (2 * (s - 0.5), 0.0, 1.0), std::min (1.0, s / 0.2),
                 s <= 0.1 ? 0.0 : s < 0.2 ? std::sqrt ((s - 0.1) / 0.1) : 1.0 };
    }

    void replayArp (juce::Random& r, SceneRecord& scene, const Weights& modes, const Weights& rates)
    {
        scene.mode = replayPick (r, modes, 15);
        const auto o = r.nextFloat();
        scene.octaves = o < 0.4f ? 1 : o < 0.8f ? 2 : o < 0.95f ? 3 : 4;
        scene.gate = 0.2f + 0.8f * std::sqrt (r.nextFloat());
        scene.rate = replayPick (r, rates, 13);
    }

    void replayInput (juce::Random& r, SceneRecord& scene, const Weights& chordTypes)
    {
        const auto b = r.nextFloat();
        scene.bass = b < 0.5f ? 0 : b < 0.9f ? 1 : 2 + r.nextInt (4);
        scene.chordType = replayPick (r, chordTypes, 9);
        if (scene.chordType == 0 && scene.bass == 0)
            scene.bass = 1;
        const auto v = r.nextFloat();
        scene.voicing = v < 0.8f ? 0 : v < 0.95f ? 1 : 2 + r.nextInt (5);
        const auto t = r.nextFloat();
        scene.octave = t < 0.85f ? 0 : t < 0.93f ? -1 : t < 0.99f ? 1 : t < 0.995f ? 2 : -2;
    }

    SceneRecord replayArpAndInput (juce::Random& r, const Weights& modes, const Weights& rates, const Weights& chordTypes)
    {
        SceneRecord scene;
        replayArp (r, scene, modes, rates);
        replayInput (r, scene, chordTypes);
        return scene;
    }

    bool styleHas (int style, int i, juce::Random& r)
    {
        switch (style)
        {
            case 0: return true;
            case 1: return i % 2 == 1;
            case 2: return i % 2 == 0;
            case 3: return i % 4 != 3;
            case 4: { static const std::set<int> on { 0, 2, 3, 5, 8, 10, 11, 13 }; return on.count (i) > 0; }
            case 5: { const auto threshold = 0.4f + 0.4f * r.nextFloat(); return r.nextFloat() < threshold; }
            case 6: { static const std::set<int> on { 0, 1, 3, 4, 6 }; return on.count (i % 8) > 0; }
            case 7: { static const std::set<int> on { 0, 3, 6 }; return on.count (i % 8) > 0; }
            default: return false;
        }
    }

    enum { off = 0, step = 1, root = 2, chord = 3, degreeBase = 9 };

    void replayStyle (std::array<int, 16>& codes, int style, int from, juce::Random& r)
    {
        for (int i = from; i < 16; ++i)
            codes[(size_t) i] = styleHas (style, i, r) ? step : off;
    }

    std::array<int, 16> replayGrid (juce::Random& r, double spice, int degreeCount)
    {
        const auto c = curvesOf (spice);
        const auto chanceOf = [&r] (double p) { return r.nextFloat() < p; };
        std::array<int, 16> codes {};

        static const std::array<int, 7> freshStyles { 0, 2, 3, 4, 5, 6, 7 };
        replayStyle (codes, exactlyEqual (spice, 0.0) ? 0 : freshStyles[(size_t) r.nextInt (7)], 0, r);
        for (int b = 2; b < 16; ++b)
            if (chanceOf (0.15 * c.r)) { replayStyle (codes, r.nextInt (6), b, r); break; }

        static const std::vector<std::vector<int>> anchors { { 0 }, { 0, 8 }, { 0, 4, 8, 12 } };
        if (chanceOf (exactlyEqual (spice, 0.0) ? 0.0 : 0.2 + 0.3 * c.a))
        {
            for (auto i : anchors[(size_t) r.nextInt (3)])
                if (codes[(size_t) i] != off) codes[(size_t) i] = root;
            for (auto& code : codes)
                if (code == step && chanceOf (0.02 + 0.03 * c.a)) code = root;
        }

        static const std::vector<std::vector<int>> accents { { 4, 12 }, { 2, 6, 10, 14 }, { 6, 14 }, { 7, 15 }, { 13, 15 }, { 15 } };
        const auto pA = spice <= 0.5 ? 0.4 * spice : 0.2 + 0.05 * c.v;
        const auto pB = spice <= 0.5 ? 0.04 * spice : 0.02;
        if (chanceOf (pA))
        {
            for (auto i : accents[(size_t) r.nextInt (6)])
                if (codes[(size_t) i] != off) codes[(size_t) i] = chord;
            for (auto& code : codes)
                if (code != off && chanceOf (pB)) code = chord;
        }

        if (chanceOf (spice <= 0.5 ? 0.2 * spice : 0.1))
        {
            std::array<int, 4> map { off, step, root, chord };   // position 1..3 over Step, Root, Chord
            if (chanceOf (0.7))
                std::swap (map[2], map[3]);
            else
            {
                std::swap (map[3], map[(size_t) (1 + r.nextInt (3))]);
                std::swap (map[2], map[(size_t) (1 + r.nextInt (2))]);
            }
            for (auto& code : codes)
                code = map[(size_t) code];
        }

        const auto n = std::clamp (degreeCount, 1, 7);
        int previous = 0;
        for (int i = 0; i < 16; ++i)
        {
            if (codes[(size_t) i] == off || ! chanceOf (0.25 * spice * (i == 0 ? 1.0 / 3.0 : 1.0)))
                continue;
            int d;
            if (spice >= 0.2 && previous > 0 && chanceOf (0.2))
            {
                const auto up = r.nextBool();
                const auto by = chanceOf (0.7) ? 1 : 2;
                d = ((previous - 1 + (up ? by : -by)) % n + n) % n + 1;
            }
            else if (n < 7)
                d = 1 + r.nextInt (n);
            else
                d = replayPick (r, c.r > 0 ? degreesRamped : degreesSafe, -1) + 1;
            codes[(size_t) i] = degreeBase + d;
            previous = d;
        }
        return codes;
    }
}

TEST (SceneBands, ArpAndInputDrawsLandInTheirBands)
{
    struct Case { float spice; const Weights& modes; const Weights& rates; const Weights& chordTypes; };
    const std::vector<Case> cases {
        { 0.5f, modesBalanced, ratesLow, chordTypesLow },
        { 1.0f, modesWild, ratesHigh, chordTypesHigh },
    };

    // One seed and a long run: neighbouring seeds start JUCE's generator on nearly the same
    // first draws, which would leave narrow bands unvisited.
    std::array<int, 5> octaveBandsSeen {};
    seed (4104);
    for (const auto& c : cases)
    {
        for (int s = 0; s < 20000; ++s)
        {
            auto reference = copyOfSystemRandom();
            SceneRecord scene;
            generateScene (scene, c.spice, -2, { false, true, true }, 7);
            const auto expected = replayArpAndInput (reference, c.modes, c.rates, c.chordTypes);
            ASSERT_EQ (scene, expected) << "spice " << c.spice << " run " << s;
            ASSERT_TRUE (systemRandomMatches (reference)) << "spice " << c.spice << " run " << s;
            ++octaveBandsSeen[(size_t) (scene.octave + 2)];
        }
    }

    // The rarest band (+2, half a percent) must have come up, or its edges went untested.
    for (auto seen : octaveBandsSeen)
        EXPECT_GT (seen, 0);
}

TEST (SceneBands, GridsFollowTheirStylesAnchorsAccentsSwapsAndDegrees)
{
    seed (4105);
    for (auto spice : { 0.0f, 0.05f, 0.15f, 0.3f, 0.5f, 0.75f, 1.0f })
    {
        for (auto degreeCount : { 7, 5 })
        {
            for (int s = 0; s < 2000; ++s)
            {
                auto reference = copyOfSystemRandom();
                const auto codes = generateGridCodes (spice, degreeCount);
                const auto expected = replayGrid (reference, spice, degreeCount);
                ASSERT_EQ (std::vector<int> (codes.begin(), codes.end()), std::vector<int> (expected.begin(), expected.end()))
                    << "spice " << spice << " degrees " << degreeCount << " run " << s;
                ASSERT_TRUE (systemRandomMatches (reference)) << "spice " << spice << " run " << s;
            }
        }
    }
}

namespace
{
    using Levels = std::array<double, 16>;

    double clampLevel (double x) { return std::clamp (x, -1.0, 1.0); }

    struct ReplayTails { bool on; int length; double decay; };
    ReplayTails replayTails (juce::Random& r)
    {
        ReplayTails t;
        t.on = r.nextFloat() < 0.6f;
        t.length = 2 + r.nextInt (3);
        t.decay = 0.4 + 0.35 * r.nextFloat();
        return t;
    }

    // Tails after each peak (wrapping), then the peaks over them; returns which steps got a level.
    std::array<bool, 16> replayPeaks (Levels& l, const std::vector<int>& steps, const std::vector<double>& levels, const ReplayTails& t)
    {
        std::array<bool, 16> set {};
        if (t.on)
            for (size_t k = 0; k < steps.size(); ++k)
                for (int d = 1; d <= t.length; ++d)
                {
                    l[(size_t) ((steps[k] + d) % 16)] = levels[k] * std::pow (t.decay, d);
                    set[(size_t) ((steps[k] + d) % 16)] = true;
                }
        for (size_t k = 0; k < steps.size(); ++k)
        {
            l[(size_t) steps[k]] = levels[k];
            set[(size_t) steps[k]] = true;
        }
        return set;
    }

    Levels replayShape (juce::Random& r)
    {
        Levels l {};
        switch (r.nextInt (5))
        {
            case 0:   // walk
                l[0] = 1.6 * r.nextFloat() - 0.8;
                for (size_t i = 1; i < 16; ++i)
                    l[i] = clampLevel (l[i - 1] + 0.6 * r.nextFloat() - 0.3);
                break;

            case 1:   // motif
            {
                const auto length = r.nextInt (2) == 1 ? 8 : 4;
                std::vector<double> motif;
                for (int i = 0; i < length; ++i)
                    motif.push_back (2.0 * r.nextFloat() - 1.0);
                for (int start = 0; start < 16; start += length)
                {
                    const auto variant = start == 0 ? 0 : r.nextInt (5);
                    const auto d = start == 0 ? 0.0 : (double) r.nextFloat();
                    for (int j = 0; j < length; ++j)
                    {
                        const auto x = motif[(size_t) j];
                        const double value[] { x, x + (0.3 + 0.2 * d), x - (0.3 + 0.2 * d), motif[(size_t) (length - 1 - j)], -x };
                        l[(size_t) (start + j)] = clampLevel (value[variant]);
                    }
                }
                break;
            }

            case 2:   // accents
            {
                const auto sign = r.nextInt (2) == 1 ? 1.0 : -1.0;
                const auto startDraw = r.nextInt (100);
                const auto p = startDraw <= 14 ? 1 : startDraw <= 29 ? 2 : startDraw <= 44 ? 3 : 0;
                const auto tails = replayTails (r);
                std::vector<int> steps;
                std::vector<double> levels;
                for (int k = 0; k < 4; ++k)
                {
                    steps.push_back (p + 4 * k);
                    levels.push_back ((0.7 + 0.3 * r.nextFloat()) * (k == 1 || k == 3 ? sign : 1.0));
                }
                const auto set = replayPeaks (l, steps, levels, tails);
                for (size_t i = 0; i < 16; ++i)
                    if (! set[i])
                        l[i] = 0.4 * r.nextFloat() - 0.2;
                break;
            }

            case 3:   // hits
            {
                const auto hits = 4 + r.nextInt (4);
                std::vector<int> steps;
                std::vector<double> levels;
                for (int k = 0; k < hits; ++k)
                {
                    steps.push_back (16 * k / hits);
                    const auto level = 0.8 + 0.2 * r.nextFloat();
                    levels.push_back (r.nextInt (2) == 1 ? -level : level);
                }
                replayPeaks (l, steps, levels, replayTails (r));
                for (auto& x : l)
                    if (exactlyEqual (x, 0.0))
                        x = 0.1 * r.nextFloat() - 0.05;
                break;
            }

            default:  // curve
            {
                const auto kind = r.nextInt (5);
                const auto phase = (double) r.nextFloat();
                const auto pi = juce::MathConstants<double>::pi;
                for (int i = 0; i < 16; ++i)
                {
                    const auto t = i / 15.0;
                    const double shape[] { 2.0 * t - 1.0, 1.0 - 2.0 * t, 8.0 * t * (1.0 - t) - 1.0, 1.0 - 8.0 * t * (1.0 - t),
                                           std::sin (4.0 * pi * t + 2.0 * pi * phase) };
                    l[(size_t) i] = clampLevel (shape[kind] + 0.16 * r.nextFloat() - 0.08);
                }
                break;
            }
        }
        return l;
    }

    std::vector<int> replayLane (juce::Random& r, int target)
    {
        std::vector<int> lane;
        for (auto level : replayShape (r))
            lane.push_back (std::clamp ((int) std::round ((level + 1.0) / 2.0 * 127.0), 0, 127));

        const auto floorMax = target == -1 ? 48 : target == 75 ? 32 : 0;
        if (floorMax > 0)
            if (const auto f = r.nextInt (floorMax + 1); f > 0)
                for (auto& x : lane)
                    x = std::clamp ((int) std::round (std::clamp (x, 0, 127) * (127.0 - f) / 127.0 + f), 0, 127);
        return lane;
    }
}

TEST (SceneBands, LanesFollowTheirShapesAndFloors)
{
    seed (4106);
    for (auto target : { -1, 74, 75 })
    {
        for (int s = 0; s < 5000; ++s)
        {
            auto reference = copyOfSystemRandom();
            SceneRecord scene;
            generateScene (scene, 0.7f, target, {}, 7);
            const auto expected = replayLane (reference, target);
            ASSERT_EQ (std::vector<int> (scene.lane.begin(), scene.lane.end()), expected) << "target " << target << " run " << s;
            ASSERT_TRUE (systemRandomMatches (reference)) << "target " << target << " run " << s;
        }
    }
}

// ---- Randomize and Mutate on the live scene ----------------------------------------------

namespace
{
    enum Scope { everything = 0, arpOnly = 8, modulationOnly = 9, swingOnly = 10 };

    int replayChordRow (juce::Random& r, int chordType)
    {
        const auto f = r.nextFloat();
        if (f < 0.55f) return chordType <= 3 ? 3 : 0;
        const std::array<float, 7> upTo { 0.61f, 0.67f, 0.79f, 0.85f, 0.91f, 0.95f, 0.98f };
        for (int i = 0; i < 7; ++i)
            if (f < upTo[(size_t) i])
                return i + 1;
        return 8;
    }

    int replayTarget (juce::Random& r)
    {
        const auto f = r.nextFloat();
        return f < 0.6f ? -1 : f < 0.9f ? 74 : 75;
    }

    double repeatChance (double s) { return s <= 0.2 ? s / 0.2 * 0.5 : 0.5 + (s - 0.2) / 0.8 * 0.35; }

    // "Modulation only" mutate: every pass moves one lane step of the first g.
    std::vector<int> replayLaneMutate (juce::Random& r, std::vector<int> lane, double s, int g)
    {
        int passes = 0;
        do
        {
            r.nextFloat();                                   // the part pick, with one part to pick
            auto& x = lane[(size_t) r.nextInt (g)];
            if (x == -1)
                x = r.nextInt (128);
            else
            {
                const auto k = (int) std::round (30 * s + 8);
                const auto dir = r.nextBool() ? 1 : -1;
                const auto moved = std::clamp (x + dir * (r.nextInt (k) + 1), 0, 127);
                x = moved != x ? moved : std::clamp (x - dir * (r.nextInt (k) + 1), 0, 127);
            }
        }
        while (++passes < 4 && r.nextFloat() < repeatChance (s));
        return lane;
    }
}

class SceneOperationNumbers : public GenerationTest
{
protected:
    std::vector<int> laneValues() const { return { store.live.lane.begin(), store.live.lane.end() }; }
};

TEST_F (SceneOperationNumbers, ModulationOnlyRandomizePicksItsTargetByBand)
{
    set (ids::arpRandomizeScope, modulationOnly);
    set (ids::arpSpice, 0.3f);
    std::map<int, int> targetsSeen;
    seed (4201);
    for (int run = 0; run < 3000; ++run)
    {
        auto reference = copyOfSystemRandom();
        randomizeScene (params, store);
        const auto target = replayTarget (reference);
        ASSERT_EQ (readI (ids::arpCcLaneNumber), target) << "run " << run;
        ASSERT_EQ (laneValues(), replayLane (reference, target)) << "run " << run;
        ASSERT_TRUE (systemRandomMatches (reference)) << "run " << run;
        ++targetsSeen[target];
    }
    EXPECT_EQ (targetsSeen.size(), 3u);
}

TEST_F (SceneOperationNumbers, ArpOnlyRandomizeSetsTheChordRowByBand)
{
    struct Case { float spice; const Weights& modes; const Weights& rates; };
    const std::vector<Case> cases { { 0.5f, modesBalanced, ratesLow }, { 1.0f, modesWild, ratesHigh } };

    set (ids::arpRandomizeScope, arpOnly);
    seed (4202);
    for (const auto& c : cases)
    {
        set (ids::arpSpice, c.spice);
        for (int run = 0; run < 3000; ++run)
        {
            auto reference = copyOfSystemRandom();
            const auto chordType = run % 10;
            set (ids::arpChordType, (float) chordType);
            randomizeScene (params, store);

            SceneRecord expected;
            replayArp (reference, expected, c.modes, c.rates);
            ASSERT_EQ (readI (ids::arpMode), expected.mode) << "run " << run;
            ASSERT_EQ (readI (ids::arpOctaves), expected.octaves) << "run " << run;
            ASSERT_EQ (readI (ids::arpRate), expected.rate) << "run " << run;
            ASSERT_EQ (readI (ids::arpChordRowType), replayChordRow (reference, chordType)) << "run " << run;
            ASSERT_TRUE (systemRandomMatches (reference)) << "run " << run;
        }
    }
}

TEST_F (SceneOperationNumbers, SwingOnlyRandomizeCubesItsDraw)
{
    set (ids::arpRandomizeScope, swingOnly);
    seed (4203);
    for (auto spice : { 0.2f, 0.8f })
    {
        set (ids::arpSpice, spice);
        for (int run = 0; run < 200; ++run)
        {
            auto reference = copyOfSystemRandom();
            randomizeScene (params, store);
            const auto t = (double) reference.nextFloat();
            // The parameter keeps whole hundredths.
            EXPECT_NEAR (readF (ids::arpSwing), t * t * t * std::max (0.5, (double) spice) / 2.0, 0.0051) << "run " << run;
        }
    }
}

TEST_F (SceneOperationNumbers, ModulationMutateStepsByItsSpiceRange)
{
    set (ids::arpRandomizeScope, modulationOnly);
    set (ids::arpGridLength, 15.0f);
    seed (4204);
    for (auto spice : { 0.0f, 0.3f, 0.6f, 1.0f })
    {
        set (ids::arpSpice, spice);
        for (int run = 0; run < 1500; ++run)
        {
            for (int i = 0; i < 16; ++i)    // a few empty steps among the rest, some at the edges
                store.live.lane[(size_t) i] = i % 5 == 0 ? -1 : i % 5 == 1 ? 0 : i % 5 == 2 ? 127 : 60 + i;
            auto reference = copyOfSystemRandom();
            const auto expected = replayLaneMutate (reference, laneValues(), spice, 16);
            mutateScene (params, store);
            ASSERT_EQ (laneValues(), expected) << "spice " << spice << " run " << run;
            ASSERT_TRUE (systemRandomMatches (reference)) << "spice " << spice << " run " << run;
        }
    }
}

// Every pass of these scopes moves one float by the step (the start values leave room for four
// passes either way), so the total change is a whole number of steps.
TEST_F (SceneOperationNumbers, GateAndSwingStepsGrowWithSpice)
{
    struct Case { Scope scope; const char* id; float spice; double step; };
    const std::vector<Case> cases {
        { arpOnly,   ids::arpGate,  0.0f,  0.08 },
        { arpOnly,   ids::arpGate,  0.1f,  0.10 },
        { arpOnly,   ids::arpGate,  0.25f, 0.13 },
        { swingOnly, ids::arpSwing, 0.0f,  0.06 },
        { swingOnly, ids::arpSwing, 0.3f,  0.09 },
        { swingOnly, ids::arpSwing, 0.5f,  0.11 },
    };

    seed (4205);
    for (const auto& c : cases)
    {
        set (ids::arpRandomizeScope, c.scope);
        set (ids::arpSpice, c.spice);
        std::set<int> stepCounts;
        for (int run = 0; run < 300; ++run)
        {
            set (c.id, 0.5f);
            const auto before = readF (c.id);
            mutateScene (params, store);
            const auto steps = (readF (c.id) - before) / c.step;
            ASSERT_NEAR (steps, std::round (steps), 0.01) << c.id << " at spice " << c.spice << " moved " << readF (c.id) - before;
            stepCounts.insert ((int) std::round (steps));
        }
        EXPECT_TRUE (stepCounts.count (1) + stepCounts.count (-1) > 0) << c.id << " at spice " << c.spice << " never moved one step";
    }
}

// At spice 0 there is one pass, and Grid, Input and Arp weigh 65, 10 and 15.
TEST_F (SceneOperationNumbers, MutatePicksItsPartByWeight)
{
    set (ids::arpRandomizeScope, everything);
    set (ids::arpSpice, 0.0f);
    const char* inputIds[] { ids::arpChordType, ids::arpAddBass, ids::arpVoicing, ids::arpOctave };
    const char* arpIds[] { ids::arpMode, ids::arpChordRowType, ids::arpOctaves, ids::arpGate };
    const auto changedAny = [this] (const ParameterSnapshot& before, const char* const* list) {
        for (int i = 0; i < 4; ++i)
            if (! exactlyEqual (before.at (list[i]), rawParameter (params, list[i])))
                return true;
        return false;
    };

    seed (4206);
    const WeightedOutcomes parts { { 65, 10, 15 }, { 7, 1, 2 } };
    expectDrawsFollowWeights (parts, "mutate part", [&] {
        store.live.cells = defaultGridCells();     // all Steps: a grid pass always changes a column
        const auto cells = store.live.cells;
        ParameterSnapshot before;
        for (auto* list : { inputIds, arpIds })
            for (int i = 0; i < 4; ++i)
                before[list[i]] = rawParameter (params, list[i]);

        mutateScene (params, store);
        const auto grid = store.live.cells != cells;
        const auto input = changedAny (before, inputIds);
        const auto arp = changedAny (before, arpIds);
        if (grid + input + arp != 1)
            return -1;
        return grid ? 0 : input ? 1 : 2;
    });
}

// The wide scopes move the key with chance max((spice - 0.9) * 5, 0); a move always changes
// the root or the scale.
TEST_F (SceneOperationNumbers, EverythingMovesTheKeyOnlyAtTheTopOfTheSpice)
{
    set (ids::arpRandomizeScope, everything);
    struct Case { float spice; WeightedOutcomes keptOrMoved; };
    const std::vector<Case> cases {
        { 0.9f,  { { 100, 0 }, { 5 } } },
        { 0.95f, { { 75, 25 }, { 15, 5 } } },  // 25 : 75 by a fifth either way
        { 1.0f,  { { 50, 50 }, { 10 } } },    // a slope of 4 instead of 5 gives 40 : 60
    };

    seed (4207);
    for (const auto& c : cases)
    {
        set (ids::arpSpice, c.spice);
        expectDrawsFollowWeights (c.keptOrMoved, "key moves at spice " + std::to_string (c.spice), [&] {
            const auto root = readI (ids::root), scale = readI (ids::scale);
            randomizeScene (params, store);
            return readI (ids::root) != root || readI (ids::scale) != scale ? 1 : 0;
        });
    }
}
