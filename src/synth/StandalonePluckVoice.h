#pragma once

#include "synth/PluckMath.h"
#include "synth/TrapezoidalLowPass.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace zintolo
{
    // One voice of the audition synth: six detuned saws (three per stereo side) and a sine an
    // octave below, through a resonant low-pass per side whose cutoff follows its own envelope.
    // The name is historical: the voice plays in the plug-in as well as in the standalone app.
    class StandalonePluckVoice : public juce::SynthesiserVoice
    {
    public:
        // `shared` holds the synth settings the voice reads at note start and once per block;
        // without it the voice plays with fixed fallback settings. The seed drives the random
        // start phases, so a voice built with the same seed renders the same notes identically.
        StandalonePluckVoice (const PluckVoiceParams* shared, juce::int64 phaseSeed);
        ~StandalonePluckVoice() override;

        bool canPlaySound (juce::SynthesiserSound*) override;
        void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int pitchWheelPosition) override;
        void stopNote (float velocity, bool allowTailOff) override;
        void pitchWheelMoved (int) override {}
        void controllerMoved (int, int) override {}
        void aftertouchChanged (int) override {}
        void channelPressureChanged (int) override {}
        void renderNextBlock (juce::AudioBuffer<float>&, int startSample, int numSamples) override;
        using juce::SynthesiserVoice::renderNextBlock;
        void setCurrentPlaybackSampleRate (double newRate) override;

        bool isSounding() const noexcept { return active; }

    private:
        PluckVoiceParams currentParams() const noexcept;
        void updateTone() noexcept;
        void startOscillators (int midiNoteNumber, float character) noexcept;
        void configureAmpEnvelope (const PluckVoiceParams& params) noexcept;
        void finishNote() noexcept;

        struct ControlChunk
        {
            static constexpr int size = 32;
            std::array<double, size> level {};
            std::array<TrapezoidalLowPass::Coefficients, size> filter {};
        };
        int computeControl (ControlChunk& control, int numSamples) noexcept;
        void renderChunk (const ControlChunk& control, float* const* out, int channels, int start, int numSamples) noexcept;

        const PluckVoiceParams* shared = nullptr;
        juce::Random random;

        std::array<double, 3> leftPhase {}, leftIncrement {}, rightPhase {}, rightIncrement {};
        double sinePhase = 0.0, sineIncrement = 0.0;

        juce::ADSR ampEnvelope, filterEnvelope;
        TrapezoidalLowPass filterLeft, filterRight;
        double filterSampleRate = 0.0;
        PluckTone tone;

        float noteGain = 0.0f;
        bool active = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandalonePluckVoice)
    };
}
