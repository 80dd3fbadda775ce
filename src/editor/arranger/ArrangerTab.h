#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZintoloAudioProcessor;
class ZintoloAudioProcessorEditor;

namespace zintolo
{
    // The Arranger tab of the main view; an empty page for now.
    class ArrangerTab : public juce::Component
    {
    public:
        ArrangerTab (ZintoloAudioProcessor&, ZintoloAudioProcessorEditor&);

        // Re-reads the colours of the current theme.
        void refreshTheme();

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArrangerTab)
    };
}
