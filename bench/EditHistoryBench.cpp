#include "core/ZintoloAudioProcessor.h"
#include "generation/ArrangementOperations.h"

#include <benchmark/benchmark.h>

using namespace zintolo;

namespace
{
    // The largest edit the window makes: a fresh arrangement rewrites every scene, the markers
    // and the live pattern.
    void randomizeEverything (ZintoloAudioProcessor& processor)
    {
        processor.getEditHistory().recordEdit ("Randomize", [&processor]
        {
            randomizeArrangement (processor.getValueTreeState(), processor.getSceneStore(), ArrangeMode::everything);
        });
    }
}

// One undo and one redo of a scene bank randomize, on the message thread. Budget: 5 ms each.
static void undoRedoOfTheLargestEdit (benchmark::State& state)
{
    ZintoloAudioProcessor processor;
    randomizeEverything (processor);
    auto& history = processor.getEditHistory();

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (history.undo());
        benchmark::DoNotOptimize (history.redo());
    }
    // Seconds per undo or redo: the time shown is for the pair.
    state.counters["per_step"] = benchmark::Counter ((double) state.iterations() * 2.0,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (undoRedoOfTheLargestEdit)->Unit (benchmark::kMicrosecond);

// The history after 100 scene bank randomizes: its bytes against the bound, and the steps it
// still holds. Timed is the recording of one more.
static void historyMemoryAfterLargestEdits (benchmark::State& state)
{
    ZintoloAudioProcessor processor;
    for (int i = 0; i < 100; ++i)
        randomizeEverything (processor);

    for (auto _ : state)
        randomizeEverything (processor);

    const auto& history = processor.getEditHistory();
    state.counters["history_bytes"] = (double) history.memoryUsed();
    state.counters["bound_bytes"] = (double) history.memoryBound();
    state.counters["steps"] = history.numUndoSteps();
    if (history.memoryUsed() > history.memoryBound())
        state.SkipWithError ("the history grew past its bound");
}
BENCHMARK (historyMemoryAfterLargestEdits)->Unit (benchmark::kMillisecond)->Iterations (1);
