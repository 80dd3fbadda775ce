#pragma once

#include "model/SceneTypes.h"

#include <array>

// Forms, progressions and weights of the arrangement generator. Degrees are 0-based scale
// degrees: 0 is the home chord I, 3 is IV, 4 is V, 5 is vi, 1 is ii, 2 is iii.
namespace zintolo::arrangegen
{
    struct WeightedForm
    {
        const char* letters;
        int weight;
    };

    // Song forms for 2, 3 and 4 markers (one marker always plays "A").
    inline constexpr std::array<WeightedForm, 2> formsOf2 { { { "AA", 4 }, { "AB", 3 } } };
    inline constexpr std::array<WeightedForm, 5> formsOf3 { {
        { "AAA", 4 }, { "AAB", 3 }, { "ABA", 3 }, { "ABB", 2 }, { "ABC", 1 }
    } };
    inline constexpr std::array<WeightedForm, 9> formsOf4 { {
        { "AAAA", 4 }, { "AABB", 3 }, { "ABAB", 3 }, { "AABA", 3 }, { "AAAB", 2 },
        { "ABBA", 2 }, { "ABBB", 1 }, { "AABC", 1 }, { "ABCC", 1 }
    } };
    inline constexpr int largestTableForm = 4;

    // Common diatonic progressions for 2 to 8 markers; a row for n markers uses its first n
    // entries.
    using Progression = std::array<int, 8>;
    inline constexpr std::array<Progression, 3> progressionsOf2 { {
        { 0, 4 }, { 0, 3 }, { 0, 5 }
    } };
    inline constexpr std::array<Progression, 4> progressionsOf3 { {
        { 0, 3, 4 }, { 0, 4, 5 }, { 0, 5, 3 }, { 1, 4, 0 }
    } };
    inline constexpr std::array<Progression, 6> progressionsOf4 { {
        { 0, 4, 5, 3 }, { 0, 5, 3, 4 }, { 0, 3, 4, 0 },
        { 0, 4, 3, 4 }, { 0, 5, 1, 4 }, { 5, 3, 4, 0 }
    } };
    inline constexpr std::array<Progression, 3> progressionsOf5 { {
        { 0, 4, 5, 3, 4 }, { 0, 3, 0, 4, 0 }, { 0, 5, 3, 4, 0 }
    } };
    inline constexpr std::array<Progression, 3> progressionsOf6 { {
        { 0, 4, 5, 3, 0, 4 }, { 0, 3, 0, 3, 0, 4 }, { 0, 5, 1, 4, 0, 4 }
    } };
    inline constexpr std::array<Progression, 2> progressionsOf7 { {
        { 0, 4, 5, 3, 0, 3, 4 }, { 0, 5, 3, 4, 0, 4, 0 }
    } };
    inline constexpr std::array<Progression, 4> progressionsOf8 { {
        { 0, 4, 5, 3, 0, 4, 5, 3 }, { 0, 4, 5, 3, 0, 3, 4, 0 },
        { 0, 5, 3, 4, 0, 5, 1, 4 }, { 0, 3, 0, 4, 0, 3, 4, 0 }
    } };
    inline constexpr int fewestProgressionMarkers = 2;
    inline constexpr int mostProgressionMarkers = 8;
    inline constexpr float progressionChance = 0.75f;

    // Chord substitutions, each tried with substitutionChance per marker. A rule is blocked
    // when a neighbour already holds the substitute (vi -> I instead needs both neighbours to
    // differ from I; a missing neighbour counts as different).
    struct Substitution
    {
        int from;
        int to;
    };
    inline constexpr std::array<Substitution, 4> substitutions { { { 4, 2 }, { 3, 1 }, { 0, 5 }, { 5, 0 } } };
    inline constexpr float substitutionChance = 0.1f;

    // Degrees drawn when no progression is used, with home, IV and V most common.
    inline constexpr std::array<int, 16> fallbackDegreeBag { 0, 0, 0, 0, 1, 1, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6 };
    inline constexpr int fallbackRedraws = 5;

    // Parameter-change sections: which setting changes, and to which value index.
    struct ParamChangeWeights
    {
        ParamKind kind;
        int kindWeight;
        std::array<int, 16> valueWeights;   // by value index; unused tail is 0
        int valueCount;
    };
    inline constexpr std::array<ParamChangeWeights, 6> paramChangeTable { {
        { ParamKind::bass,      1, { 8, 6, 1, 1, 1, 0 }, 6 },
        { ParamKind::chordType, 6, { 0, 1, 1, 2, 8, 4, 5, 4, 2, 1 }, 10 },
        { ParamKind::voicing,   2, { 8, 5, 2, 3, 1, 3, 2 }, 7 },
        { ParamKind::octave,    3, { 0, 1, 4, 8, 1 }, 5 },
        { ParamKind::mode,      4, { 5, 4, 4, 3, 2, 2, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2 }, 16 },
        { ParamKind::octaves,   2, { 4, 5, 3, 2, 1, 0 }, 6 },
    } };
    inline constexpr int paramChangeDraws = 6;

    // What happens to each section after A, from one nextFloat.
    inline constexpr float variationBelow = 0.3f;
    inline constexpr float blendBelow = 0.55f;
    inline constexpr float freshBelow = 0.75f;      // else a parameter change on scene 0
    inline constexpr int blendSplitFrom = 4;        // split column 4 + nextInt(10)
    inline constexpr int blendSplitChoices = 10;

    // Marker placement.
    inline constexpr float extraMarkerChance = 0.3f;
    inline constexpr int minMarkerDistance = 8;     // steps

    // Mutate moves and their weights.
    enum class Move : int { retarget = 0, swapNeighbours, newVariation, shiftDegree, newDegree, backHome };
    inline constexpr int retargetWeight = 55;
    inline constexpr int swapWeight = 25;
    inline constexpr int variationFixedWeight = 10;   // + round(25 * spice)
    inline constexpr int variationSpiceWeight = 25;
    inline constexpr int shiftWeight = 50;
    inline constexpr int newDegreeWeight = 25;
    inline constexpr int homeWeight = 15;
    inline constexpr float bigShiftAbove = 0.6f;      // spice above which a shift may be 2
    inline constexpr int extraMutateMoves = 2;

    inline constexpr int highestDegree = 6;
}
