#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zintolo
{
    // A small label that shows a knob's value beside it while the knob is hovered or turned.
    // It is a child of the scaled view, so it scales with the window and never takes a click.
    class ValueBubble : public juce::Component
    {
    public:
        ValueBubble();

        // Shows the text centred above the control (below it when there is no room above),
        // kept inside the parent.
        void showNextTo (const juce::Component& control, const juce::String& text);
        void hide();

        juce::String getText() const { return text; }

        void paint (juce::Graphics&) override;

        static constexpr float fontHeight = 13.0f;

    private:
        juce::String text;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueBubble)
    };
}
