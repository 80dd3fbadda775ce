/*
 * Builds and mutates scene records from a spice value. Arp and input settings come from weighted
 * tables and single-draw threshold bands. The grid is built as one code per column through a fixed
 * series of passes (rhythm, root anchors, chord accents, role swap, degrees) and then written into
 * the cell rows. A modulation lane comes from one of five level shapes mapped to 0..127, with a
 * floor for velocity and decay. Mutation rewrites single columns, repeating with the spice repeat
 * chance. All draws share one generator, so a seeded run repeats only if the calls keep their
 * order.
 */
#include "generation/SceneGenerator.h"
#include "generation/GenerationMath.h"
#include "model/FloatCompare.h"

#include <algorithm>
#include <cmath>

namespace zintolo
{
    using namespace scenegen;

    namespace
    {
        juce::Random& rng() { return generationRandom(); }

        // Returns the index of the first threshold above f, or count when none is. With
        // octavesThresholds, f = 0.85 gives band 2, so 3 octaves, and f = 0.97 gives band 3, so 4
        // octaves.
        int firstBandIndex (float f, const float* thresholds, int count)
        {
            for (int i = 0; i < count; ++i)
                if (f < thresholds[i])
                    return i;
            return count;
        }

        // ---- Arp and Input parts -------------------------------------------------------

        void generateArpPart (SceneRecord& scene, float spice)
        {
            scene.mode = weightedPick (modeWeights (spice), modeOverrun);

            const auto octavesBand = firstBandIndex (rng().nextFloat(), octavesThresholds.data(), (int) octavesThresholds.size());
            scene.octaves = octavesBand + 1;

            // The square root skews gates towards long values within 0.2..1.0. A draw of 0.25
            // gives 0.2 + 0.8 * 0.5 = 0.6.
            scene.gate = 0.2f + 0.8f * std::sqrt (rng().nextFloat());

            scene.rate = weightedPick (rateWeights (spice), rateOverrun);
        }

        void generateInputPart (SceneRecord& scene, float spice)
        {
            const auto bassDraw = rng().nextFloat();
            // Below 0.5 there is no bass, below 0.9 the value is 1, and otherwise one of 2..5.
            if (bassDraw < bassNoneBelow)       scene.bass = 0;
            else if (bassDraw < bassAddBelow)   scene.bass = 1;
            else                                scene.bass = 2 + rng().nextInt (4);

            scene.chordType = weightedPick (chordTypeWeights (spice), chordTypeOverrun);

            // No chord and no bass would leave the scene silent.
            if (scene.chordType == 0 && scene.bass == 0)
                scene.bass = 1;

            const auto voicingDraw = rng().nextFloat();
            if (voicingDraw < voicingCloseBelow)      scene.voicing = 0;
            else if (voicingDraw < voicingOpenBelow)  scene.voicing = 1;
            else                                      scene.voicing = 2 + rng().nextInt (5);

            // Bands 0..4 map through octaveValues to 0, -1, +1, +2 and -2. A draw of 0.95 falls in
            // band 2, so +1.
            const auto octaveBand = firstBandIndex (rng().nextFloat(), octaveThresholds.data(), (int) octaveThresholds.size());
            scene.octave = octaveValues[(size_t) octaveBand];
        }

        // ---- Grid part -------------------------------------------------------------------

        bool isOn (int code) { return code != codeOff; }

        // Style 5: each step draws its own threshold, then the value it is compared with.
        bool randomStepIsOn()
        {
            // Each step gets its own threshold in 0.4..0.8, so the density varies from step to
            // step.
            const auto threshold = 0.4f + 0.4f * rng().nextFloat();
            return rng().nextFloat() < threshold;
        }

        // Writes style `style` over steps from..15: on steps become Step, the others off.
        void applyRhythmStyle (ColumnCodes& codes, int style, int from)
        {
            // Every column from `from` on is overwritten, roles included. This is why placeRhythm
            // runs before the role passes, and why a mid-bar change keeps only the columns before
            // it.
            for (int i = from; i < numGridColumns; ++i)
            {
                bool on = false;
                switch (style)
                {
                    // Style 1 (odd steps) is missing from freshRhythmStyles, so it arises only
                    // from the style change draw.
                    case 0: on = true; break;
                    case 1: on = (i % 2) == 1; break;
                    case 2: on = (i % 2) == 0; break;
                    case 3: on = (i % 4) != 3; break;
                    case 4: on = std::find (syncopatedSteps.begin(), syncopatedSteps.end(), i) != syncopatedSteps.end(); break;
                    case 5: on = randomStepIsOn(); break;
                    case 6: { const auto m = i % 8; on = m == 0 || m == 1 || m == 3 || m == 4 || m == 6; break; }
                    case 7: { const auto m = i % 8; on = m == 0 || m == 3 || m == 6; break; }
                    // Styles outside 0..7 turn every column from `from` off.
                    default: break;
                }
                codes[(size_t) i] = on ? codeStep : codeOff;
            }
        }

        void placeRhythm (ColumnCodes& codes, const SpiceCurves& c)
        {
            // Spice at the very bottom of its range (not merely small) keeps the plain rhythm.
            const auto style = exactlyEqual (c.s, 0.0f) ? 0 : freshRhythmStyles[(size_t) rng().nextInt ((int) freshRhythmStyles.size())];
            // A spice of exactly 0 always gets style 0; any larger spice draws one of the fresh
            // styles uniformly.
            applyRhythmStyle (codes, style, 0);

            // From column 2 on, each column has a 0.15 * r chance to start a new style there. The
            // first hit ends the loop, so a bar has at most one change, and none below 10 % spice,
            // where r is 0.
            for (int b = 2; b < numGridColumns; ++b)
            {
                if (chance (0.15 * c.r))
                {
                    // nextInt(styleChangeStyles) yields styles 0..5, so styles 6 and 7 appear only
                    // as fresh styles.
                    applyRhythmStyle (codes, rng().nextInt (styleChangeStyles), b);
                    break;
                }
            }
        }

        template <size_t N>
        void markStepsThatAreOn (ColumnCodes& codes, const std::array<int, N>& steps, int code)
        {
            // Entries of -1 pad the shorter sets. Only columns that are already on are upgraded,
            // so an off column in a set stays off, while a Root or Chord column in the set is
            // overwritten.
            for (auto step : steps)
                if (step >= 0 && isOn (codes[(size_t) step]))
                    codes[(size_t) step] = code;
        }

        void placeRootAnchors (ColumnCodes& codes, const SpiceCurves& c)
        {
            // At spice 0 anchors never appear. Above it the chance runs from 0.2 to 0.5 with a,
            // for example 0.35 at spice 0.1, where a is 0.5.
            const auto p = exactlyEqual (c.s, 0.0f) ? 0.0 : 0.2 + 0.3 * c.a;
            if (! chance (p))
                return;

            markStepsThatAreOn (codes, rootAnchorSets[(size_t) rng().nextInt ((int) rootAnchorSets.size())], codeRoot);

            // Apart from the chosen set, each remaining plain Step column may also become a Root,
            // with a chance of 2 % to 5 %.
            for (auto& code : codes)
                if (code == codeStep && chance (0.02 + 0.03 * c.a))
                    code = codeRoot;
        }

        void placeChordAccents (ColumnCodes& codes, const SpiceCurves& c)
        {
            // Both chances are continuous at spice 0.5: pA is 0.2 and pB is 0.02 there. pA then
            // grows to 0.25 at spice 1. At spice 0.25, pA is 0.1.
            const auto pA = c.s <= 0.5f ? 0.4 * c.s  : 0.2 + 0.05 * c.v;
            const auto pB = c.s <= 0.5f ? 0.04 * c.s : 0.02;
            if (! chance (pA))
                return;

            markStepsThatAreOn (codes, chordAccentSets[(size_t) rng().nextInt ((int) chordAccentSets.size())], codeChord);

            // Any on column, Root anchors included, may turn into a Chord, so accents win over
            // anchors.
            for (auto& code : codes)
                if (isOn (code) && chance (pB))
                    code = codeChord;
        }

        void swapRoles (ColumnCodes& codes, const SpiceCurves& c)
        {
            // The swap chance is 0.2 * spice up to spice 0.5, then stays at 0.1.
            if (! chance (c.s <= 0.5f ? 0.2 * c.s : 0.1))
                return;

            // Index = code (1 Step, 2 Root, 3 Chord); slot 0 unused.
            std::array<int, 4> mapping { codeOff, codeStep, codeRoot, codeChord };
            // In 70 % of cases only Root and Chord trade places. Otherwise the two swaps shuffle
            // Step, Root and Chord into one of the six orders with equal odds, the unchanged order
            // included.
            if (chance (0.7))
            {
                mapping[codeRoot] = codeChord;
                mapping[codeChord] = codeRoot;
            }
            else
            {
                std::swap (mapping[3], mapping[(size_t) (1 + rng().nextInt (3))]);
                std::swap (mapping[2], mapping[(size_t) (1 + rng().nextInt (2))]);
            }

            // Degrees are placed after this pass, so the remap only ever sees codes 1..3.
            for (auto& code : codes)
                if (code >= codeStep && code <= codeChord)
                    code = mapping[(size_t) code];
        }

        int wrapDegree (int degree, int n)
        {
            // Wraps cyclically into 1..n. With n = 5, degree 0 becomes 5 and degree 7 becomes 2.
            return ((degree - 1) % n + n) % n + 1;
        }

        void placeDegrees (ColumnCodes& codes, const SpiceCurves& c, int degreeCount)
        {
            // `previous` stays at 0 until a first degree is placed. It then carries across off and
            // skipped columns.
            const auto n = juce::jlimit (1, 7, degreeCount);
            int previous = 0;

            for (int i = 0; i < numGridColumns; ++i)
            {
                if (! isOn (codes[(size_t) i]))
                    continue;

                // Each on column gets a degree with chance 0.25 * spice, and column 0 only a third
                // of that. At spice 1 that is 0.25, and about 0.083 for column 0.
                const auto p = 0.25 * c.s * (i == 0 ? 1.0 / 3.0 : 1.0);
                if (! chance (p))
                    continue;

                int degree;
                // From spice 0.2, after an earlier degree, there is a 20 % chance to step up or
                // down from it. The step is 1 in 70 % of cases and otherwise 2, wrapped into 1..n.
                if (c.s >= 0.2f && previous > 0 && chance (0.2))
                {
                    const auto up = rng().nextBool();
                    const auto distance = chance (0.7) ? 1 : 2;
                    degree = wrapDegree (previous + (up ? distance : -distance), n);
                }
                else
                {
                    degree = pickDegree (c.s, n);
                }

                // The degree code replaces the column's role code, so a degree column loses its
                // Step, Root or Chord.
                codes[(size_t) i] = degreeCodeBase + degree;
                previous = degree;
            }
        }

        // ---- Lane shapes (levels -1..1) ---------------------------------------------------

        using Levels = std::array<double, numGridColumns>;

        double clampLevel (double x) { return juce::jlimit (-1.0, 1.0, x); }

        Levels walkShape()
        {
            Levels l {};
            // The walk starts within -0.8..0.8 and moves by at most 0.3 per step, clamped to
            // -1..1.
            l[0] = 1.6 * rng().nextFloat() - 0.8;
            for (int i = 1; i < numGridColumns; ++i)
                l[(size_t) i] = clampLevel (l[(size_t) i - 1] + 0.6 * rng().nextFloat() - 0.3);
            return l;
        }

        Levels motifShape()
        {
            // A motif of 4 or 8 levels repeats across the bar. The first copy is unchanged; each
            // later copy draws a variant: unchanged, raised or lowered by 0.3..0.5, reversed, or
            // inverted.
            const auto length = rng().nextInt (2) == 1 ? 8 : 4;
            std::array<double, 8> motif {};
            for (int i = 0; i < length; ++i)
                motif[(size_t) i] = 2.0 * rng().nextFloat() - 1.0;

            Levels l {};
            for (int start = 0; start < numGridColumns; start += length)
            {
                auto variant = 0;
                auto d = 0.0;
                if (start > 0)
                {
                    variant = rng().nextInt (5);
                    d = rng().nextFloat();
                }

                for (int j = 0; j < length; ++j)
                {
                    auto x = motif[(size_t) j];
                    switch (variant)
                    {
                        case 1: x += 0.3 + 0.2 * d; break;
                        case 2: x -= 0.3 + 0.2 * d; break;
                        case 3: x = motif[(size_t) (length - 1 - j)]; break;
                        case 4: x = -x; break;
                        default: break;
                    }
                    l[(size_t) (start + j)] = clampLevel (x);
                }
            }
            return l;
        }

        struct Tails
        {
            bool on = false;
            int length = 0;
            double decay = 0.0;
        };

        Tails drawTails()
        {
            Tails t;
            // Tails appear 60 % of the time. Their length is 2..4 steps and their decay factor
            // 0.4..0.75.
            t.on = rng().nextFloat() < 0.6f;
            t.length = 2 + rng().nextInt (3);
            t.decay = 0.4 + 0.35 * rng().nextFloat();
            return t;
        }

        // Lays decaying tails after each peak, then the peaks themselves over any tail.
        void writePeaks (Levels& l, std::array<bool, numGridColumns>& set,
                         const int* steps, const double* levels, int count, const Tails& tails)
        {
            if (tails.on)
            {
                for (int k = 0; k < count; ++k)
                {
                    for (int d = 1; d <= tails.length; ++d)
                    {
                        // Tails wrap past the last column to the start. A later peak's tail
                        // overwrites an earlier one, and the peaks are written last, so no tail
                        // covers a peak. With level 0.9 and decay 0.5, the next two steps get 0.45
                        // and 0.225.
                        const auto step = (steps[k] + d) % numGridColumns;
                        l[(size_t) step] = levels[k] * std::pow (tails.decay, d);
                        set[(size_t) step] = true;
                    }
                }
            }

            for (int k = 0; k < count; ++k)
            {
                l[(size_t) steps[k]] = levels[k];
                set[(size_t) steps[k]] = true;
            }
        }

        Levels accentShape()
        {
            // The sign applies only to the second and fourth peaks, so a negative sign makes the
            // peaks alternate in polarity.
            const auto sign = rng().nextInt (2) == 1 ? 1.0 : -1.0;
            const auto startDraw = rng().nextInt (100);
            // Start offset 1, 2 and 3 each have 15 %, and 0 has 55 %. The peaks fall on start,
            // start + 4, start + 8 and start + 12.
            const auto start = startDraw < 15 ? 1 : startDraw < 30 ? 2 : startDraw < 45 ? 3 : 0;
            const auto tails = drawTails();

            std::array<int, 4> steps {};
            std::array<double, 4> levels {};
            for (int k = 0; k < 4; ++k)
            {
                steps[(size_t) k] = start + 4 * k;
                levels[(size_t) k] = (0.7 + 0.3 * rng().nextFloat()) * ((k % 2) == 1 ? sign : 1.0);
            }

            Levels l {};
            std::array<bool, numGridColumns> set {};
            writePeaks (l, set, steps.data(), levels.data(), 4, tails);

            // Columns left without a peak or tail get small noise in -0.2..0.2.
            for (int i = 0; i < numGridColumns; ++i)
                if (! set[(size_t) i])
                    l[(size_t) i] = 0.4 * rng().nextFloat() - 0.2;
            return l;
        }

        Levels hitShape()
        {
            // 4..7 hits are spread evenly from column 0. With 16 columns, 5 hits land on 0, 3, 6,
            // 9 and 12, and each hit has a random sign.
            const auto hits = 4 + rng().nextInt (4);
            std::array<int, 7> steps {};
            std::array<double, 7> levels {};
            for (int k = 0; k < hits; ++k)
            {
                steps[(size_t) k] = (numGridColumns * k) / hits;
                const auto level = 0.8 + 0.2 * rng().nextFloat();
                levels[(size_t) k] = rng().nextInt (2) == 1 ? -level : level;
            }
            const auto tails = drawTails();

            Levels l {};
            std::array<bool, numGridColumns> set {};
            writePeaks (l, set, steps.data(), levels.data(), hits, tails);

            // Steps no peak wrote to still hold their initial 0.
            for (auto& x : l)
                if (exactlyEqual (x, 0.0))
                    x = 0.1 * rng().nextFloat() - 0.05;
            return l;
        }

        Levels curveShape()
        {
            // The five curve kinds are a rising ramp, a falling ramp, a hump from -1 at the ends
            // to +1 in the middle, the mirrored dip, and a two-cycle sine with a random phase.
            const auto kind = rng().nextInt (5);
            const auto phase = (double) rng().nextFloat();
            Levels l {};
            for (int i = 0; i < numGridColumns; ++i)
            {
                const auto t = i / 15.0;
                double x = 0.0;
                switch (kind)
                {
                    case 0:  x = 2.0 * t - 1.0; break;
                    case 1:  x = 1.0 - 2.0 * t; break;
                    case 2:  x = 8.0 * t * (1.0 - t) - 1.0; break;
                    case 3:  x = 1.0 - 8.0 * t * (1.0 - t); break;
                    default: x = std::sin (4.0 * juce::MathConstants<double>::pi * t + 2.0 * juce::MathConstants<double>::pi * phase); break;
                }
                // Each point gets jitter of up to ±0.08, then is clamped.
                l[(size_t) i] = clampLevel (x + 0.16 * rng().nextFloat() - 0.08);
            }
            return l;
        }

        // Velocity and decay lanes get a random floor so quiet steps stay audible.
        void applyLaneFloor (LaneCells& lane, int target)
        {
            // Only velocity and decay lanes get a floor; cutoff and other targets keep the full
            // range.
            const auto floorMax = target == velocityTarget ? velocityFloorMax
                                : target == decayController ? decayFloorMax : 0;
            if (floorMax == 0)
                return;

            // A floor of 0 leaves the lane as it is. Otherwise values are squeezed into f..127.
            // With f = 32, 0 becomes 32, 127 stays 127, and 64 becomes round(64 * 95 / 127 + 32) =
            // 80.
            const auto f = rng().nextInt (floorMax + 1);
            if (f <= 0)
                return;

            for (auto& x : lane)
            {
                const auto scaled = juce::jlimit (0, 127, x) * (127.0 - f) / 127.0 + f;
                x = juce::jlimit (0, 127, roundHalfAway (scaled));
            }
        }

        // Index of mutateColumnWeights -> the kind it makes.
        constexpr std::array<ColumnKind, 5> columnKindPickOrder {
            ColumnKind::clear, ColumnKind::step, ColumnKind::root, ColumnKind::chord, ColumnKind::degree
        };
    }

    // ---- Weight tables -------------------------------------------------------------------

    std::array<int, 16> modeWeights (float spice)
    {
        // Up to spice 0.5 the blend runs from safe to balanced with u, and above that from
        // balanced to wild with v. At spice 0.25, the first weight is round(20 * 0.5 + 7 * 0.5) =
        // 14.
        const auto c = spiceCurves (spice);
        return c.s <= 0.5f ? blendWeights (modeWeightsSafe, modeWeightsBalanced, c.u)
                           : blendWeights (modeWeightsBalanced, modeWeightsWild, c.v);
    }

    std::array<int, 14> rateWeights (float spice)
    {
        // v is 0 up to spice 0.5, so the low table applies unchanged up to that point.
        return blendWeights (rateWeightsLow, rateWeightsHigh, spiceCurves (spice).v);
    }

    std::array<int, 10> chordTypeWeights (float spice)
    {
        return blendWeights (chordTypeWeightsLow, chordTypeWeightsHigh, spiceCurves (spice).v);
    }

    std::array<int, 13> rootWeights (int currentRoot)
    {
        // Index 0 keeps weight 0, so any pick is a key 1..12, and the current key is skipped. With
        // no current root (0) only the key factor counts. Otherwise the fifths distance is
        // weighted too: from 1, key 8 is 7 semitones up, distance 1, giving 30 * 10 = 300, while
        // key 2 gets 3 * 2 = 6.
        const auto c = juce::jlimit (0, 12, currentRoot);
        std::array<int, 13> w {};
        for (int k = 1; k <= 12; ++k)
        {
            if (k == c)
                continue;

            const auto keyFactor = rootKeyFactor[(size_t) (k - 1)];
            if (c == 0)
                w[(size_t) k] = keyFactor;
            else
                w[(size_t) k] = rootWeightByFifths[(size_t) fifthsDistance[(size_t) (((k - c) % 12 + 12) % 12)]] * keyFactor;
        }
        return w;
    }

    std::array<int, 5> mutateColumnWeights (ColumnKind currentKind, float spice)
    {
        const auto c = spiceCurves (spice);
        // Weights for clear, step, root, chord and degree, in columnKindPickOrder. Spice 0 gives
        // 100, 800, 200, 0, 0, and spice 1 gives 100, 200, 200, 200, 800. Chord needs r, so it
        // stays out below 10 % spice.
        std::array<int, 5> w {
            100,
            roundHalfAway (800.0 - 600.0 * c.s),
            200,
            roundHalfAway (200.0 * c.r),
            roundHalfAway (800.0 * c.s)
        };

        // The column's present kind gets weight 0, so a filled column always changes kind. An
        // empty column may still draw clear and stay empty.
        if (currentKind != ColumnKind::empty)
            w[(size_t) currentKind] = 0;

        return w;
    }

    // ---- Picks ---------------------------------------------------------------------------

    int pickDegree (float spice, int degreeCount)
    {
        // With fewer than 7 degrees the pick is uniform over 1..n. With 7, the table applies, and
        // the 4th and 7th are excluded while r is 0.
        const auto n = juce::jmax (1, degreeCount);
        if (n < 7)
            return 1 + rng().nextInt (n);

        const auto& weights = spiceCurves (spice).r > 0.0f ? degreeWeightsRamped : degreeWeightsSafe;
        const auto picked = weightedPick (weights, -1);
        return picked < 0 ? 1 : picked + 1;
    }

    int pickRoot (int currentRoot)
    {
        // If every weight is 0, the current root is kept.
        const auto picked = weightedPick (rootWeights (currentRoot), -1);
        return picked < 0 ? currentRoot : picked;
    }

    int pickScale (int currentScale)
    {
        auto weights = scaleWeights;
        // The current scale is excluded so that a pick always moves to another scale. An
        // out-of-range current scale excludes nothing.
        if (currentScale >= 0 && currentScale < (int) weights.size())
            weights[(size_t) currentScale] = 0;

        const auto picked = weightedPick (weights, -1);
        return picked < 0 ? currentScale : picked;
    }

    // ---- Lane ----------------------------------------------------------------------------

    LaneCells generateLane()
    {
        Levels levels {};
        // Each of the five shapes has the same chance.
        switch (rng().nextInt (5))
        {
            case 0:  levels = walkShape(); break;
            case 1:  levels = motifShape(); break;
            case 2:  levels = accentShape(); break;
            case 3:  levels = hitShape(); break;
            default: levels = curveShape(); break;
        }

        LaneCells lane {};
        for (int i = 0; i < numGridColumns; ++i)
            lane[(size_t) i] = juce::jlimit (0, 127, roundHalfAway ((levels[(size_t) i] + 1.0) / 2.0 * 127.0));
        return lane;
    }

    // ---- Grid ----------------------------------------------------------------------------

    ColumnCodes generateGridCodes (float spice, int degreeCount)
    {
        // The pass order matters. Rhythm sets every column, the role passes only upgrade on
        // columns, and degrees come last so the role swap never remaps them.
        const auto c = spiceCurves (spice);
        ColumnCodes codes {};
        placeRhythm (codes, c);
        placeRootAnchors (codes, c);
        placeChordAccents (codes, c);
        swapRoles (codes, c);
        placeDegrees (codes, c, degreeCount);
        return codes;
    }

    void writeGridCodes (GridCells& cells, const ColumnCodes& codes)
    {
        for (int col = 0; col < numGridColumns; ++col)
        {
            // Every row of the column is cleared first, so each column ends with at most one row
            // set. A degree column stores the degree value itself.
            for (auto& row : cells)
                row[(size_t) col] = 0;

            const auto code = codes[(size_t) col];
            if (code == codeStep)              cells[stepRow][(size_t) col] = 1;
            else if (code == codeRoot)         cells[rootRow][(size_t) col] = 1;
            else if (code == codeChord)        cells[chordRow][(size_t) col] = 1;
            else if (code > degreeCodeBase)    cells[degreeRow2][(size_t) col] = code - degreeCodeBase;
        }
    }

    // ---- Whole scene ---------------------------------------------------------------------

    void generateScene (SceneRecord& scene, float spice, int modulationTarget, ScenePartFlags parts, int degreeCount)
    {
        // Only the parts flagged are regenerated, and others keep their values. The lane is
        // rebuilt for any target except noTarget, with the floor chosen by that target.
        if (parts.arp)
            generateArpPart (scene, spice);

        if (parts.input)
            generateInputPart (scene, spice);

        if (parts.grid)
            writeGridCodes (scene.cells, generateGridCodes (spice, degreeCount));

        if (modulationTarget != noTarget)
        {
            scene.lane = generateLane();
            applyLaneFloor (scene.lane, modulationTarget);
        }
    }

    // ---- Mutation ------------------------------------------------------------------------

    ColumnKind columnKind (const GridCells& cells, int column)
    {
        // The column is clamped into range. The first nonzero row, scanned from row 0, decides the
        // kind, with every row up to degreeRow2 counting as a degree.
        const auto col = (size_t) juce::jlimit (0, numGridColumns - 1, column);
        for (int row = 0; row < numGridRows; ++row)
        {
            if (cells[(size_t) row][col] == 0)
                continue;

            if (row <= degreeRow2)   return ColumnKind::degree;
            if (row == chordRow)     return ColumnKind::chord;
            if (row == stepRow)      return ColumnKind::step;
            return ColumnKind::root;
        }
        return ColumnKind::empty;
    }

    void mutateColumn (GridCells& cells, float spice, int columns, int degreeCount)
    {
        // The column is drawn from the first `columns` columns, with the count clamped to at least
        // 1.
        const auto col = rng().nextInt (juce::jlimit (1, numGridColumns, columns));
        const auto picked = weightedPick (mutateColumnWeights (columnKind (cells, col), spice), -1);
        if (picked < 0)
            return;

        // The column is cleared before the new kind is written, so clear leaves it empty.
        for (auto& row : cells)
            row[(size_t) col] = 0;

        switch (columnKindPickOrder[(size_t) picked])
        {
            case ColumnKind::step:   cells[stepRow][(size_t) col] = 1; break;
            case ColumnKind::root:   cells[rootRow][(size_t) col] = 1; break;
            case ColumnKind::chord:  cells[chordRow][(size_t) col] = 1; break;
            case ColumnKind::degree: cells[degreeRow2][(size_t) col] = pickDegree (spice, degreeCount); break;
            case ColumnKind::clear:
            case ColumnKind::empty:  break;
        }
    }

    void mutateSceneRecord (SceneRecord& scene, float spice, int degreeCount)
    {
        // At least one column changes, and at most 4. After each change another follows with the
        // repeat chance, 0.85 at spice 1.
        const auto repeatChance = spiceRepeatChance (spiceCurves (spice).s);
        int done = 0;
        do
        {
            mutateColumn (scene.cells, spice, numGridColumns, degreeCount);
            ++done;
        }
        while (done < 4 && rng().nextFloat() < repeatChance);
    }
}
