#include "model/ParameterIds.h"
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // processBlock in chord mode (arp off) at 48 kHz with 512-sample blocks, as a host drives
    // it: the play head advances, the block's MIDI buffer is cleared and refilled with the
    // block's input each time.
    //  - Held: one chord sustained; the steady state of chord mode.
    //  - Changing: the key changes every block, so each block rebuilds the chord and sends
    //    three note-offs and three note-ons, with controller traffic passing through.
    void runChordMode (benchmark::State& state, bool changeEveryBlock)
    {
        zintolo::bench::HostedProcessor host;
        host.processor.prepareToPlay (sampleRate, blockSize);
        host.set (zintolo::ids::arpEnabled, 0.0f);

        juce::AudioBuffer<float> audio (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);

        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        host.processBlock (audio, midi);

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

            host.processBlock (audio, midi);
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
