#include "state/ParameterAccess.h"
#include "core/ZintoloAudioProcessor.h"
#include "editor/ZintoloAudioProcessorEditor.h"
#include "editor/arranger/ArpRollView.h"

#include <benchmark/benchmark.h>

using namespace zintolo;

// One repaint of the roll view showing the first page of a 16-bar arrangement of a six-note
// chord over four octaves: the roll alone, or with the toolbar's widgets on top.
static void rollViewRepaint (benchmark::State& state, bool withChildren)
{
    ZintoloAudioProcessor processor;
    auto& parameters = processor.getValueTreeState();
    setParameter (parameters, ids::arpArrangerEnabled, 1.0f);
    setParameter (parameters, ids::arpLength, 15.0f);
    setParameter (parameters, ids::arpChordType, 9.0f);
    setParameter (parameters, ids::arpOctaves, 4.0f);
    processor.getSceneStore().live.cells[chordRow].fill (1);

    std::unique_ptr<ZintoloAudioProcessorEditor> editor (dynamic_cast<ZintoloAudioProcessorEditor*> (processor.createEditor()));
    auto& roll = editor->getMainView().getArrangerTab().getRollView();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);   // the preview renders
    roll.tick();

    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        if (withChildren)
            roll.paintEntireComponent (g, false);
        else
            roll.paint (g);
        benchmark::ClobberMemory();
    }

    const auto* pattern = processor.getPreviewPattern().published();
    state.counters["notes"] = pattern != nullptr ? (double) pattern->notes.size() : 0.0;
    state.counters["width"] = roll.getWidth();
}
static void BM_RollViewRepaintSixteenBars (benchmark::State& state)            { rollViewRepaint (state, false); }
static void BM_RollViewRepaintSixteenBarsWithToolbar (benchmark::State& state) { rollViewRepaint (state, true); }
BENCHMARK (BM_RollViewRepaintSixteenBars)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RollViewRepaintSixteenBarsWithToolbar)->Unit (benchmark::kMillisecond);
