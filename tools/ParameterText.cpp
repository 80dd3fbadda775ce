#include "ParameterText.h"

#include <cmath>

namespace zintolo::host
{
    namespace
    {
        constexpr int maxListedSteps = 32;

        bool isNumeric (const juce::String& text)
        {
            const auto t = text.trim();
            return t.isNotEmpty() && t.containsOnly ("0123456789.-+eE") && t.containsAnyOf ("0123456789");
        }

        bool isWholeNumber (const juce::String& text)
        {
            const auto t = text.trim();
            const auto digits = t.startsWithChar ('-') || t.startsWithChar ('+') ? t.substring (1) : t;
            return digits.isNotEmpty() && digits.containsOnly ("0123456789");
        }

        // True when `shown` is `value` written to the number of decimals it has.
        bool withinDisplayPrecision (double value, const juce::String& shown)
        {
            const auto decimals = shown.containsChar ('.') ? shown.fromFirstOccurrenceOf (".", false, false).length() : 0;
            const auto halfUnit = 0.5 * std::pow (10.0, -decimals);
            return std::abs (value - shown.getDoubleValue()) <= halfUnit * (1.0 + 1.0e-6) + 1.0e-9;
        }

        float stepToNormalised (int step, int steps)
        {
            return steps > 1 ? (float) step / (float) (steps - 1) : 0.0f;
        }

        // Integer parameters show whole numbers at both ends of their range; choices and
        // switches show names. Only for the latter does a bare number mean an index.
        bool showsWholeNumbers (const juce::AudioProcessorParameter& p)
        {
            return isWholeNumber (p.getText (0.0f, 64)) && isWholeNumber (p.getText (1.0f, 64));
        }

        juce::String describeAccepted (const juce::AudioProcessorParameter& p)
        {
            if (! isDiscreteParameter (p))
                return "a number or a text like '" + p.getText (p.getDefaultValue(), 64) + "'";

            const auto texts = stepTexts (p);

            if (texts.isEmpty() || texts.size() > maxListedSteps)
                return "'" + p.getText (0.0f, 64) + "' to '" + p.getText (1.0f, 64) + "'";

            return "one of: " + texts.joinIntoString (", ") + " (or #index)";
        }

        std::optional<float> fromIndex (const juce::AudioProcessorParameter& p, const juce::String& text, juce::String& error)
        {
            const auto steps = stepCountOf (p);

            if (steps == 0)
            {
                error = "#index needs a parameter with steps";
                return std::nullopt;
            }

            if (! isWholeNumber (text) || text.getIntValue() < 0 || text.getIntValue() >= steps)
            {
                error = "index must be 0 to " + juce::String (steps - 1);
                return std::nullopt;
            }

            return stepToNormalised (text.getIntValue(), steps);
        }
    }

    bool isDiscreteParameter (const juce::AudioProcessorParameter& parameter)
    {
        return parameter.isDiscrete() || parameter.isBoolean();
    }

    int stepCountOf (const juce::AudioProcessorParameter& parameter)
    {
        if (! isDiscreteParameter (parameter))
            return 0;

        return parameter.isBoolean() && parameter.getNumSteps() > 2 ? 2 : parameter.getNumSteps();
    }

    juce::StringArray stepTexts (const juce::AudioProcessorParameter& parameter)
    {
        juce::StringArray texts;
        const auto steps = stepCountOf (parameter);

        if (steps > 0 && steps <= 1024)
            for (int i = 0; i < steps; ++i)
                texts.add (parameter.getText (stepToNormalised (i, steps), 128));

        return texts;
    }

    std::optional<float> normalisedValueForText (const juce::AudioProcessorParameter& p,
                                                 const juce::String& textIn,
                                                 juce::String& error)
    {
        const auto text = textIn.trim();

        if (text.isEmpty())
        {
            error = "empty value";
            return std::nullopt;
        }

        if (text.startsWithChar ('@'))
        {
            const auto value = text.substring (1).getDoubleValue();

            if (! isNumeric (text.substring (1)) || ! std::isfinite (value) || value < 0.0 || value > 1.0)
            {
                error = "a normalised value must be @0 to @1";
                return std::nullopt;
            }

            return (float) value;
        }

        if (text.startsWithChar ('#'))
            return fromIndex (p, text.substring (1), error);

        const auto discrete = isDiscreteParameter (p);

        if (discrete)
        {
            // Exact texts win, so "0" on a choice named "+2 oct", "+1 oct", "0" ... is "0".
            const auto texts = stepTexts (p);
            for (int i = 0; i < texts.size(); ++i)
                if (texts[i].trim().equalsIgnoreCase (text))
                    return stepToNormalised (i, texts.size());
        }

        const auto viaText = p.getValueForText (text);
        const auto shown = p.getText (viaText, 128).trim();

        if (std::isfinite (viaText) && viaText >= 0.0f && viaText <= 1.0f)
        {
            if (shown.equalsIgnoreCase (text))
                return viaText;

            if (! discrete && isNumeric (text))
            {
                // A parameter that shows a bare number must show the number asked for (to its
                // display precision); anything else was clamped. Texts with units ("4.5 Hz",
                // "30%") may show the value scaled, so only the parameter's reading counts.
                if (! isNumeric (shown) || withinDisplayPrecision (text.getDoubleValue(), shown))
                    return viaText;

                error = "'" + text + "' is outside " + p.getText (0.0f, 64) + " to " + p.getText (1.0f, 64);
                return std::nullopt;
            }
        }

        if (discrete && isNumeric (text))
        {
            if (! showsWholeNumbers (p))
                return fromIndex (p, text, error);

            error = "'" + text + "' is outside " + p.getText (0.0f, 64) + " to " + p.getText (1.0f, 64);
            return std::nullopt;
        }

        error = "'" + text + "' is not a value of this parameter; use " + describeAccepted (p);
        return std::nullopt;
    }
}
