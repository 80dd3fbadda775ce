#include "BenchSupport.h"
#include "model/ParameterIds.h"
#include "engine/ArpPlayer.h"
#include "engine/PatternBuffers.h"
#include "engine/PatternRender.h"
#include "engine/RenderSnapshot.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

using namespace zintolo;

namespace
{
    RenderSnapshot benchSnapshot (std::vector<int> held, bool arranger)
    {
        SnapshotSources src;
        LivePattern live;
        SceneBank scenes {};
        MarkerTable markers = RenderSnapshot::defaultMarkers();
        src.livePattern = &live;
        src.scenes = &scenes;
        src.markers = &markers;
        src.parameters.arranger = arranger;
        src.heldNotes = held;
        src.heldVelocities.assign (held.size(), 100);
        return buildRenderSnapshot (src);
    }

    // The default scene: "Up", "1/16", 16 columns, C E G held, arranger off (a 48-step loop).
    RenderSnapshot defaultScene() { return benchSnapshot ({ 60, 64, 67 }, false); }

    // 16 bars (256 steps) of an "11th" chord (6 notes) over 4 octaves, with a marker per bar.
    RenderSnapshot sixteenBars (bool denseGrid)
    {
        auto s = benchSnapshot ({ 48, 55, 60, 64, 67, 71 }, true);
        s.live.bars = 16;
        s.live.chordType = 9;
        s.live.octaves = 4;
        if (denseGrid)
        {
            auto cells = defaultGridCells();
            cells[chordRow].fill (1);
            cells[degreeRow0].fill (3);
            s.live.columnKinds = columnKinds (cells);
        }
        for (int bar = 0; bar < 11; ++bar)
        {
            auto& m = s.markers[(size_t) bar];
            m.enabled = true;
            m.stepPos = bar * 16;
            MarkerAction a;
            a.transposeAmount = bar % 7;
            m.actions = { a };
        }
        s.laneMode = 74;
        s.liveLane.fill (64);
        return s;
    }

    void renderInto (benchmark::State& state, const RenderSnapshot& snap)
    {
        PatternBuffers buffers;
        for (auto _ : state)
        {
            renderPattern (buffers, snap);
            benchmark::DoNotOptimize (buffers.published());
        }
        state.counters["notes"] = (double) buffers.published()->notes.size();
        state.counters["length"] = (double) buffers.published()->length;
    }

    void playBlocks (benchmark::State& state, const RenderSnapshot& snap)
    {
        constexpr int blockSize = 512;
        constexpr double samplesPer16th = 6000.0;   // 120 BPM at 48 kHz

        PatternBuffers buffers;
        renderPattern (buffers, snap);
        const auto* pattern = buffers.acquireForAudio();
        ArpPlayer player;
        juce::MidiBuffer midi;
        midi.ensureSize (8192);
        double position = 0.0;

        for (auto _ : state)
        {
            midi.clear();
            SyncedBlock block;
            block.position = position;
            block.numSamples = blockSize;
            block.samplesPer16th = samplesPer16th;
            block.lookBackStart = position / samplesPer16th;
            block.swing = 0.3f;
            block.channel = 1;
            block.notesHeld = true;
            player.playSynced (*pattern, block, midi);
            benchmark::DoNotOptimize (midi.getNumEvents());
            position += blockSize;
        }
        state.counters["notes"] = (double) pattern->notes.size();
    }
}

namespace
{
    // processBlock with the arp playing: 512 samples at 48 kHz. With changeChord every block
    // lets go of the chord and plays it a semitone higher or lower, so every block renders
    // the loop on the audio thread before it plays.
    void processBlocks (benchmark::State& state, bool largest, bool changeChord = false)
    {
        constexpr int blockSize = 512;
        bench::HostedProcessor host;
        auto& processor = host.processor;

        host.set (ids::arpEnabled, 1.0f);
        host.set (ids::arpArrangerEnabled, largest ? 1.0f : 0.0f);
        std::vector<int> held { 60, 64, 67 };

        if (largest)
        {
            host.set (ids::arpLength, 15.0f);
            host.set (ids::arpChordType, 9.0f);
            host.set (ids::arpOctaves, 4.0f);
            host.set (ids::arpCcLaneNumber, 74.0f);
            auto& live = processor.getSceneStore().live;
            live.cells[chordRow].fill (1);
            live.cells[degreeRow0].fill (3);
            live.lane.fill (64);
            held = { 48, 55, 60, 64, 67, 71 };
        }

        processor.prepareToPlay (48000.0, blockSize);
        juce::AudioBuffer<float> audio (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (1 << 16);

        for (auto n : held)
            midi.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 100), 0);
        host.processBlock (audio, midi);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (150);

        int shift = 0;
        for (auto _ : state)
        {
            midi.clear();

            if (changeChord)
            {
                for (auto n : held)
                    midi.addEvent (juce::MidiMessage::noteOff (1, n + shift), 0);
                shift = 1 - shift;
                for (auto n : held)
                    midi.addEvent (juce::MidiMessage::noteOn (1, n + shift, (juce::uint8) 100), 0);
            }

            host.processBlock (audio, midi);
            benchmark::DoNotOptimize (midi.getNumEvents());
        }

        const auto* pattern = processor.getLivePattern().published();
        state.counters["notes"] = pattern != nullptr ? (double) pattern->notes.size() : 0.0;
    }
}

static void BM_ProcessBlockDefaultScene (benchmark::State& state)   { processBlocks (state, false); }
static void BM_ProcessBlockLargestPattern (benchmark::State& state) { processBlocks (state, true); }
static void BM_ProcessBlockChordChangeDefaultScene (benchmark::State& state)   { processBlocks (state, false, true); }
static void BM_ProcessBlockChordChangeLargestPattern (benchmark::State& state) { processBlocks (state, true, true); }
BENCHMARK (BM_ProcessBlockDefaultScene)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessBlockLargestPattern)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessBlockChordChangeDefaultScene)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessBlockChordChangeLargestPattern)->Unit (benchmark::kMicrosecond);

static void BM_RenderDefaultScene (benchmark::State& state)       { renderInto (state, defaultScene()); }
static void BM_RenderSixteenBars (benchmark::State& state)        { renderInto (state, sixteenBars (false)); }
static void BM_RenderSixteenBarsDense (benchmark::State& state)   { renderInto (state, sixteenBars (true)); }
static void BM_PlaySyncedDefaultScene (benchmark::State& state)   { playBlocks (state, defaultScene()); }
static void BM_PlaySyncedSixteenBarsDense (benchmark::State& state) { playBlocks (state, sixteenBars (true)); }

BENCHMARK (BM_RenderDefaultScene)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RenderSixteenBars)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RenderSixteenBarsDense)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PlaySyncedDefaultScene)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PlaySyncedSixteenBarsDense)->Unit (benchmark::kMicrosecond);
