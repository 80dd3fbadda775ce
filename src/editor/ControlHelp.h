#pragma once

#include "editor/HelpTooltipWindow.h"
#include "editor/TypedValue.h"
#include "editor/widgets/ValueBubble.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ZintoloAudioProcessorEditor;

namespace zintolo
{
    class InlineDialog;
    class StepperControl;

    // What the view does for every control without the control's own code knowing: a knob's
    // or slider's value beside it while it is hovered or turned, the help text as a tooltip,
    // and a right-click "Type a value..." for knobs, sliders and steppers. It watches the
    // mouse events of the whole view.
    class ControlHelp : private juce::MouseListener,
                        private juce::Slider::Listener
    {
    public:
        ControlHelp (juce::Component& view, ZintoloAudioProcessorEditor& editor);
        ~ControlHelp() override;

        // Opens the dialog that asks for a value of a knob, slider or stepper.
        InlineDialog* openTypeDialog (juce::Component& control);

        // Sets a typed value the way the control's own input would, or says why it cannot.
        static TypedValue applyTypedValue (juce::Component& control, const juce::String& text);

        const ValueBubble& getValueBubble() const noexcept { return bubble; }
        HelpTooltipWindow& getTooltipWindow() noexcept { return tooltips; }

        static constexpr const char* typeValueItem = "Type a value...";

    private:
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

        void sliderValueChanged (juce::Slider*) override;

        void showValueOf (juce::Slider&);
        void hideValue();
        void offerTyping (juce::Component& control);

        juce::Component& view;
        ZintoloAudioProcessorEditor& editor;
        ValueBubble bubble;
        HelpTooltipWindow tooltips;
        juce::Component::SafePointer<juce::Slider> shownSlider;
    };
}
