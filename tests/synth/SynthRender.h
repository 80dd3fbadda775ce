#pragma once

#include "synth/AuditionSynth.h"

#include <cmath>
#include <utility>
#include <vector>

namespace zintolo::test
{
    // Drives an AuditionSynth the way the processor's block loop does: fixed blocks, MIDI at
    // sample offsets, the block's modulation controllers captured into the settings, and
    // process() only while the synth is on or still fading out.
    class SynthRender
    {
    public:
        SynthRender (double rate, int blockSize, juce::int64 seed = 1234, int channels = 2, int preparedBlockSize = -1)
            : synth (seed), sampleRate (rate), block (blockSize), buffer (channels, blockSize)
        {
            synth.prepare (rate, preparedBlockSize > 0 ? preparedBlockSize : blockSize);
            settings.enabled = true;
            settings.space = 0.0f;
            output.resize ((size_t) channels);
        }

        int samplesAt (double seconds) const { return (int) std::lround (seconds * sampleRate); }

        void at (double seconds, const juce::MidiMessage& message) { events.emplace_back (samplesAt (seconds), message); }
        void noteOn (double seconds, int note, juce::uint8 velocity = 100) { at (seconds, juce::MidiMessage::noteOn (1, note, velocity)); }
        void noteOff (double seconds, int note) { at (seconds, juce::MidiMessage::noteOff (1, note)); }
        void controller (double seconds, int number, int value) { at (seconds, juce::MidiMessage::controllerEvent (1, number, value)); }

        // Renders whole blocks until at least `seconds` of audio exist in total.
        void renderUntil (double seconds)
        {
            while (rendered < samplesAt (seconds))
                renderBlock();
        }

        void renderBlock()
        {
            juce::MidiBuffer midi;
            for (const auto& [time, message] : events)
                if (time >= rendered && time < rendered + block)
                    midi.addEvent (message, time - rendered);

            buffer.clear();
            if (synth.needsProcessing (settings.enabled))
            {
                captureModulationControllers (midi, settings.controllers);
                synth.process (buffer, midi, settings);
            }

            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                output[(size_t) ch].insert (output[(size_t) ch].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + block);
            rendered += block;
        }

        const std::vector<float>& channel (int ch) const { return output[(size_t) ch]; }

        // Root-mean-square of a channel between two times.
        double rms (int ch, double fromSeconds, double toSeconds) const
        {
            const auto& x = channel (ch);
            const auto from = (size_t) samplesAt (fromSeconds);
            const auto to = std::min ((size_t) samplesAt (toSeconds), x.size());
            double sum = 0.0;
            for (auto i = from; i < to; ++i)
                sum += (double) x[i] * x[i];
            return to > from ? std::sqrt (sum / (double) (to - from)) : 0.0;
        }

        double peak (int ch, double fromSeconds, double toSeconds) const
        {
            const auto& x = channel (ch);
            double p = 0.0;
            for (auto i = (size_t) samplesAt (fromSeconds); i < std::min ((size_t) samplesAt (toSeconds), x.size()); ++i)
                p = std::max (p, (double) std::abs (x[i]));
            return p;
        }

        AuditionSynth synth;
        AuditionSettings settings;
        double sampleRate;
        int block;

    private:
        juce::AudioBuffer<float> buffer;
        std::vector<std::pair<int, juce::MidiMessage>> events;
        std::vector<std::vector<float>> output;
        int rendered = 0;
    };
}
