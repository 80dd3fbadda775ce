#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zintolo
{
    class StepperControl;

    // What a typed entry for a knob, slider or stepper comes to: the value to set, or why
    // the entry cannot be used.
    struct TypedValue
    {
        bool accepted = false;
        double value = 0.0;
        juce::String refusal;
    };

    // A knob's or slider's value as its parameter writes it ("50%", "+1", "920 Hz").
    juce::String valueText (juce::Slider&);

    // The same after the control's name, as the value bubble shows it: "Gate 50%".
    juce::String namedValueText (juce::Slider&);

    // "from 5% to 100%": the limits in the control's own text.
    juce::String rangeText (juce::Slider&);
    juce::String rangeText (const StepperControl&);

    // An entry read through the control's own text-to-value conversion (for a knob bound to a
    // parameter, the parameter's). Text without a number, or a number past the limits, is
    // refused rather than clamped, so a slip never lands silently on an end of the range.
    TypedValue readTypedValue (juce::Slider&, const juce::String& text);
    TypedValue readTypedValue (const StepperControl&, const juce::String& text);
}
