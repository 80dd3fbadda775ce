#pragma once

#include <juce_core/juce_core.h>

#include <array>

// Small shared pieces of the generators: the spice curves, weighted picks and chance draws.
// Every draw comes from JUCE's process-wide generator, so results differ from run to run
// (tests seed it to make a run repeatable).
namespace zintolo
{
    inline juce::Random& generationRandom() { return juce::Random::getSystemRandom(); }

    // The spice and the ramps derived from it. Low spice moves between the "safe" and the
    // "balanced" tables (u), high spice between "balanced" and "wild" (v); a reaches full
    // strength early, and the danger ramp r keeps risky material (4th and 7th degrees, chord
    // cells, style breaks) out entirely below 10 % and fades it in up to 20 %.
    struct SpiceCurves
    {
        float s = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
        float a = 0.0f;
        float r = 0.0f;
    };

    SpiceCurves spiceCurves (float spice);

    // Chance that a mutation pass is followed by another one: 0 to 0.85.
    float spiceRepeatChance (float spice);

    // Half away from zero, as every rounding in the generators.
    int roundHalfAway (double x);

    // nextFloat() < p.
    bool chance (double p);

    // Draws nextInt(total) and walks the weights subtracting each. Returns -1 when the
    // weights sum to 0 or less (the caller decides what that means), and overrunIndex when
    // the walk runs past the end.
    int weightedPick (const int* weights, int count, int overrunIndex);

    template <size_t N>
    int weightedPick (const std::array<int, N>& weights, int overrunIndex)
    {
        return weightedPick (weights.data(), (int) N, overrunIndex);
    }

    // Rounded blend of two integer weight tables: round(from * (1 - t) + to * t).
    template <size_t N>
    std::array<int, N> blendWeights (const std::array<int, N>& from, const std::array<int, N>& to, float t)
    {
        std::array<int, N> out {};
        for (size_t i = 0; i < N; ++i)
            out[i] = roundHalfAway ((double) from[i] * (1.0 - t) + (double) to[i] * t);
        return out;
    }
}
