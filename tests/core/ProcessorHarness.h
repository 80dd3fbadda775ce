#pragma once

#include "model/ParameterIds.h"
#include "core/ZintoloAudioProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zintolo::test
{
    // A play head the test moves by hand. Without a position it behaves like a host whose
    // play head reports nothing.
    struct ManualPlayHead : juce::AudioPlayHead
    {
        bool hasPosition = true;
        std::optional<double> bpm = 120.0;
        std::optional<juce::int64> timeInSamples = 0;
        bool playing = true;

        juce::Optional<PositionInfo> getPosition() const override
        {
            if (! hasPosition)
                return {};

            PositionInfo info;
            if (bpm)
                info.setBpm (*bpm);
            if (timeInSamples)
                info.setTimeInSamples (*timeInSamples);
            info.setIsPlaying (playing);
            return info;
        }
    };

    struct OutEvent
    {
        int sample = 0;
        juce::MidiMessage message;
    };

    using Events = std::vector<OutEvent>;

    // Notes sounding downstream of the plug-in, as a receiving synth would count them: a
    // note-on adds one voice, a note-off removes one, controllers 120 and 123 silence the
    // channel. Whatever is left after everything was released is a stuck note. It also counts
    // note-ons of a key that still sounds (doubled) and note-offs of a key that does not (stray).
    struct NoteLedger
    {
        std::map<std::pair<int, int>, int> voices;
        int doubled = 0, stray = 0;

        void add (const Events& events)
        {
            for (const auto& e : events)
            {
                const auto& m = e.message;
                if (m.isNoteOn())
                    doubled += voices[{ m.getChannel(), m.getNoteNumber() }]++ > 0 ? 1 : 0;
                else if (m.isNoteOff())
                {
                    auto& v = voices[{ m.getChannel(), m.getNoteNumber() }];
                    v > 0 ? --v : ++stray;
                }
                else if (m.isController() && (m.getControllerNumber() == 120 || m.getControllerNumber() == 123))
                    for (auto& [key, count] : voices)
                        if (key.first == m.getChannel())
                            count = 0;
            }
        }

        int sounding() const
        {
            int total = 0;
            for (const auto& [key, count] : voices)
                total += count;
            return total;
        }
    };

    // One processor driven block by block the way a host drives it. Every processBlock call is
    // wrapped in an allocation counter, so any test can also assert real-time safety.
    class ProcessorHarness
    {
    public:
        explicit ProcessorHarness (double sampleRate = 48000.0, int blockSize = 512, bool withPlayHead = true)
            : processor (std::make_unique<ZintoloAudioProcessor>()), rate (sampleRate), block (blockSize)
        {
            if (withPlayHead)
                processor->setPlayHead (&playHead);

            // Hosts keep one MIDI buffer and reuse it; JUCE's VST3 wrapper reserves 2,048 bytes
            // up front. Whatever a block sends must reach it without an allocation.
            midi.ensureSize (2048);
            prepare (sampleRate, blockSize);
        }

        void prepare (double sampleRate, int blockSize)
        {
            rate = sampleRate;
            block = blockSize;
            processor->prepareToPlay (sampleRate, blockSize);
            audio.setSize (2, blockSize);
        }

        ZintoloAudioProcessor& proc() { return *processor; }

        void set (const char* id, float plainValue)
        {
            auto* p = processor->getValueTreeState().getParameter (id);
            ASSERT_NE (p, nullptr) << id;
            p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
        }

        void setRaw (const char* id, float rawValue)
        {
            processor->getValueTreeState().getRawParameterValue (id)->store (rawValue);
        }

        // The MIDI input of the next block: events at sample positions.
        juce::MidiBuffer input;

        void add (const juce::MidiMessage& m, int sample = 0) { input.addEvent (m, sample); }
        void press (int note, int velocity = 100, int channel = 1, int sample = 0) { add (juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity), sample); }
        void release (int note, int channel = 1, int sample = 0) { add (juce::MidiMessage::noteOff (channel, note), sample); }

        // Runs one block over the pending input and returns the block's output events. The play
        // head advances by the block length, as a playing host's would.
        Events run (int numSamples = -1) { return runBlock (numSamples, false); }

        // One block with the host's bypass on: the input goes through untouched.
        Events runBypassed (int numSamples = -1) { return runBlock (numSamples, true); }

        // Runs blocks until roughly the given number of samples has passed; returns all output.
        Events runFor (int totalSamples, int blockLength = -1)
        {
            Events all;
            const int n = blockLength < 0 ? block : blockLength;
            for (int done = 0; done < totalSamples; done += n)
                for (auto& e : run (n))
                    all.push_back (std::move (e));
            return all;
        }

        ManualPlayHead playHead;
        NoteLedger ledger;
        long allocations = 0;

    private:
        Events runBlock (int numSamples, bool bypassed)
        {
            const int n = numSamples < 0 ? block : numSamples;
            if (audio.getNumSamples() < n)
                audio.setSize (2, n);

            midi.clear();
            midi.addEvents (input, 0, -1, 0);
            input.clear();

            juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, n);

            {
                AllocationCounter counter;
                if (bypassed)
                    processor->processBlockBypassed (view, midi);
                else
                    processor->processBlock (view, midi);
                allocations += counter.count();
            }

            if (playHead.timeInSamples && playHead.playing)
                *playHead.timeInSamples += n;

            Events out;
            for (const auto m : midi)
                out.push_back ({ m.samplePosition, m.getMessage() });

            ledger.add (out);
            return out;
        }

        std::unique_ptr<ZintoloAudioProcessor> processor;
        juce::AudioBuffer<float> audio;
        juce::MidiBuffer midi;
        double rate;
        int block;
    };

    // Event filters for assertions.
    inline std::vector<int> noteOns (const Events& events, int channel = 0)
    {
        std::vector<int> notes;
        for (const auto& e : events)
            if (e.message.isNoteOn() && (channel == 0 || e.message.getChannel() == channel))
                notes.push_back (e.message.getNoteNumber());
        return notes;
    }

    inline std::vector<int> noteOffs (const Events& events, int channel = 0)
    {
        std::vector<int> notes;
        for (const auto& e : events)
            if (e.message.isNoteOff() && (channel == 0 || e.message.getChannel() == channel))
                notes.push_back (e.message.getNoteNumber());
        return notes;
    }

    inline std::vector<int> velocities (const Events& events)
    {
        std::vector<int> v;
        for (const auto& e : events)
            if (e.message.isNoteOn())
                v.push_back (e.message.getVelocity());
        return v;
    }

    inline bool isControllerEvent (const OutEvent& e, int number, int value, int channel)
    {
        return e.message.isController() && e.message.getControllerNumber() == number
            && e.message.getControllerValue() == value && e.message.getChannel() == channel;
    }
}
