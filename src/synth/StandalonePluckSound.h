#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace zintolo
{
    // The audition synth has a single sound that plays every note on every channel. The name is
    // historical: the same sound serves the plug-in and the standalone app.
    class StandalonePluckSound : public juce::SynthesiserSound
    {
    public:
        bool appliesToNote (int) override    { return true; }
        bool appliesToChannel (int) override { return true; }
    };
}
