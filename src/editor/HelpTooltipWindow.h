#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zintolo
{
    // The tooltips of the window: each control's help text, drawn inside the view it is
    // given (so it scales with the window and stays inside it), never a desktop window.
    class HelpTooltipWindow : public juce::TooltipWindow
    {
    public:
        explicit HelpTooltipWindow (juce::Component& view);

        // The help text of the control's help key; nothing while a button is held.
        juce::String getTipFor (juce::Component&) override;

        static constexpr int delayMs = 700;
        static constexpr int gap = 4;

        // Where a tip goes so that it leaves the control it describes in sight: where JUCE put
        // it (beside the pointer) when that is clear of the control, else just below the
        // control, else just above it, always inside the area.
        static juce::Rectangle<int> clearOf (juce::Rectangle<int> tip, juce::Rectangle<int> control,
                                             juce::Rectangle<int> area);

    private:
        // JUCE places the tip beside the pointer, which rests on the control: over a knob it
        // would hide the knob being read. Moved clear of it here.
        void moved() override;

        juce::Component::SafePointer<juce::Component> described;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpTooltipWindow)
    };
}
