/*
 * Adds a tempo-synced stereo echo and a reverb on top of the dry signal already in a host buffer.
 * prepare must run before process, which returns without touching the buffer until the echo lines
 * and work buffer exist. process cuts each block into pieces no longer than the work buffer. For
 * each piece, processChunk high-passes the dry signal into work, runs the echo, which adds its
 * output to both the buffer and work, and then runs the reverb over work. The filter, echo and
 * reverb states carry over from piece to piece.
 */
#include "synth/SpaceEffect.h"

#include "synth/PluckConstants.h"
#include "synth/PluckMath.h"

#include <algorithm>
#include <cmath>

namespace zintolo
{
    void SpaceEffect::prepare (double newSampleRate, int maxBlockSize)
    {
        sampleRate = newSampleRate;

        reverb.setSampleRate (newSampleRate);
        // The reverb is fully wet because its input is the filtered copy in work. Only its output,
        // scaled by the reverb mix, is added to a buffer that already holds the dry signal.
        juce::Reverb::Parameters parameters;
        parameters.roomSize   = pluck::reverbRoomSize;
        parameters.damping    = pluck::reverbDamping;
        parameters.wetLevel   = 1.0f;
        parameters.dryLevel   = 0.0f;
        parameters.width      = pluck::reverbWidth;
        parameters.freezeMode = 0.0f;
        reverb.setParameters (parameters);

        // Just over a second of echo, the longest eighth note the tempo floor allows at most.
        const auto lineLength = (size_t) std::ceil (newSampleRate) + (size_t) pluck::delayLinePadding;
        delayLeft.assign (lineLength, 0.0f);
        delayRight.assign (lineLength, 0.0f);

        highPassCoefficient = spaceHighPassCoefficient (newSampleRate);
        // Two channels even for mono hosts, since the filter and reverb always write both. At
        // least one sample, so process always has a piece length to cut by.
        work.setSize (2, std::max (maxBlockSize, 1), false, true, false);
        clear();
    }

    void SpaceEffect::clear() noexcept
    {
        reverb.reset();
        std::fill (delayLeft.begin(), delayLeft.end(), 0.0f);
        std::fill (delayRight.begin(), delayRight.end(), 0.0f);
        writePosition = 0;
        highPassPrevIn.fill (0.0);
        highPassPrevOut.fill (0.0);
    }

    void SpaceEffect::process (juce::AudioBuffer<float>& buffer, float space, double tempo) noexcept
    {
        Mix mix;
        mix.delay  = space * pluck::delayMixPerSpace;
        mix.reverb = space * pluck::reverbMixPerSpace;
        mix.delaySamples = spaceDelaySamples (tempo, sampleRate);

        const int channels = buffer.getNumChannels();
        // Returns with the buffer untouched when neither mix exceeds the threshold, there are no
        // channels, or prepare has not run.
        if (! (mix.delay > pluck::mixThreshold || mix.reverb > pluck::mixThreshold) || channels == 0
            || delayLeft.empty() || work.getNumSamples() == 0)
            return;

        const bool stereo = channels >= 2;
        float* left = buffer.getWritePointer (0);
        // For mono buffers right aliases left, so both work channels get the same input and only
        // left receives wet output.
        float* right = buffer.getWritePointer (stereo ? 1 : 0);

        // The work buffer holds one prepared block; a longer block from a host that ignores
        // its own maximum is processed in pieces rather than by growing the buffer here.
        const int total = buffer.getNumSamples();
        // For example, a 1000-sample block with a 512-sample work buffer runs as a 512-sample
        // piece at 0 and a 488-sample piece at 512.
        for (int start = 0; start < total; start += work.getNumSamples())
            processChunk (left, right, stereo, start, std::min (work.getNumSamples(), total - start), mix);
    }

    void SpaceEffect::processChunk (float* left, float* right, bool stereo, int start, int numSamples, const Mix& mix) noexcept
    {
        highPassIntoWork (left, right, start, numSamples);

        if (mix.delay > pluck::mixThreshold && mix.delaySamples >= 1)
            runDelay (left, right, stereo, start, numSamples, mix);

        // The echo runs first because it adds its output into work, so the reverb hears it as
        // well.
        if (mix.reverb > pluck::mixThreshold)
        {
            float* workLeft = work.getWritePointer (0);
            float* workRight = work.getWritePointer (1);
            // processStereo overwrites work in place with the reverb output.
            reverb.processStereo (workLeft, workRight, numSamples);

            for (int i = 0; i < numSamples; ++i)
                left[start + i] += mix.reverb * workLeft[i];
            if (stereo)
                for (int i = 0; i < numSamples; ++i)
                    right[start + i] += mix.reverb * workRight[i];
        }
    }

    void SpaceEffect::highPassIntoWork (const float* left, const float* right, int start, int numSamples) noexcept
    {
        const std::array<const float*, 2> inputs { left + start, right + start };
        for (size_t ch = 0; ch < inputs.size(); ++ch)
        {
            float* dest = work.getWritePointer ((int) ch);
            double prevIn = highPassPrevIn[ch], prevOut = highPassPrevOut[ch];
            for (int i = 0; i < numSamples; ++i)
            {
                const double x = inputs[ch][i];
                // First-order high-pass, y[n] = c (y[n-1] + x[n] - x[n-1]). A constant input makes
                // x[n] - x[n-1] zero, so the output then only scales by c each sample.
                prevOut = highPassCoefficient * (prevOut + x - prevIn);
                prevIn = x;
                dest[i] = (float) prevOut;
            }
            highPassPrevIn[ch] = prevIn;
            highPassPrevOut[ch] = prevOut;
        }
    }

    void SpaceEffect::runDelay (float* left, float* right, bool stereo, int start, int numSamples, const Mix& mix) noexcept
    {
        const int length = (int) delayLeft.size();
        const int delay = std::min (length - 1, mix.delaySamples);
        const float feedback = pluck::delayFeedbackPerMix * mix.delay;
        const float wet = pluck::delayWetPerMix * mix.delay;
        float* workLeft = work.getWritePointer (0);
        float* workRight = work.getWritePointer (1);

        for (int i = 0; i < numSamples; ++i)
        {
            // With length 10, writePosition 3 and delay 4, the read slot is (3 + 10 - 4) % 10 = 9,
            // the slot written four steps ago. Clamping delay to length - 1 keeps it apart from
            // the write slot.
            const int readPosition = (writePosition + length - delay) % length;
            const float l = delayLeft[(size_t) readPosition];
            const float r = delayRight[(size_t) readPosition];
            delayLeft[(size_t) writePosition] = feedback * l + workLeft[i];
            delayRight[(size_t) writePosition] = workRight[i] + feedback * r;

            left[start + i] += wet * l;
            if (stereo)
                right[start + i] += wet * r;

            // The echo also goes into work for the reverb. The right work channel gets it even for
            // mono buffers.
            workLeft[i] += wet * l;
            workRight[i] += wet * r;
            writePosition = (writePosition + 1) % length;
        }
    }
}
