#pragma once

#include "synth/PluckConstants.h"
#include "synth/PluckMath.h"
#include "synth/PluckSynthesiser.h"
#include "synth/SpaceEffect.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace zintolo
{
    // What the audition synth needs from the processor for one block: the synth parameters'
    // raw values, the tempo the echo follows, the modulation lane's last values of controllers
    // 74, 75, 70 and 71 (0..1, 0.5 neutral), and whether the arp is off (held chords sustain).
    struct AuditionSettings
    {
        float cutoff    = 920.0f;
        float character = 0.3f;
        float envAmount = 0.4f;
        float ampDecay  = 0.15f;
        float space     = 0.3f;
        bool  enabled   = false;
        double tempo    = 120.0;
        std::array<float, 4> controllers { 0.5f, 0.5f, 0.5f, 0.5f };
        bool  arpOff    = false;
    };

    // The controllers the synth follows, in the order of AuditionSettings::controllers:
    // cutoff, decay, character, env amount.
    inline constexpr std::array<int, 4> modulationControllers { 74, 75, 70, 71 };

    // Stores each controller 74, 75, 70 or 71 found in `midi` as value / 127 into `values`
    // (later events win); other events are ignored. Reads raw bytes, so it never allocates.
    void captureModulationControllers (const juce::MidiBuffer& midi, std::array<float, 4>& values) noexcept;

    // The pluck synth that lets the user hear the plug-in's own MIDI output: 16 voices, the
    // space effect, and a short fade whenever it is switched on or off. Once faded out it
    // drops every note and tail, so switching it back on never replays old sound.
    //
    // Threads: prepare and the constructor run off the audio thread, process and allNotesOff
    // on the audio thread.
    class AuditionSynth
    {
    public:
        AuditionSynth();
        // Same start phases on every run, for reproducible renders.
        explicit AuditionSynth (juce::int64 phaseSeed);

        void prepare (double sampleRate, int maxBlockSize);

        // Whether the block needs process(): while switched on, and until a fade-out ends.
        bool needsProcessing (bool enabled) const noexcept { return enabled || fade > pluck::fadeSilent; }

        // Replaces the buffer's content with the synth playing `midi`, plus space and fade.
        // Controller values come from the settings: the caller captures the block's
        // controllers before (captureModulationControllers). Allocates nothing.
        void process (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, const AuditionSettings& settings) noexcept;

        // Fade position 0..1 after the last processed block.
        float fadeLevel() const noexcept { return fade; }

        // Panic: every voice stops at once, without release.
        void allNotesOff() noexcept;

        // Voices holding a note, including those still releasing (tests and diagnostics).
        int soundingVoiceCount() const noexcept;

    private:
        const juce::MidiBuffer& playableEvents (const juce::MidiBuffer& midi) noexcept;
        void publishVoiceParams (const AuditionSettings& settings) noexcept;
        void applyFade (juce::AudioBuffer<float>& buffer, bool enabled) noexcept;
        void silenceEverything() noexcept;

        PluckVoiceParams voiceParams;
        PluckSynthesiser synth;
        SpaceEffect space;
        juce::MidiBuffer shortEvents;
        double sampleRate = 0.0;
        float fade = 0.0f;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AuditionSynth)
    };
}
