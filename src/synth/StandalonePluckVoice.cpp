/*
 * Renders one note of the synth: three saws per stereo side, pitched down on the left and up on
 * the right, plus a sine, each side through its own TrapezoidalLowPass. The cutoff is swept by a
 * filter envelope, and the output is scaled by the amplitude envelope and the velocity.
 * setCurrentPlaybackSampleRate must see a positive rate before a note can start or render.
 * startNote reads the shared settings once to set pitch, random start phases and the amp envelope;
 * renderNextBlock rereads them into tone each block. It renders in chunks of up to 32 samples,
 * first computing levels and filter coefficients, then running oscillators and filters. The voice
 * is freed when the amp envelope ends or stopNote asks for no tail-off.
 */
#include "synth/StandalonePluckVoice.h"

#include "synth/PluckConstants.h"
#include "synth/StandalonePluckSound.h"

#include <algorithm>

namespace zintolo
{
    namespace
    {
        constexpr double pi = 3.14159265358979323846;

        // +1200 cents gives 2, an octave up; -1200 gives 0.5.
        double centsToRatio (double cents) noexcept { return std::exp2 (cents / 1200.0); }

        // Phase increments stay below one cycle per sample so a single subtraction wraps them.
        double phaseIncrement (double frequency, double sampleRate) noexcept
        {
            // For example, 440 Hz at 48 kHz gives about 0.00917. A frequency above the sample rate
            // keeps only the fractional part, so 1.25 becomes 0.25, the same sampled position in a
            // periodic wave.
            const double inc = frequency / sampleRate;
            return inc - std::floor (inc);
        }

        void advancePhase (double& phase, double increment) noexcept
        {
            phase += increment;
            if (phase >= 1.0)
                phase -= 1.0;
        }

        double sawSum (const std::array<double, 3>& phases) noexcept
        {
            // Each phase in [0, 1) maps to a saw rising from -1 to 1, so the sum spans -3 to 3.
            return (2.0 * phases[0] - 1.0) + (2.0 * phases[1] - 1.0) + (2.0 * phases[2] - 1.0);
        }

        PluckVoiceParams fallbackParams() noexcept
        {
            PluckVoiceParams p;
            p.cutoff    = pluck::fallbackCutoff;
            p.character = pluck::fallbackCharacter;
            p.envAmount = pluck::fallbackEnvAmount;
            p.ampDecay  = pluck::fallbackAmpDecay;
            p.cc74 = p.cc75 = p.cc70 = p.cc71 = pluck::neutralController;
            p.hold = 0.0f;
            return p;
        }
    }

    // The voice only reads through sharedParams and never deletes it. The seed fixes the sequence
    // of random start phases.
    StandalonePluckVoice::StandalonePluckVoice (const PluckVoiceParams* sharedParams, juce::int64 phaseSeed)
        : shared (sharedParams), random (phaseSeed)
    {
    }

    StandalonePluckVoice::~StandalonePluckVoice() = default;

    bool StandalonePluckVoice::canPlaySound (juce::SynthesiserSound* sound)
    {
        return dynamic_cast<StandalonePluckSound*> (sound) != nullptr;
    }

    PluckVoiceParams StandalonePluckVoice::currentParams() const noexcept
    {
        // Returns a copy, or the fixed fallback values when there are no shared settings.
        return shared != nullptr ? *shared : fallbackParams();
    }

    void StandalonePluckVoice::updateTone() noexcept
    {
        tone = computePluckTone (currentParams(), filterSampleRate);
    }

    void StandalonePluckVoice::startOscillators (int midiNoteNumber, float character) noexcept
    {
        const double sr = getSampleRate();
        const double f = pluckNoteFrequency (midiNoteNumber);
        // The left side divides the note frequency by this ratio and the right side multiplies by
        // it, so the two sides sit symmetrically below and above the note.
        const double detune = centsToRatio (pluck::detuneCentsPerCharacter * character + pluck::detuneCentsBase);
        const double spreadCents = pluck::spreadCentsPerCharacter * character + pluck::spreadCentsBase;
        // Each side plays three saws: one at the side's pitch and one spreadCents below and above
        // it.
        const std::array<double, 3> spread { 1.0, centsToRatio (-spreadCents), centsToRatio (spreadCents) };

        for (size_t i = 0; i < spread.size(); ++i)
        {
            leftIncrement[i]  = phaseIncrement (f / detune * spread[i], sr);
            rightIncrement[i] = phaseIncrement (f * detune * spread[i], sr);
            leftPhase[i]  = random.nextFloat();
            rightPhase[i] = random.nextFloat();
        }

        sineIncrement = phaseIncrement (f * pluck::sineFrequencyRatio, sr);
        sinePhase = random.nextFloat();
    }

    void StandalonePluckVoice::configureAmpEnvelope (const PluckVoiceParams& params) noexcept
    {
        // A hold value above 0.5 counts as on and switches sustain and release to the hold values.
        const bool hold = params.hold > 0.5f;
        ampEnvelope.setParameters ({ pluck::ampAttack,
                                     pluckAmpDecay (params.ampDecay, params.cc75),
                                     hold ? pluck::holdSustain : pluck::pluckSustain,
                                     hold ? pluck::holdRelease : pluck::pluckRelease });
    }

    void StandalonePluckVoice::startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int)
    {
        // Before the first prepare there is nothing to play at; release the voice again so the
        // synthesiser does not count it as busy.
        if (! (getSampleRate() > 0.0))
        {
            finishNote();
            return;
        }

        // Settings are read once here, so pitch and amp envelope times stay fixed for the note.
        const auto params = currentParams();
        startOscillators (midiNoteNumber, pluckCharacter (params.character, params.cc70));

        updateTone();
        // Clears the previous note's filter state so it does not colour this attack.
        filterLeft.reset();
        filterRight.reset();

        configureAmpEnvelope (params);
        noteGain = velocity * pluck::gainPerVelocity;
        ampEnvelope.noteOn();
        filterEnvelope.noteOn();
        // active gates renderNextBlock and is what isSounding reports.
        active = true;
    }

    void StandalonePluckVoice::stopNote (float, bool allowTailOff)
    {
        // With tail-off, both envelopes enter release and rendering continues until the amp
        // envelope ends. Otherwise the voice stops at once.
        if (allowTailOff)
        {
            ampEnvelope.noteOff();
            filterEnvelope.noteOff();
            return;
        }

        ampEnvelope.reset();
        filterEnvelope.reset();
        finishNote();
    }

    void StandalonePluckVoice::finishNote() noexcept
    {
        clearCurrentNote();
        active = false;
    }

    void StandalonePluckVoice::setCurrentPlaybackSampleRate (double newRate)
    {
        juce::SynthesiserVoice::setCurrentPlaybackSampleRate (newRate);
        // A non-positive rate leaves the envelopes, filters and filterSampleRate as they were.
        if (! (newRate > 0.0))
            return;

        ampEnvelope.setSampleRate (newRate);
        filterEnvelope.setSampleRate (newRate);
        ampEnvelope.setParameters (pluck::ampDefaults);
        filterEnvelope.setParameters (pluck::filterDefaults);
        filterLeft.reset();
        filterRight.reset();
        // Set last and only for a valid rate, because renderNextBlock renders nothing while it is
        // zero.
        filterSampleRate = newRate;
    }

    // A block is rendered in short chunks, each in two passes: first the envelopes and the
    // per-sample filter coefficients, then oscillators and filters. The first pass has no
    // dependency between samples apart from the envelopes, so the tangent and division of
    // neighbouring samples overlap in the processor instead of stalling the filter recursion.
    int StandalonePluckVoice::computeControl (ControlChunk& control, int numSamples) noexcept
    {
        const double sr = filterSampleRate;
        const double radiansPerHz = pi / sr;
        const double maxCutoff = pluck::filterCutoffLimitRatio * sr;
        // k is 1/Q, with Q floored at minQ so k stays finite.
        const double k = 1.0 / std::max (tone.q, pluck::minQ);
        const double base = tone.baseCutoff;
        const double sweep = tone.topCutoff - tone.baseCutoff;

        std::array<double, ControlChunk::size> angle;
        int count = numSamples;
        for (int j = 0; j < numSamples; ++j)
        {
            const double a = ampEnvelope.getNextSample();
            const double b = filterEnvelope.getNextSample();
            control.level[(size_t) j] = a * noteGain;
            // The filter envelope value b sweeps the cutoff from baseCutoff at 0 to topCutoff at
            // 1, clamped to [minCutoffHz, maxCutoff]. Times π/sr, this is the angle whose tangent
            // is the filter's g.
            angle[(size_t) j] = radiansPerHz * std::clamp (base + sweep * b, pluck::minCutoffHz, maxCutoff);

            // The sample on which the amplitude envelope ends is still played, then the note ends.
            if (! ampEnvelope.isActive())
            {
                // If the envelope ends at j = 5, count is 6, so samples 0 to 5 are rendered and
                // the caller then finishes the note.
                count = j + 1;
                break;
            }
        }

        for (int j = 0; j < count; ++j)
            control.filter[(size_t) j] = TrapezoidalLowPass::coefficients (fastTan (angle[(size_t) j]), k);
        return count;
    }

    void StandalonePluckVoice::renderChunk (const ControlChunk& control, float* const* out, int channels,
                                            int start, int numSamples) noexcept
    {
        const double direct = tone.direct, cross = tone.cross;

        for (int j = 0; j < numSamples; ++j)
        {
            // Both sums are taken before the phases advance, so a note's first sample uses the
            // random start phases.
            const double left = sawSum (leftPhase);
            const double right = sawSum (rightPhase);
            for (size_t s = 0; s < leftPhase.size(); ++s)
            {
                advancePhase (leftPhase[s], leftIncrement[s]);
                advancePhase (rightPhase[s], rightIncrement[s]);
            }

            const double sine = pluck::sineLevel * fastSinCycle (sinePhase);
            // cross mixes each side's saws into the other side. With cross equal to direct, both
            // sides get the same saw mix. The sine is added equally to both.
            const double inLeft  = pluck::sawGroupNormaliser * (left * direct + right * cross) + sine;
            const double inRight = pluck::sawGroupNormaliser * (right * direct + left * cross) + sine;

            const auto c = (size_t) j;
            const double lpLeft  = filterLeft.process (inLeft, control.filter[c]);
            const double lpRight = filterRight.process (inRight, control.filter[c]);
            const double level = control.level[c];
            const int i = start + j;

            if (channels >= 2)
            {
                out[0][i] += (float) (lpLeft * level);
                out[1][i] += (float) (lpRight * level);
                // Extra channels get the left side.
                for (int ch = 2; ch < channels; ++ch)
                    out[ch][i] += (float) (lpLeft * level);
            }
            else if (channels == 1)
            {
                // A mono output gets the average of both sides.
                out[0][i] += (float) ((lpLeft + lpRight) * 0.5 * level);
            }

            advancePhase (sinePhase, sineIncrement);
        }
    }

    void StandalonePluckVoice::renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples)
    {
        if (! active || ! (filterSampleRate > 0.0))
            return;

        // Rereading the settings each block lets cutoffs, resonance and side mix follow parameter
        // changes during a held note.
        updateTone();

        const int channels = output.getNumChannels();
        float* const* out = output.getArrayOfWritePointers();
        ControlChunk control;

        for (int done = 0; done < numSamples;)
        {
            // With 100 samples, the chunks are 32, 32, 32 and 4.
            const int wanted = std::min (numSamples - done, ControlChunk::size);
            const int count = computeControl (control, wanted);
            renderChunk (control, out, channels, startSample + done, count);
            done += count;

            // count < wanted means the envelope ended inside the chunk. The isActive test catches
            // it ending exactly on the chunk's last sample.
            if (count < wanted || ! ampEnvelope.isActive())
            {
                finishNote();
                return;
            }
        }
    }
}
