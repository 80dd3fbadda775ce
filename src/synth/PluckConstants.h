#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Every number that shapes the audition synth's sound, in one place. The synth is meant to
// sound the same in every build, so these are fixed values, not settings.
namespace zintolo::pluck
{
    inline constexpr int voiceCount = 16;

    // Controller modulation values are 0..1; 0.5 leaves the parameter it modulates untouched.
    inline constexpr float neutralController = 0.5f;

    // Used when a voice runs without the processor's shared values (a bare voice in a test).
    inline constexpr float fallbackCutoff     = 4000.0f;
    inline constexpr float fallbackCharacter  = 0.7f;
    inline constexpr float fallbackEnvAmount  = 1.0f;
    inline constexpr float fallbackAmpDecay   = 0.25f;

    // Tone.
    inline constexpr double nyquistGuardRatio       = 0.45;    // highest base/top cutoff, × sample rate
    inline constexpr double nyquistGuardNoRate      = 18000.0; // guard when no sample rate is known
    inline constexpr double minCutoffHz             = 20.0;
    inline constexpr double filterCutoffLimitRatio  = 0.49;    // per-sample cutoff limit, × sample rate
    inline constexpr double controllerRangeOctaves  = 4.0;     // a controller swing of ±0.5 moves by ±2 octaves
    inline constexpr double envelopeOctaves         = 5.0;     // full env amount opens the filter 5 octaves
    inline constexpr double qBase                   = 1.0;
    inline constexpr double qPerCharacter           = 5.5;
    inline constexpr double minQ                    = 0.5;
    inline constexpr double directBase              = 0.45;
    inline constexpr double directPerCharacter      = 0.45;
    inline constexpr double crossBase               = 0.45;
    inline constexpr double crossPerCharacter       = -0.45;

    // Pitch: the synth sounds one octave below standard tuning (note 81 is 440 Hz).
    inline constexpr double tuningHz                = 440.0;
    inline constexpr int    tuningNote              = 81;
    inline constexpr double detuneCentsBase         = 5.0;
    inline constexpr double detuneCentsPerCharacter = 9.0;
    inline constexpr double spreadCentsBase         = 3.0;
    inline constexpr double spreadCentsPerCharacter = 18.0;
    inline constexpr double sineFrequencyRatio      = 0.5;
    inline constexpr double sineLevel               = 0.35;
    inline constexpr double sawGroupNormaliser      = 0.5773503; // 1/sqrt(3): three saws per side
    inline constexpr float  gainPerVelocity         = 0.15f;

    // Envelopes (seconds, sustain as level).
    inline constexpr float ampAttack                = 0.003f;
    inline constexpr float ampDecayMin              = 0.01f;
    inline constexpr float ampDecayMax              = 4.0f;
    inline constexpr float holdSustain              = 0.7f;   // arp off: held chords keep sounding
    inline constexpr float holdRelease              = 0.2f;
    inline constexpr float pluckSustain             = 0.0f;   // arp on: every note decays away
    inline constexpr float pluckRelease             = 0.08f;
    inline const juce::ADSR::Parameters ampDefaults    { 0.003f, 0.25f, 0.0f, 0.08f };
    inline const juce::ADSR::Parameters filterDefaults { 0.002f, 0.12f, 0.25f, 0.05f };

    // Space effect.
    inline constexpr float  delayMixPerSpace        = 0.8f;
    inline constexpr float  reverbMixPerSpace       = 0.4f;
    inline constexpr float  delayFeedbackPerMix     = 0.6f;
    inline constexpr float  delayWetPerMix          = 0.7f;
    inline constexpr float  mixThreshold            = 0.0001f;
    inline constexpr double minDelayTempo           = 20.0;
    inline constexpr double delayBeats              = 0.5;     // an eighth note
    inline constexpr double highPassOmega           = 1256.6371; // 2π × 200 Hz
    inline constexpr int    delayLinePadding        = 4;
    inline constexpr float  reverbRoomSize          = 0.65f;
    inline constexpr float  reverbDamping           = 0.4f;
    inline constexpr float  reverbWidth             = 1.0f;

    // Switching the synth on and off.
    inline constexpr double fadeSeconds             = 0.05;
    inline constexpr float  fadeSilent              = 0.0001f;
}
