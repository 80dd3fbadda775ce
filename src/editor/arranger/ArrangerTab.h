#pragma once

#include "editor/arranger/ArpRollView.h"
#include "editor/arranger/MarkerEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class ZintoloAudioProcessor;
class ZintoloAudioProcessorEditor;

namespace zintolo
{
    // The Arranger tab: the roll view with its toolbar on top, the marker editor below. It
    // wires the two together so that an edit in one re-renders the preview and refreshes the
    // other.
    class ArrangerTab : public juce::Component
    {
    public:
        ArrangerTab (ZintoloAudioProcessor&, ZintoloAudioProcessorEditor&);
        ~ArrangerTab() override;

        // Re-reads the colours of the current theme.
        void refreshTheme();

        ArpRollView& getRollView() noexcept { return rollView; }
        MarkerEditor& getMarkerEditor() noexcept { return markerEditor; }

        void paint (juce::Graphics&) override;
        void resized() override;

    private:
        void markersChanged();
        void arrangerSwitched (bool on);

        ZintoloAudioProcessor& processor;
        ArpRollView rollView;
        MarkerEditor markerEditor;
        std::unique_ptr<juce::ParameterAttachment> arrangerAttachment;
        juce::Rectangle<int> toolbarBox, rollBox, editorBox;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArrangerTab)
    };
}
