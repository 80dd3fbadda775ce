/*
 * Implements the spice ramps and the draw helpers declared in the header, with every random draw
 * taken from generationRandom().
 */
#include "generation/GenerationMath.h"

#include <cmath>

namespace zintolo
{
    SpiceCurves spiceCurves (float spice)
    {
        SpiceCurves c;
        // A non-finite spice counts as 0 before clamping. For example, spice 0.3 gives u 0.6, v 0,
        // a 1 and r 1.
        c.s = juce::jlimit (0.0f, 1.0f, std::isfinite (spice) ? spice : 0.0f);
        c.u = juce::jlimit (0.0f, 1.0f, 2.0f * c.s);
        c.v = juce::jlimit (0.0f, 1.0f, 2.0f * (c.s - 0.5f));
        c.a = juce::jlimit (0.0f, 1.0f, c.s / 0.2f);

        // Between 0.1 and 0.2 the ramp rises as a square root, so spice 0.15 gives r = sqrt(0.5),
        // about 0.71.
        if (c.s <= 0.1f)       c.r = 0.0f;
        else if (c.s < 0.2f)   c.r = std::sqrt ((c.s - 0.1f) / 0.1f);
        else                   c.r = 1.0f;

        return c;
    }

    float spiceRepeatChance (float spice)
    {
        // A NaN fails this comparison, so NaN and negative spice both give 0.
        if (! (spice >= 0.0f))
            return 0.0f;

        const auto c = juce::jmin (spice, 1.0f);
        // The two pieces meet at 0.5 when spice is 0.2. Spice 0.1 gives 0.25, and spice 1 gives
        // 0.85.
        if (c <= 0.2f)
            return c / 0.2f * 0.5f;

        return 0.5f + (c - 0.2f) / 0.8f * 0.35f;
    }

    int roundHalfAway (double x)
    {
        return (int) std::round (x);
    }

    bool chance (double p)
    {
        return generationRandom().nextFloat() < p;
    }

    int weightedPick (const int* weights, int count, int overrunIndex)
    {
        int total = 0;
        for (int i = 0; i < count; ++i)
            total += weights[i];

        if (total <= 0)
            return -1;

        // x lies in 0..total-1. With weights {1, 3} and x = 2, the walk leaves 1 after the first
        // weight and -2 after the second, so index 1 is picked.
        auto x = generationRandom().nextInt (total);
        for (int i = 0; i < count; ++i)
        {
            x -= weights[i];
            if (x < 0)
                return i;
        }

        return overrunIndex;
    }
}
