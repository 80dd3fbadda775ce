/*
 * Turns the voice parameters and controller values into the numbers the voice and space effect
 * use. Each controller is clamped to 0..1 and centred on 0.5, giving an offset of -0.5..+0.5:
 * cutoff and decay are scaled by two to the power of four times the offset (±2 octaves), while
 * character and envelope amount get the offset added and are clamped to 0..1.
 */
#include "synth/PluckMath.h"

#include "synth/PluckConstants.h"

#include <algorithm>

namespace zintolo
{
    namespace
    {
        double clamp01 (double v) noexcept { return std::clamp (v, 0.0, 1.0); }

        // A controller value of 0..1 as a bipolar offset of -0.5..+0.5.
        double controllerOffset (float value) noexcept { return clamp01 (value) - 0.5; }
    }

    float pluckCharacter (float character, float cc70) noexcept
    {
        return (float) clamp01 (character + controllerOffset (cc70));
    }

    PluckTone computePluckTone (const PluckVoiceParams& params, double sampleRate) noexcept
    {
        // Controller 74 at 1.0 gives an offset of 0.5 and a scale of 4, so a 920 Hz cutoff becomes
        // 3680 Hz.
        const double cutoffScale = std::exp2 (controllerOffset (params.cc74) * pluck::controllerRangeOctaves);
        // At 48 kHz the ceiling is 21600 Hz.
        const double guard = sampleRate > 0.0 ? pluck::nyquistGuardRatio * sampleRate : pluck::nyquistGuardNoRate;
        const double envAmount = clamp01 (params.envAmount + controllerOffset (params.cc71));
        const double ch = pluckCharacter (params.character, params.cc70);

        PluckTone tone;
        tone.baseCutoff = std::clamp ((double) params.cutoff * cutoffScale, pluck::minCutoffHz, guard);
        // With an env amount of 0.4 the top is 2^2 = 4 times the base, and never below it.
        tone.topCutoff  = std::clamp (tone.baseCutoff * std::exp2 (pluck::envelopeOctaves * envAmount), tone.baseCutoff, guard);
        tone.q      = pluck::qBase + pluck::qPerCharacter * ch;
        tone.direct = pluck::directBase + pluck::directPerCharacter * ch;
        tone.cross  = pluck::crossBase + pluck::crossPerCharacter * ch;
        return tone;
    }

    double pluckNoteFrequency (int midiNote) noexcept
    {
        // Note 69 gives 440 × 2^-1 = 220 Hz.
        return pluck::tuningHz * std::exp2 ((midiNote - pluck::tuningNote) / 12.0);
    }

    float pluckAmpDecay (float ampDecay, float cc75) noexcept
    {
        const double scaled = ampDecay * std::exp2 (controllerOffset (cc75) * pluck::controllerRangeOctaves);
        return (float) std::clamp (scaled, (double) pluck::ampDecayMin, (double) pluck::ampDecayMax);
    }

    int spaceDelaySamples (double tempo, double sampleRate) noexcept
    {
        // Written so that a NaN tempo also falls back to the slowest echo.
        const double bpm = tempo >= pluck::minDelayTempo ? tempo : pluck::minDelayTempo;
        if (! (sampleRate > 0.0) || ! std::isfinite (bpm))
            return 0;
        // At 120 BPM and 48 kHz: 60 / 120 × 0.5 × 48000 = 12000 samples.
        return (int) std::lround (60.0 / bpm * pluck::delayBeats * sampleRate);
    }

    double spaceHighPassCoefficient (double sampleRate) noexcept
    {
        // At 48 kHz: 1 / (1256.6371 / 48000 + 1) ≈ 0.9745; an unknown rate gives 0.
        return sampleRate > 0.0 ? 1.0 / (pluck::highPassOmega / sampleRate + 1.0) : 0.0;
    }
}
