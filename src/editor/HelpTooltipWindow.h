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

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpTooltipWindow)
    };
}
