#include "BenchSupport.h"
#include "model/ParameterIds.h"
#include "synth/AuditionSynth.h"
#include "synth/PluckMath.h"
#include "synth/TrapezoidalLowPass.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int voices = 16;

    // One audio block of the audition synth as the processor runs it: 16 voices, space at
    // 1.0, 48 kHz, 512 samples.
    //  - Retriggered: every voice restarts every 8 blocks (about 85 ms), as under a busy
    //    arp, so amplitude and filter envelopes move on every sample: the costly case.
    //  - Sustained: a 16-note chord held with the arp off, envelopes settled.
    void runSynthBlocks (benchmark::State& state, bool retrigger)
    {
        zintolo::AuditionSynth synth (42);
        synth.prepare (sampleRate, blockSize);
        zintolo::AuditionSettings settings;
        settings.enabled = true;
        settings.space = 1.0f;
        settings.arpOff = ! retrigger;
        settings.cutoff = 2000.0f;
        settings.envAmount = 0.6f;
        settings.ampDecay = 0.5f;

        std::vector<juce::MidiBuffer> pattern (8);
        for (int i = 0; i < voices; ++i)
        {
            const int note = 36 + i * 4;
            pattern[(size_t) (i % 8)].addEvent (juce::MidiMessage::noteOff (1, note), 0);
            pattern[(size_t) (i % 8)].addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 1);
        }
        juce::MidiBuffer start, none;
        for (int i = 0; i < voices; ++i)
            start.addEvent (juce::MidiMessage::noteOn (1, 36 + i * 4, (juce::uint8) 100), 0);

        juce::AudioBuffer<float> buffer (2, blockSize);
        synth.process (buffer, start, settings);
        for (int i = 0; i < 32; ++i)
            synth.process (buffer, retrigger ? pattern[(size_t) (i % 8)] : none, settings);

        size_t block = 0;
        for (auto _ : state)
        {
            synth.process (buffer, retrigger ? pattern[block++ % 8] : none, settings);
            benchmark::DoNotOptimize (buffer.getReadPointer (0)[blockSize - 1]);
        }

        state.counters["voices"] = synth.soundingVoiceCount();
    }

    void BM_AuditionSynthRetriggered (benchmark::State& state) { runSynthBlocks (state, true); }
    void BM_AuditionSynthSustained (benchmark::State& state)   { runSynthBlocks (state, false); }
    BENCHMARK (BM_AuditionSynthRetriggered)->Unit (benchmark::kMicrosecond);
    BENCHMARK (BM_AuditionSynthSustained)->Unit (benchmark::kMicrosecond);

    // The whole processBlock with the synth on and space at 100 %: chord mode with six-note
    // chords whose key changes every third block, so released chords keep ringing and all
    // 16 voices stay busy, with voice stealing.
    void BM_ProcessorBlockWithAuditionSynth (benchmark::State& state)
    {
        zintolo::bench::HostedProcessor host;
        host.processor.prepareToPlay (sampleRate, blockSize);
        host.set (zintolo::ids::arpEnabled, 0.0f);
        host.set (zintolo::ids::arpChordType, 9.0f);   // "11th"
        host.set (zintolo::ids::synthEnabled, 1.0f);
        host.set (zintolo::ids::synthSpace, 1.0f);

        juce::AudioBuffer<float> audio (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        constexpr int keys[] { 48, 53, 55, 50 };
        int block = 0, key = keys[0];

        for (auto _ : state)
        {
            midi.clear();
            if (block++ % 3 == 0)
            {
                midi.addEvent (juce::MidiMessage::noteOff (1, key), 0);
                key = keys[(block / 3) % 4];
                midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
            }
            host.processBlock (audio, midi);
            benchmark::DoNotOptimize (audio.getReadPointer (0)[blockSize - 1]);
        }
    }
    BENCHMARK (BM_ProcessorBlockWithAuditionSynth)->Unit (benchmark::kMicrosecond);

    // The per-sample filter of one voice side with the tangent from the C library and with
    // the polynomial the voice uses; the cutoff sweeps on every sample as under an envelope.
    template <typename Tangent>
    void runSweptFilter (benchmark::State& state, Tangent tangent)
    {
        zintolo::TrapezoidalLowPass filter;
        double phase = 0.0, sweep = 0.0;
        for (auto _ : state)
        {
            double acc = 0.0;
            for (int i = 0; i < blockSize; ++i)
            {
                const double cutoff = 200.0 + 15000.0 * sweep;
                sweep = sweep > 0.0 ? sweep - 1.0 / 6000.0 : 1.0;
                const double g = tangent (3.14159265358979323846 * cutoff / sampleRate);
                acc += filter.process (2.0 * phase - 1.0, g, 0.5);
                phase = phase + 0.01 >= 1.0 ? phase - 0.99 : phase + 0.01;
            }
            benchmark::DoNotOptimize (acc);
        }
    }

    void BM_FilterBlockStdTan (benchmark::State& state)  { runSweptFilter (state, [] (double x) { return std::tan (x); }); }
    void BM_FilterBlockFastTan (benchmark::State& state) { runSweptFilter (state, zintolo::fastTan); }
    BENCHMARK (BM_FilterBlockStdTan)->Unit (benchmark::kMicrosecond);
    BENCHMARK (BM_FilterBlockFastTan)->Unit (benchmark::kMicrosecond);
}
