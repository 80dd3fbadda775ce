#include "editor/arp/ArpControlValues.h"

#include <cmath>

namespace zintolo::arpvalues
{
    float parseFreeRate (const juce::String& text, const juce::NormalisableRange<float>& range)
    {
        auto value = text.trim().getFloatValue();
        if (! std::isfinite (value))
            value = 0.0f;
        return range.snapToLegalValue (value);
    }

    std::optional<int> parseCcNumber (const juce::String& text)
    {
        const auto trimmed = text.trim();
        if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789"))
            return std::nullopt;
        // Three significant digits at most, so a long entry cannot wrap round into the range.
        const auto digits = trimmed.trimCharactersAtStart ("0");
        if (digits.length() > 3)
            return std::nullopt;
        const auto number = digits.getIntValue();
        return number <= 127 ? std::optional<int> (number) : std::nullopt;
    }

    juce::String freeRateItemText (float hz)
    {
        return "Free: " + juce::String (hz, 1) + " Hz";
    }

    int laneTargetFromParameter (float value) noexcept
    {
        if (! std::isfinite (value))
            return laneOff;
        return juce::jlimit (laneOff, 127, (int) std::lround (juce::jlimit (-1000.0f, 1000.0f, value)));
    }

    int laneTargetItemId (int target) noexcept
    {
        for (const auto& item : laneTargetItems)
            if (item.value == target)
                return item.itemId;
        return customTargetItem;
    }

    int laneTargetOfItem (int itemId) noexcept
    {
        for (const auto& item : laneTargetItems)
            if (item.itemId == itemId)
                return item.value;
        return laneOff - 1;
    }

    bool isCustomLaneTarget (int target) noexcept
    {
        return laneTargetItemId (target) == customTargetItem;
    }

    juce::String customItemText (int target)
    {
        return isCustomLaneTarget (target) ? "Custom (CC" + juce::String (target) + ")..."
                                           : juce::String ("Custom...");
    }

    juce::String laneTargetName (int target)
    {
        switch (target)
        {
            case laneOff:      return "Off";
            case laneVelocity: return "Velocity";
            case 1:            return "Mod (CC1)";
            case 70:           return "Character (CC70)";
            case 71:           return "Resonance (CC71)";
            case 73:           return "Attack (CC73)";
            case 74:           return "Cutoff (CC74)";
            case 75:           return "Decay (CC75)";
            default:           return "CC" + juce::String (target);
        }
    }

    juce::String laneTargetHelpKey (int target)
    {
        const auto suffix = [target]() -> juce::String
        {
            switch (target)
            {
                case laneOff:      return "off";
                case laneVelocity: return "velocity";
                case 1: case 70: case 71: case 73: case 74: case 75:
                    return "cc" + juce::String (target);
                default:           return "custom";
            }
        }();
        return "arpcclanenumber." + suffix;
    }

    juce::String signedNumber (int value)
    {
        return (value > 0 ? "+" : "") + juce::String (value);
    }

    juce::String percentText (double fraction)
    {
        return juce::String (juce::roundToInt (fraction * 100.0)) + "%";
    }

    juce::String helpSuffix (const juce::String& itemText)
    {
        return itemText.toLowerCase().replaceCharacter (' ', '-');
    }

    juce::String scopeMessageText (const juce::String& itemText)
    {
        return itemText.startsWith ("+ ") ? itemText.substring (2) : itemText;
    }
}
