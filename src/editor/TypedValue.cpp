#include "editor/TypedValue.h"

#include "editor/widgets/StepperControl.h"
#include "model/FloatCompare.h"

#include <cmath>
#include <optional>

namespace zintolo
{
    namespace
    {
        // The first number in a text, sign and decimals included ("+1", "-2", "50%", "0.5 s").
        std::optional<double> firstNumber (const juce::String& text)
        {
            const auto t = text.trim();
            for (int i = 0; i < t.length(); ++i)
            {
                const auto c = t[i];
                const auto next = t[i + 1];
                const bool startsNumber = juce::CharacterFunctions::isDigit (c)
                                          || ((c == '-' || c == '+' || c == '.') && juce::CharacterFunctions::isDigit (next))
                                          || ((c == '-' || c == '+') && next == '.');
                if (startsNumber)
                    return t.substring (i).getDoubleValue();
            }
            return std::nullopt;
        }

        // A stepper's limit as it shows: whole steps without decimals.
        juce::String limitText (double value, double step)
        {
            const auto whole = exactlyEqual (step, std::floor (step)) && exactlyEqual (value, std::floor (value));
            return whole ? juce::String (juce::roundToInt (value)) : juce::String (value, 2);
        }

        TypedValue refuse (const juce::String& why, const juce::String& range)
        {
            return { false, 0.0, why + " Type a value " + range + "." };
        }

        // A number inside [low, high] as the texts of the limits read, or the refusal.
        std::optional<TypedValue> checkNumber (const juce::String& text, const juce::String& lowText,
                                               const juce::String& highText, const juce::String& range)
        {
            const auto number = firstNumber (text);
            if (! number.has_value())
                return refuse ("\"" + text.trim() + "\" is not a number.", range);

            const auto low = firstNumber (lowText).value_or (*number);
            const auto high = firstNumber (highText).value_or (*number);
            const auto tolerance = 1.0e-9 * juce::jmax (1.0, std::abs (high - low));
            if (*number < low - tolerance || *number > high + tolerance)
                return refuse (text.trim() + " is out of range.", range);

            return std::nullopt;
        }
    }

    juce::String valueText (juce::Slider& slider)
    {
        return slider.getTextFromValue (slider.getValue());
    }

    juce::String namedValueText (juce::Slider& slider)
    {
        return (slider.getTitle() + " " + valueText (slider)).trim();
    }

    juce::String rangeText (juce::Slider& slider)
    {
        return "from " + slider.getTextFromValue (slider.getMinimum()) + " to " + slider.getTextFromValue (slider.getMaximum());
    }

    juce::String rangeText (const StepperControl& stepper)
    {
        return "from " + limitText (stepper.getMinimum(), stepper.getStep()) + " to " + limitText (stepper.getMaximum(), stepper.getStep());
    }

    TypedValue readTypedValue (juce::Slider& slider, const juce::String& text)
    {
        const auto lowText = slider.getTextFromValue (slider.getMinimum());
        const auto highText = slider.getTextFromValue (slider.getMaximum());
        if (auto refusal = checkNumber (text, lowText, highText, rangeText (slider)))
            return *refusal;

        return { true, slider.getValueFromText (text.trim()), {} };
    }

    TypedValue readTypedValue (const StepperControl& stepper, const juce::String& text)
    {
        const auto low = stepper.getMinimum(), high = stepper.getMaximum();
        if (auto refusal = checkNumber (text, limitText (low, stepper.getStep()), limitText (high, stepper.getStep()), rangeText (stepper)))
            return *refusal;

        const auto number = firstNumber (text).value_or (low);
        const auto step = stepper.getStep() > 0.0 ? stepper.getStep() : 1.0;
        const auto snapped = low + std::round ((number - low) / step) * step;
        return { true, juce::jlimit (low, high, snapped), {} };
    }
}
