#include "editor/widgets/StepperControl.h"

#include "editor/Theme.h"
#include "model/FloatCompare.h"

#include <cmath>
#include <cstdio>

namespace zintolo
{
    StepperControl::StepperControl()
    {
        minusButton.setTitle ("Decrease");
        plusButton.setTitle ("Increase");
        minusButton.setWantsKeyboardFocus (false);
        plusButton.setWantsKeyboardFocus (false);

        valueLabel.setJustificationType (juce::Justification::centred);
        valueLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        valueLabel.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
        valueLabel.setBorderSize ({});
        valueLabel.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        valueLabel.setTitle ("Value");

        for (auto* c : std::initializer_list<juce::Component*> { &minusButton, &valueLabel, &plusButton })
        {
            addAndMakeVisible (c);
            c->addMouseListener (this, false);
        }

        setOpaque (false);
        refreshTheme();
        updateText();
    }

    StepperControl::~StepperControl()
    {
        stopTimer();
        for (auto* c : std::initializer_list<juce::Component*> { &minusButton, &valueLabel, &plusButton })
            c->removeMouseListener (this);
    }

    void StepperControl::setRange (double newMinimum, double newMaximum, double newStep)
    {
        minimum = newMinimum;
        maximum = newMaximum;
        step = newStep;

        if (value < minimum || value > maximum)
        {
            value = clampToRange (value);
            updateText();
        }
    }

    void StepperControl::setValue (double newValue, bool notify)
    {
        newValue = clampToRange (newValue);
        if (exactlyEqual (newValue, value))
            return;

        value = newValue;
        updateText();
        if (notify && onValueChange)
            onValueChange (value);
    }

    void StepperControl::setFormat (const juce::String& printfFormat)
    {
        format = printfFormat;
        updateText();
    }

    void StepperControl::setFormatter (std::function<juce::String (double)> newFormatter, bool leadsWithValue)
    {
        formatter = std::move (newFormatter);
        formatterLeadsWithValue = leadsWithValue;
        updateText();
    }

    void StepperControl::updateText()
    {
        juce::String text;
        if (formatter)
        {
            text = formatter (value);
        }
        else
        {
            char buffer[32] = {};
            std::snprintf (buffer, sizeof (buffer), format.toRawUTF8(), value);
            text = buffer;
        }
        valueLabel.setText (text, juce::dontSendNotification);
    }

    void StepperControl::refreshTheme()
    {
        valueLabel.setColour (juce::Label::textColourId, currentTheme->text);
        repaint();
    }

    //==============================================================================
    void StepperControl::changeTo (double newValue)
    {
        newValue = clampToRange (newValue);
        if (exactlyEqual (newValue, value))
            return;

        value = newValue;
        updateText();
        if (onValueChange)
            onValueChange (value);
    }

    void StepperControl::stepBy (int direction)
    {
        changeTo (value + direction * step);
    }

    void StepperControl::mouseDown (const juce::MouseEvent& e)
    {
        dragFromValue = false;

        if (e.eventComponent == &minusButton || e.eventComponent == &plusButton)
        {
            repeatDirection = e.eventComponent == &minusButton ? -1 : 1;
            stepBy (repeatDirection);
            repeatInterval = firstRepeatInterval;
            startTimer (repeatInterval);
        }
        else if (e.eventComponent == &valueLabel)
        {
            dragFromValue = true;
            dragStartValue = value;
        }
    }

    void StepperControl::mouseDrag (const juce::MouseEvent& e)
    {
        if (! dragFromValue || e.eventComponent != &valueLabel || step <= 0.0)
            return;

        // Two pixels a step, up increases; halves round away from zero.
        const int dy = e.getDistanceFromDragStartY();
        changeTo (std::round ((dragStartValue - step * dy * 0.5) / step) * step);
    }

    void StepperControl::mouseUp (const juce::MouseEvent& e)
    {
        if (e.eventComponent == &minusButton || e.eventComponent == &plusButton)
        {
            stopTimer();
            repeatDirection = 0;
        }

        dragFromValue = false;
        if (onGestureEnd)
            onGestureEnd();
    }

    void StepperControl::timerCallback()
    {
        stepBy (repeatDirection);

        const int next = (int) (repeatInterval * 0.7);
        repeatInterval = next < 31 ? fastestRepeatInterval : next;
        startTimer (repeatInterval);
    }

    //==============================================================================
    void StepperControl::resized()
    {
        auto r = getLocalBounds();
        const int b = buttonWidth();
        minusButton.setBounds (r.removeFromLeft (juce::jmin (r.getWidth(), b)));
        plusButton.setBounds (r.removeFromRight (juce::jmin (r.getWidth(), b)));
        valueLabel.setBounds (r);
    }

    void StepperControl::paint (juce::Graphics& g)
    {
        const int b = buttonWidth();
        const float w = juce::jmax (0.0f, (float) juce::jmax (0, getWidth() - 2 * b) - 1.0f);
        const float h = juce::jmax (0.0f, (float) getHeight() - 1.0f);
        const juce::Rectangle<float> r ((float) b + 0.5f, 0.5f, w, h);

        const auto fade = isEnabled() ? 1.0f : disabledFillAlpha;
        g.setColour (currentTheme->background.withMultipliedAlpha (fade));
        g.fillRoundedRectangle (r, 6.0f);
        g.setColour (currentTheme->controlOutline.withMultipliedAlpha (fade));
        g.drawRoundedRectangle (r, 6.0f, 1.0f);
    }
}
