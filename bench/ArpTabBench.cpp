#include <benchmark/benchmark.h>

#include "state/ParameterAccess.h"
#include "model/ParameterIds.h"
#include "core/ZintoloAudioProcessor.h"
#include "editor/ZintoloAudioProcessorEditor.h"
#include "editor/arp/ArpTab.h"

#include <memory>

namespace
{
    // One full repaint of the Arp tab, complex rows on, in the largest window (1656 wide, so
    // the view is drawn at twice its logical size) into an offscreen image.
    void BM_ArpTabRepaintLargest (benchmark::State& state)
    {
        ZintoloAudioProcessor processor;
        zintolo::setParameter (processor.getValueTreeState(), zintolo::ids::arpComplex, 1.0f);
        std::unique_ptr<ZintoloAudioProcessorEditor> editor (dynamic_cast<ZintoloAudioProcessorEditor*> (processor.createEditor()));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        editor->setSize (1656, 1660);

        auto& tab = editor->getMainView().getArpTab();
        const auto scale = (float) editor->getWidth() / 828.0f;
        // RGB, as the backing image of an opaque window.
        juce::Image image (juce::Image::RGB, juce::roundToInt ((float) tab.getWidth() * scale),
                           juce::roundToInt ((float) tab.getHeight() * scale), true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            tab.paintEntireComponent (g, true);
            benchmark::DoNotOptimize (image.getPixelAt (10, 10));
        }
        state.counters["width"] = image.getWidth();
        state.counters["height"] = image.getHeight();
        editor.reset();
    }
}

BENCHMARK (BM_ArpTabRepaintLargest)->Unit (benchmark::kMillisecond);
