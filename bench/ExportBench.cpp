#include "engine/PatternBuffers.h"
#include "engine/PatternRender.h"
#include "engine/RenderSnapshot.h"
#include "export/ExportMidiFile.h"

#include <benchmark/benchmark.h>

using namespace zintolo;

namespace
{
    // The largest loop the drag button exports: 16 bars of a six-note chord over four octaves,
    // every column a chord, with a controller on every step.
    const RenderedPattern& sixteenBarLoop()
    {
        static PatternBuffers buffers;
        static const bool rendered = [] {
            SnapshotSources src;
            LivePattern live;
            live.cells[chordRow].fill (1);
            live.lane.fill (64);
            SceneBank scenes {};
            MarkerTable markers = RenderSnapshot::defaultMarkers();
            src.livePattern = &live;
            src.scenes = &scenes;
            src.markers = &markers;
            src.parameters.arranger = true;
            src.heldNotes = { 48, 55, 60, 64, 67, 71 };
            src.heldVelocities.assign (src.heldNotes.size(), 100);
            auto snap = buildRenderSnapshot (src);
            snap.live.bars = 16;
            snap.live.chordType = 9;
            snap.live.octaves = 4;
            snap.laneMode = 74;
            renderPattern (buffers, snap);
            return true;
        }();
        juce::ignoreUnused (rendered);
        return *buffers.published();
    }
}

static void BM_BuildExportMidiFileSixteenBars (benchmark::State& state)
{
    const auto& loop = sixteenBarLoop();
    for (auto _ : state)
    {
        auto file = buildExportMidiFile (&loop, 120.0);
        benchmark::DoNotOptimize (file.getNumTracks());
    }
    state.counters["notes"] = (double) loop.notes.size();
    state.counters["steps"] = (double) loop.length;
}
BENCHMARK (BM_BuildExportMidiFileSixteenBars)->Unit (benchmark::kMicrosecond);
