#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace zintolo
{
    // The audition synth's "space": a tempo-synced stereo echo and a reverb, both fed from a
    // 200 Hz high-passed copy of the dry signal so the low end stays clean. The wet signal is
    // added on top of the dry signal already in the buffer.
    class SpaceEffect
    {
    public:
        // Allocates everything the effect needs; call off the audio thread.
        void prepare (double sampleRate, int maxBlockSize);

        // Adds echo and reverb for `space` (0..1) at `tempo` BPM. Does nothing at space 0, so
        // the dry signal passes untouched. Never allocates, whatever the block length.
        void process (juce::AudioBuffer<float>& buffer, float space, double tempo) noexcept;

        // Forgets every tail: reverb, echo lines and filter states.
        void clear() noexcept;

    private:
        struct Mix
        {
            float delay = 0.0f, reverb = 0.0f;
            int delaySamples = 0;
        };

        void processChunk (float* left, float* right, bool stereo, int start, int numSamples, const Mix& mix) noexcept;
        void highPassIntoWork (const float* left, const float* right, int start, int numSamples) noexcept;
        void runDelay (float* left, float* right, bool stereo, int start, int numSamples, const Mix& mix) noexcept;

        juce::Reverb reverb;
        std::vector<float> delayLeft, delayRight;
        int writePosition = 0;
        double highPassCoefficient = 0.0;
        std::array<double, 2> highPassPrevIn {}, highPassPrevOut {};
        juce::AudioBuffer<float> work;
        double sampleRate = 0.0;
    };
}
