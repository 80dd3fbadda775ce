#include "core/ZintoloAudioProcessor.h"
#include "editor/ZintoloAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <memory>

// One full repaint of the window at its largest size (1656 wide, the canvas scaled by two)
// into an offscreen image, the way the host's repaint of a dirty window draws it.
static void BM_EditorFullRepaintLargest (benchmark::State& state)
{
    ZintoloAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    editor->setSize (1656, 1500);

    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}
BENCHMARK (BM_EditorFullRepaintLargest)->Unit (benchmark::kMillisecond);
