#pragma once

#include <array>

// Weights and probabilities of the scene generator. They are tuned by ear; change them only
// together with a listening pass.
namespace zintolo::scenegen
{
    // Note order weights, in the order of choices::modes, at spice 0, 0.5 and 1; in between
    // they are blended.
    inline constexpr std::array<int, 16> modeWeightsSafe     { 20, 20, 15, 10, 5, 5, 5, 4, 3, 2, 2, 2, 2, 2, 2, 1 };
    inline constexpr std::array<int, 16> modeWeightsBalanced {  7,  7,  7,  7, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6 };
    inline constexpr std::array<int, 16> modeWeightsWild     {  4,  4,  4,  4, 5, 5, 6, 6, 6, 10, 10, 8, 8, 10, 8, 3 };
    inline constexpr int modeOverrun = 15;

    // Rate weights over the 14 note values ("Free" is never generated).
    inline constexpr std::array<int, 14> rateWeightsLow  { 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    inline constexpr std::array<int, 14> rateWeightsHigh { 1, 0, 0,  95, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0 };
    inline constexpr int rateOverrun = 13;

    // Degree weights for degrees 1 to 7. Below the danger ramp the 4th and 7th never appear.
    inline constexpr std::array<int, 7> degreeWeightsRamped { 7, 4, 5, 1, 7, 4, 2 };
    inline constexpr std::array<int, 7> degreeWeightsSafe   { 7, 4, 5, 0, 7, 4, 0 };

    // Scale weights in the order of choices::scales.
    inline constexpr std::array<int, 14> scaleWeights { 30, 30, 8, 1, 3, 8, 1, 3, 2, 1, 1, 15, 15, 4 };

    // Distance on the circle of fifths of an interval of 0 to 11 semitones, the root weight
    // for each distance, and how common each key (C to B) is as a home key.
    inline constexpr std::array<int, 12> fifthsDistance  { 0, 5, 2, 3, 4, 1, 6, 1, 4, 3, 2, 5 };
    inline constexpr std::array<int, 7>  rootWeightByFifths { 0, 30, 10, 15, 5, 3, 2 };
    inline constexpr std::array<int, 12> rootKeyFactor  { 10, 2, 10, 2, 2, 10, 2, 10, 2, 10, 2, 2 };

    // Chord type weights, in the order of choices::chordTypes, up to spice 0.5; above, blended
    // towards the high table with v.
    inline constexpr std::array<int, 10> chordTypeWeightsLow  { 1, 2, 3, 3, 80, 4, 4, 1, 1, 1 };
    inline constexpr std::array<int, 10> chordTypeWeightsHigh { 1, 2, 3, 5, 30, 20, 23, 10, 5, 1 };
    inline constexpr int chordTypeOverrun = 9;

    // Cumulative thresholds of single nextFloat draws.
    inline constexpr std::array<float, 3> octavesThresholds { 0.4f, 0.8f, 0.95f };                 // 1, 2, 3, else 4
    inline constexpr float bassNoneBelow = 0.5f;
    inline constexpr float bassAddBelow = 0.9f;                                                    // else 2 + nextInt(4)
    inline constexpr float voicingCloseBelow = 0.8f;
    inline constexpr float voicingOpenBelow = 0.95f;                                               // else 2 + nextInt(5)
    inline constexpr std::array<float, 4> octaveThresholds { 0.85f, 0.93f, 0.99f, 0.995f };
    inline constexpr std::array<int, 5>   octaveValues     { 0, -1, 1, 2, -2 };

    // Chord row after randomize: below the first threshold the row follows the chord type,
    // then one value per band.
    inline constexpr float chordRowFollowBelow = 0.55f;
    inline constexpr std::array<float, 7> chordRowThresholds { 0.61f, 0.67f, 0.79f, 0.85f, 0.91f, 0.95f, 0.98f };
    inline constexpr std::array<int, 8>   chordRowValues     { 1, 2, 3, 4, 5, 6, 7, 8 };

    // Modulation target from one nextFloat: velocity, then Cutoff (CC74), else Decay (CC75).
    inline constexpr float targetVelocityBelow = 0.6f;
    inline constexpr float targetCutoffBelow = 0.9f;
    inline constexpr int cutoffController = 74;
    inline constexpr int decayController = 75;
    inline constexpr int velocityTarget = -1;
    inline constexpr int noTarget = -2;

    // Lane floors lift quiet steps so that velocity and decay lanes never go silent.
    inline constexpr int velocityFloorMax = 48;
    inline constexpr int decayFloorMax = 32;

    // Rhythm styles drawn for a fresh grid (style 1, odd steps only, appears only as a
    // mid-bar style change).
    inline constexpr std::array<int, 7> freshRhythmStyles { 0, 2, 3, 4, 5, 6, 7 };
    inline constexpr int styleChangeStyles = 6;
    inline constexpr std::array<int, 8> syncopatedSteps { 0, 2, 3, 5, 8, 10, 11, 13 };

    // Root anchors and chord accents, as step sets.
    inline constexpr std::array<std::array<int, 4>, 3> rootAnchorSets { { { 0, -1, -1, -1 }, { 0, 8, -1, -1 }, { 0, 4, 8, 12 } } };
    inline constexpr std::array<std::array<int, 4>, 6> chordAccentSets { {
        { 4, 12, -1, -1 }, { 2, 6, 10, 14 }, { 6, 14, -1, -1 }, { 7, 15, -1, -1 }, { 13, 15, -1, -1 }, { 15, -1, -1, -1 }
    } };

    // Column codes while a grid is generated; a Degree d is degreeCodeBase + d.
    enum ColumnCode : int { codeOff = 0, codeStep = 1, codeRoot = 2, codeChord = 3, degreeCodeBase = 9 };

    // mutateColumn's target kinds, in pick order.
    enum class ColumnKind : int { clear = 0, step, root, chord, degree, empty };
}

// Which scene parts each "arprandomizescope" choice (choices::randomizeScopes) covers.
namespace zintolo::scenegen
{
    // Randomize: a part is left alone, rolled for (modulation and swing when spice is at least
    // 0.5 and nextFloat < spice; root and scale with max((spice - 0.9) * 5, 0)), or always
    // rebuilt (the "only" scopes).
    enum class Cover : int { none, byChance, always };

    struct RandomizeCoverage
    {
        bool grid, input, arp;
        Cover modulation, swing, rootScale;
    };

    inline constexpr std::array<RandomizeCoverage, 12> randomizeCoverage { {
        { true,  true,  true,  Cover::byChance, Cover::byChance, Cover::byChance },    // Everything
        { true,  false, false, Cover::none,     Cover::none,     Cover::none },        // Step Grid
        { true,  true,  true,  Cover::none,     Cover::none,     Cover::none },        // + Input and Arp
        { true,  true,  true,  Cover::byChance, Cover::none,     Cover::none },        // + Modulation
        { true,  true,  true,  Cover::byChance, Cover::byChance, Cover::none },        // + Swing
        { true,  true,  true,  Cover::byChance, Cover::byChance, Cover::byChance },    // + Root and Scale
        { true,  false, false, Cover::none,     Cover::none,     Cover::none },        // Step Grid Only
        { false, true,  false, Cover::none,     Cover::none,     Cover::none },        // Input only
        { false, false, true,  Cover::none,     Cover::none,     Cover::none },        // Arp only
        { false, false, false, Cover::always,   Cover::none,     Cover::none },        // Modulation only
        { false, false, false, Cover::none,     Cover::always,   Cover::none },        // Swing only
        { false, false, false, Cover::none,     Cover::none,     Cover::always },      // Root and Scale only
    } };

    // Mutate: the parts a pass may pick from.
    enum class MutatePart : int { grid = 0, input, arp, modulation, swing, rootScale };
    inline constexpr int numMutateParts = 6;

    struct MutateCoverage
    {
        std::array<bool, numMutateParts> parts;
    };

    inline constexpr std::array<MutateCoverage, 12> mutateCoverage { {
        { { true,  true,  true,  true,  true,  true  } },   // Everything
        { { true,  false, false, false, false, false } },   // Step Grid
        { { true,  true,  true,  false, false, false } },   // + Input and Arp
        { { true,  true,  true,  true,  false, false } },   // + Modulation
        { { true,  true,  true,  true,  true,  false } },   // + Swing
        { { true,  true,  true,  true,  true,  true  } },   // + Root and Scale
        { { true,  false, false, false, false, false } },   // Step Grid Only
        { { false, true,  false, false, false, false } },   // Input only
        { { false, false, true,  false, false, false } },   // Arp only
        { { false, false, false, true,  false, false } },   // Modulation only
        { { false, false, false, false, true,  false } },   // Swing only
        { { false, false, false, false, false, true  } },   // Root and Scale only
    } };

    // Weight of each mutate part: fixed + perSpice * spice. Root and scale weigh nothing, so
    // the wide scopes never move the key; only "Root and Scale only" reaches it, through the
    // fallback that gives every covered part weight 1 when all weights are empty.
    struct MutateWeight
    {
        float fixed, perSpice;
    };
    inline constexpr std::array<MutateWeight, numMutateParts> mutateWeights { {
        { 65.0f, 0.0f }, { 10.0f, 0.0f }, { 15.0f, 0.0f }, { 0.0f, 8.0f }, { 0.0f, 2.0f }, { 0.0f, 0.0f }
    } };

    // Scope indices from which an unused lane may still be mutated.
    inline constexpr int firstOnlyScope = 6;

    // Parameter step sizes of mutate: fixed + perSpice * spice.
    inline constexpr MutateWeight gateStep  { 0.08f, 0.2f };
    inline constexpr MutateWeight swingStep { 0.06f, 0.1f };

    // Lane step: up to round(30 * spice + 8) values.
    inline constexpr MutateWeight laneStepRange { 8.0f, 30.0f };

    // Swing of a randomized scene: t^3 * m / 2, with m at least 0.5 for "Swing only".
    inline constexpr float swingOnlyMinimumSpice = 0.5f;

    // Root or scale change chance of the wide scopes: max((spice - 0.9) * 5, 0).
    inline constexpr float keyChangeSpiceFrom = 0.9f;
    inline constexpr float keyChangeSlope = 5.0f;
}
