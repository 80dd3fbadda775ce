#include "core/ParameterIds.h"
#include "core/ZintoloAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // A host transport that plays at 120 BPM and moves one block per call.
    struct PlayingHead : juce::AudioPlayHead
    {
        juce::int64 time = 0;

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (120.0);
            info.setTimeInSamples (time);
            info.setIsPlaying (true);
            return info;
        }
    };

    void setParameter (ZintoloAudioProcessor& p, const char* id, float plainValue)
    {
        auto* param = p.getValueTreeState().getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
    }

    // processBlock in chord mode (arp off) at 48 kHz with 512-sample blocks, as a host drives
    // it: the play head advances, the block's MIDI buffer is cleared and refilled with the
    // block's input each time.
    //  - Held: one chord sustained; the steady state of chord mode.
    //  - Changing: the key changes every block, so each block rebuilds the chord and sends
    //    three note-offs and three note-ons, with controller traffic passing through.
    void runChordMode (benchmark::State& state, bool changeEveryBlock)
    {
        ZintoloAudioProcessor processor;
        PlayingHead head;
        processor.setPlayHead (&head);
        processor.prepareToPlay (sampleRate, blockSize);
        setParameter (processor, zintolo::ids::arpEnabled, 0.0f);

        juce::AudioBuffer<float> audio (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);

        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        processor.processBlock (audio, midi);

        int key = 60;
        for (auto _ : state)
        {
            midi.clear();

            if (changeEveryBlock)
            {
                midi.addEvent (juce::MidiMessage::noteOff (1, key), 0);
                key = key == 60 ? 65 : 60;
                midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, key), 100);
                midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192 + key), 200);
            }

            processor.processBlock (audio, midi);
            head.time += blockSize;
            benchmark::DoNotOptimize (midi.getNumEvents());
        }

        state.SetItemsProcessed (state.iterations() * blockSize);
        state.counters["realtime_x"] = benchmark::Counter ((double) state.iterations() * blockSize / sampleRate,
                                                           benchmark::Counter::kIsRate);
    }

    void ProcessorChordModeHeld (benchmark::State& state)     { runChordMode (state, false); }
    void ProcessorChordModeChanging (benchmark::State& state) { runChordMode (state, true); }
}

BENCHMARK (ProcessorChordModeHeld);
BENCHMARK (ProcessorChordModeChanging);
