#include <benchmark/benchmark.h>

#include "state/ParameterAccess.h"
#include "model/ParameterIds.h"
#include "core/ZintoloAudioProcessor.h"
#include "editor/ZintoloAudioProcessorEditor.h"
#include "editor/arp/ArpTab.h"

#include <memory>

namespace
{
    // The Arp tab, complex rows on, in the largest window (1656 wide, so the view is drawn at
    // twice its logical size), and an offscreen image of the tab's size in pixels: RGB, as the
    // backing image of an opaque window.
    struct LargestArpTab
    {
        LargestArpTab()
        {
            zintolo::setParameter (processor.getValueTreeState(), zintolo::ids::arpComplex, 1.0f);
            editor.reset (dynamic_cast<ZintoloAudioProcessorEditor*> (processor.createEditor()));
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
            editor->setSize (1656, 1660);
            scale = (float) editor->getWidth() / 828.0f;
            image = juce::Image (juce::Image::RGB, juce::roundToInt ((float) tab().getWidth() * scale),
                                 juce::roundToInt ((float) tab().getHeight() * scale), true);
        }

        zintolo::ArpTab& tab() { return editor->getMainView().getArpTab(); }

        void count (benchmark::State& state) const
        {
            state.counters["width"] = image.getWidth();
            state.counters["height"] = image.getHeight();
        }

        ZintoloAudioProcessor processor;
        std::unique_ptr<ZintoloAudioProcessorEditor> editor;
        float scale = 1.0f;
        juce::Image image;
    };

    // One repaint of the whole tab as the window asks for it: the tab draws itself through its
    // kept picture, as its parent would, with nothing marked dirty since the last paint.
    void BM_ArpTabRepaintLargest (benchmark::State& state)
    {
        LargestArpTab view;
        auto* picture = view.tab().getCachedComponentImage();
        if (picture == nullptr)
        {
            state.SkipWithError ("the tab keeps no picture");
            return;
        }

        for (auto _ : state)
        {
            juce::Graphics g (view.image);
            g.addTransform (juce::AffineTransform::scale (view.scale));
            picture->paint (g);
            benchmark::DoNotOptimize (view.image.getPixelAt (10, 10));
        }
        view.count (state);
    }

    // One playhead step while playing: two grid columns marked dirty, then the tab drawn through
    // its picture under the clip of those columns, as the window repaints them.
    void BM_ArpTabPlayheadStepLargest (benchmark::State& state)
    {
        LargestArpTab view;
        auto& tab = view.tab();
        auto* picture = tab.getCachedComponentImage();
        if (picture == nullptr)
        {
            state.SkipWithError ("the tab keeps no picture");
            return;
        }

        const auto& layout = tab.getLayout();
        int column = 0;
        for (auto _ : state)
        {
            const auto dirty = layout.playheadColumn (column).getUnion (layout.playheadColumn ((column + 1) % 16)).expanded (1);
            column = (column + 1) % 16;
            tab.repaint (dirty);

            juce::Graphics g (view.image);
            g.addTransform (juce::AffineTransform::scale (view.scale));
            g.reduceClipRegion (dirty);
            picture->paint (g);
            benchmark::DoNotOptimize (view.image.getPixelAt (10, 10));
        }
        view.count (state);
    }

    // Every control drawn afresh, as after a resize or a theme change.
    void BM_ArpTabRedrawLargest (benchmark::State& state)
    {
        LargestArpTab view;

        for (auto _ : state)
        {
            juce::Graphics g (view.image);
            g.addTransform (juce::AffineTransform::scale (view.scale));
            view.tab().paintEntireComponent (g, true);
            benchmark::DoNotOptimize (view.image.getPixelAt (10, 10));
        }
        view.count (state);
    }
}

BENCHMARK (BM_ArpTabRepaintLargest)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ArpTabPlayheadStepLargest)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ArpTabRedrawLargest)->Unit (benchmark::kMillisecond);
