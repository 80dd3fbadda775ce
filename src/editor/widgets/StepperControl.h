#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zintolo
{
    // A number between two limits in fixed steps: "-", the value, "+". Holding a button
    // repeats faster and faster; dragging the value up or down changes it two pixels a step.
    class StepperControl : public juce::Component,
                           private juce::Timer
    {
    public:
        StepperControl();
        ~StepperControl() override;

        void setRange (double minimum, double maximum, double step);
        void setValue (double newValue, bool notify);
        double getValue() const noexcept { return value; }
        double getMinimum() const noexcept { return minimum; }
        double getMaximum() const noexcept { return maximum; }
        double getStep() const noexcept { return step; }

        // A printf format such as "%.0f", used while no formatter is set.
        void setFormat (const juce::String& printfFormat);
        // leadsWithValue: the formatted text starts with the value itself ("4 bars"), so the
        // value can be typed as a plain number.
        void setFormatter (std::function<juce::String (double)> newFormatter, bool leadsWithValue = false);
        juce::String getText() const { return valueLabel.getText(); }
        // Whether the value can be typed as a plain number.
        bool takesTypedNumbers() const noexcept { return formatter == nullptr || formatterLeadsWithValue; }

        // Sets the label colour from the current theme and repaints.
        void refreshTheme();

        std::function<void (double)> onValueChange;
        std::function<void()> onGestureEnd;

        // The repeat timer's current interval in ms, 0 while no button is held.
        int getRepeatInterval() const noexcept { return isTimerRunning() ? repeatInterval : 0; }

        juce::TextButton& getDecrementButton() noexcept { return minusButton; }
        juce::TextButton& getIncrementButton() noexcept { return plusButton; }
        juce::Label& getValueLabel() noexcept { return valueLabel; }

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void resized() override;
        void paint (juce::Graphics&) override;

        // One auto-repeat step, as the timer runs it.
        void repeatStep() { timerCallback(); }

        static constexpr int firstRepeatInterval = 400;
        static constexpr int fastestRepeatInterval = 30;

    private:
        void timerCallback() override;
        void stepBy (int direction);
        void changeTo (double newValue);
        void updateText();
        double clampToRange (double v) const noexcept { return juce::jlimit (minimum, maximum, v); }
        int buttonWidth() const noexcept { return juce::jmin (getHeight(), 25); }

        double value = 0.0, minimum = 0.0, maximum = 100.0, step = 1.0;
        juce::String format { "%.0f" };
        std::function<juce::String (double)> formatter;
        bool formatterLeadsWithValue = false;

        int repeatDirection = 0;
        int repeatInterval = firstRepeatInterval;
        double dragStartValue = 0.0;
        bool dragFromValue = false;

        juce::TextButton minusButton { "-" }, plusButton { "+" };
        juce::Label valueLabel;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepperControl)
    };
}
