#pragma once

#include <juce_core/juce_core.h>

namespace zintolo::testing
{
    // The generators draw from JUCE's process-wide generator. Random::setSeed refuses to
    // touch that one (it returns without seeding), so a test seeds it by assigning a freshly
    // seeded generator instead.
    inline void seedSystemRandom (juce::int64 value)
    {
        juce::Random::getSystemRandom() = juce::Random (value);
    }

    // A private generator in the state the system generator is in now, for tests that replay
    // the draws an operation is meant to make and compare where both generators end up.
    inline juce::Random copyOfSystemRandom()
    {
        return juce::Random (juce::Random::getSystemRandom().getSeed());
    }

    inline bool systemRandomMatches (const juce::Random& reference)
    {
        return juce::Random::getSystemRandom().getSeed() == reference.getSeed();
    }
}
