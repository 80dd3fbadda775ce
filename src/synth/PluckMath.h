#pragma once

#include <cmath>

// The arithmetic of the audition synth's voice and space effect, as free functions over plain
// values so that each rule can be checked on its own.
namespace zintolo
{
    // Values every voice reads when a note starts and at the start of each render block. The
    // audition synth rewrites them once per audio block on the audio thread, so voices never
    // see a value change in the middle of a block.
    struct PluckVoiceParams
    {
        float cutoff    = 920.0f;  // Hz
        float character = 0.3f;    // 0..1
        float envAmount = 0.4f;    // 0..1
        float ampDecay  = 0.15f;   // seconds
        float cc74 = 0.5f, cc75 = 0.5f, cc70 = 0.5f, cc71 = 0.5f; // controller modulations, 0..1
        float hold = 0.0f;         // 1 while the arp is off: held chords sustain
    };

    // Filter settings of a voice, recomputed at note start and once per render block.
    struct PluckTone
    {
        double baseCutoff = 1000.0;
        double topCutoff  = 1000.0;
        double q          = 1.0;
        double direct     = 0.45;
        double cross      = 0.45;
    };

    // Character after controller 70, clamped to 0..1.
    float pluckCharacter (float character, float cc70) noexcept;

    // Cutoffs, resonance and stereo cross-mix for the given sample rate (0 = unknown).
    PluckTone computePluckTone (const PluckVoiceParams& params, double sampleRate) noexcept;

    // Frequency of a note; the synth sits one octave below standard tuning.
    double pluckNoteFrequency (int midiNote) noexcept;

    // Amplitude decay after controller 75, in seconds.
    float pluckAmpDecay (float ampDecay, float cc75) noexcept;

    // Echo time of the space effect: an eighth note at the tempo, never slower than at 20 BPM.
    int spaceDelaySamples (double tempo, double sampleRate) noexcept;

    // Coefficient of the one-pole 200 Hz high-pass in front of the delay and reverb.
    double spaceHighPassCoefficient (double sampleRate) noexcept;

    // Gain curve of the on/off fade for a linear fade position 0..1.
    inline float fadeCurve (double position) noexcept
    {
        return (float) (0.5 - 0.5 * std::cos (3.14159265358979323846 * position));
    }

    // tan(x) for 0 <= x < π/2 without a library call. The filter needs one tangent per voice
    // and sample while its envelope moves; this keeps the relative error below 1e-6 (far
    // below anything audible) at a fraction of std::tan's cost.
    inline double fastTan (double x) noexcept
    {
        constexpr double quarterPi = 0.78539816339744830962;
        constexpr double halfPi    = 1.57079632679489661923;
        const bool upper = x > quarterPi;
        const double r = upper ? halfPi - x : x;
        const double z = r * r;
        const double t = (((((9.38540185543e-3 * z + 3.11992232697e-3) * z + 2.44301354525e-2) * z
                            + 5.34112807005e-2) * z + 1.33387994085e-1) * z + 3.33331568548e-1) * z * r + r;
        return upper ? 1.0 / t : t;
    }

    // sin(2π · phase) for a phase in 0..1, without a library call: the voice's sub sine needs
    // one per voice and sample. Folded onto a quarter wave and summed as a Taylor series to
    // the 13th power, it stays within 1e-9 of std::sin (some -190 dB below the sine).
    inline double fastSinCycle (double phase) noexcept
    {
        constexpr double twoPi = 6.28318530717958647692;
        const double folded = phase > 0.75 ? phase - 1.0 : (phase > 0.25 ? 0.5 - phase : phase);
        const double x = twoPi * folded;
        const double z = x * x;
        return x * (1.0 + z * (-1.0 / 6.0 + z * (1.0 / 120.0 + z * (-1.0 / 5040.0 + z * (1.0 / 362880.0
                   + z * (-1.0 / 39916800.0 + z * (1.0 / 6227020800.0)))))));
    }
}
