/*
 * Renders the audition pluck synth for one block: process writes the settings into the voice
 * parameters shared by every voice, clears the buffer, renders the synthesiser on the block's
 * MIDI, runs the space effect and finally the on/off fade. prepare must come first, since it sets
 * the sample rate the fade length depends on, reserves the storage playableEvents fills, and
 * resets the fade to 0 so every start fades in. When a fade-out drops to fadeSilent, every note
 * and space tail is cleared. Controller values come from captureModulationControllers, which the
 * caller runs and copies into the settings.
 */
#include "synth/AuditionSynth.h"

#include "synth/StandalonePluckSound.h"
#include "synth/StandalonePluckVoice.h"

#include <algorithm>
#include <cmath>

namespace zintolo
{
    namespace
    {
        // A broken host value (NaN, infinity) must not poison the filters for good.
        float finiteOr (float value, float fallback) noexcept
        {
            return std::isfinite (value) ? value : fallback;
        }

        // JUCE copies a MIDI message longer than this to the heap when a synthesiser reads it;
        // none of the synth's events (notes, controllers, bends) come near it.
        constexpr int longestInlineMessage = 8;
        constexpr int maxShortEventsPerBlock = 2048;
        // Together these reserve 2048 × 9 = 18432 bytes in prepare, the most playableEvents ever
        // copies.
        constexpr int bytesPerShortEvent = 4 + 2 + 3;  // MidiBuffer: time stamp, size, data
    }

    void captureModulationControllers (const juce::MidiBuffer& midi, std::array<float, 4>& values) noexcept
    {
        // Raw bytes: building a MidiMessage would copy a long sysex to the heap.
        for (const auto metadata : midi)
        {
            // Only three-byte control changes, on any channel (status 0xB0 to 0xBF), can carry a
            // controller value.
            if (metadata.numBytes != 3 || (metadata.data[0] & 0xf0) != 0xb0)
                continue;
            // The controller's position in modulationControllers is its slot in values: controller
            // 75 at 127 stores 1.0 in values[1].
            const auto it = std::find (modulationControllers.begin(), modulationControllers.end(), (int) metadata.data[1]);
            if (it != modulationControllers.end())
                values[(size_t) (it - modulationControllers.begin())] = (float) metadata.data[2] / 127.0f;
        }
    }

    // A random seed gives each run different start phases.
    AuditionSynth::AuditionSynth()
        : AuditionSynth (juce::Random::getSystemRandom().nextInt64())
    {
    }

    AuditionSynth::AuditionSynth (juce::int64 phaseSeed)
    {
        // Each voice gets its own seed (phaseSeed + i), and all share voiceParams through the
        // pointer, so one publishVoiceParams reaches all of them.
        for (int i = 0; i < pluck::voiceCount; ++i)
            synth.addVoice (new StandalonePluckVoice (&voiceParams, phaseSeed + i));
        synth.addSound (new StandalonePluckSound());
    }

    void AuditionSynth::prepare (double newSampleRate, int maxBlockSize)
    {
        sampleRate = newSampleRate;
        synth.setCurrentPlaybackSampleRate (newSampleRate);
        // Notes started at the old sample rate are dropped.
        synth.allNotesOff (0, false);
        space.prepare (newSampleRate, maxBlockSize);
        shortEvents.ensureSize ((size_t) (maxShortEventsPerBlock * bytesPerShortEvent));
        // Starting at 0 means the first enabled block fades in.
        fade = 0.0f;
    }

    void AuditionSynth::allNotesOff() noexcept
    {
        synth.allNotesOff (0, false);
    }

    int AuditionSynth::soundingVoiceCount() const noexcept
    {
        int count = 0;
        for (int i = 0; i < synth.getNumVoices(); ++i)
            if (synth.getVoice (i)->isVoiceActive())
                ++count;
        return count;
    }

    const juce::MidiBuffer& AuditionSynth::playableEvents (const juce::MidiBuffer& midi) noexcept
    {
        // Without any long message the host's buffer is used as it is, with no copy.
        const bool hasLongMessage = std::any_of (midi.begin(), midi.end(),
                                                 [] (const auto& m) { return m.numBytes > longestInlineMessage; });
        if (! hasLongMessage)
            return midi;

        // Sysex passed through from the input: hand the synthesiser the short events only, in
        // storage reserved by prepare.
        shortEvents.clear();
        int count = 0;
        // Only events of up to three bytes are kept, with their sample positions; beyond the
        // 2048th, events are dropped so the reserved space is never exceeded.
        for (const auto metadata : midi)
            if (metadata.numBytes <= 3 && count++ < maxShortEventsPerBlock)
                shortEvents.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);
        return shortEvents;
    }

    void AuditionSynth::publishVoiceParams (const AuditionSettings& settings) noexcept
    {
        // A non-finite value falls back: a NaN cutoff becomes 4000 Hz, a NaN controller the
        // neutral 0.5.
        voiceParams.cutoff    = finiteOr (settings.cutoff, pluck::fallbackCutoff);
        voiceParams.character = finiteOr (settings.character, pluck::fallbackCharacter);
        voiceParams.envAmount = finiteOr (settings.envAmount, pluck::fallbackEnvAmount);
        voiceParams.ampDecay  = finiteOr (settings.ampDecay, pluck::fallbackAmpDecay);
        voiceParams.cc74 = finiteOr (settings.controllers[0], pluck::neutralController);
        voiceParams.cc75 = finiteOr (settings.controllers[1], pluck::neutralController);
        voiceParams.cc70 = finiteOr (settings.controllers[2], pluck::neutralController);
        voiceParams.cc71 = finiteOr (settings.controllers[3], pluck::neutralController);
        voiceParams.hold = settings.arpOff ? 1.0f : 0.0f;
    }

    void AuditionSynth::process (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi,
                                 const AuditionSettings& settings) noexcept
    {
        const juce::ScopedNoDenormals noDenormals;

        // Published before rendering, so voices read this block's values when the render starts.
        publishVoiceParams (settings);

        const int numSamples = buffer.getNumSamples();
        buffer.clear();
        // An empty block still updates the parameters but leaves the fade where it is.
        if (numSamples <= 0)
            return;

        synth.renderNextBlock (buffer, playableEvents (midi), 0, numSamples);
        // The fade runs after the space effect, so echoes and reverb fade with the notes.
        space.process (buffer, finiteOr (settings.space, 0.0f), settings.tempo);
        applyFade (buffer, settings.enabled);
    }

    void AuditionSynth::applyFade (juce::AudioBuffer<float>& buffer, bool enabled) noexcept
    {
        const int numSamples = buffer.getNumSamples();
        // The fade length in samples, 2400 at 48 kHz; the floor of 1 avoids dividing by zero
        // before prepare has set a rate.
        const double fadeLength = std::max (pluck::fadeSeconds * sampleRate, 1.0);
        const float target = enabled ? 1.0f : 0.0f;
        // A 480-sample block at 48 kHz moves the fade by 0.2, so a full fade takes five blocks.
        const float step = (float) (numSamples / fadeLength);
        const float from = fade;
        // The position moves toward the target by at most one step and never overshoots it.
        const float to = target > from ? std::min (target, from + step) : std::max (target, from - step);

        // A block fully on at both ends keeps gain 1 and is left untouched.
        if (from < 1.0f || to < 1.0f)
        {
            // Every channel follows the fade, so nothing reaches an extra output unfaded.
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            {
                float* samples = buffer.getWritePointer (ch);
                // The position runs linearly from `from` to `to` across the block and is shaped by
                // the raised cosine: fading 0 to 0.2 over 480 samples, sample 240 sits at 0.1 and
                // gets a gain of about 0.024.
                for (int i = 0; i < numSamples; ++i)
                    samples[i] *= fadeCurve (from + (to - from) * (double) i / numSamples);
            }
        }

        fade = to;
        // After this, needsProcessing (false) returns false until the synth is switched on again.
        if (! enabled && fade <= pluck::fadeSilent)
            silenceEverything();
    }

    void AuditionSynth::silenceEverything() noexcept
    {
        // Snaps a nearly silent fade to exactly 0.
        fade = 0.0f;
        synth.allNotesOff (0, false);
        space.clear();
    }
}
