#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <optional>

// The Arp tab's value conversions: dialog text to parameter values, the modulation-lane
// target menu, and the texts of its info-bar messages.
namespace zintolo::arpvalues
{
    // Free Rate dialog: the field's number (anything else reads 0) snapped to the "arpfreehz"
    // range, so the result always lies within 0.1 .. 50 Hz.
    float parseFreeRate (const juce::String& text, const juce::NormalisableRange<float>& range);

    // CC Number dialog: the field's whole number 0..127, spaces around it allowed, or nothing
    // for any other text. A guess such as 0 (Bank Select) for "abc" would send a controller the
    // user never asked for, so the dialog refuses instead.
    std::optional<int> parseCcNumber (const juce::String& text);
    inline constexpr const char* ccNumberRefusal = "Only whole numbers from 0 to 127 are CC numbers.";

    // The "Free" item's text for a rate in Hz: "Free: 2.0 Hz".
    juce::String freeRateItemText (float hz);

    // The modulation target menu: items 1..8 stand for fixed targets, item 9 for a custom
    // controller number.
    inline constexpr int customTargetItem = 9;
    inline constexpr int laneOff = -2;
    inline constexpr int laneVelocity = -1;

    struct LaneTargetItem
    {
        int itemId;
        const char* text;
        int value;
    };

    inline constexpr std::array<LaneTargetItem, 8> laneTargetItems { {
        { 1, "Modulation: Off", laneOff },
        { 2, "Velocity", laneVelocity },
        { 3, "Mod (CC1)", 1 },
        { 4, "Cutoff (CC74)", 74 },
        { 5, "Resonance (CC71)", 71 },
        { 6, "Attack (CC73)", 73 },
        { 7, "Decay (CC75)", 75 },
        { 8, "Character (CC70)", 70 },
    } };

    // The lane target a parameter value stands for: rounded and clamped to -2..127.
    int laneTargetFromParameter (float value) noexcept;

    // The menu item showing a lane target (9 for any custom number).
    int laneTargetItemId (int target) noexcept;

    // The value a fixed item (1..8) sets; -3 for any other item.
    int laneTargetOfItem (int itemId) noexcept;

    bool isCustomLaneTarget (int target) noexcept;

    // Item 9's text: "Custom (CC12)..." for a custom number, else "Custom...".
    juce::String customItemText (int target);

    // "Modulation Lane: " message name and the suffix of its help key.
    juce::String laneTargetName (int target);
    juce::String laneTargetHelpKey (int target);

    // "+2", "0", "-1": how the Octave knob reports its value.
    juce::String signedNumber (int value);

    // A 0..1 value as a whole percentage: 0.456 -> "46%".
    juce::String percentText (double fraction);

    // The help-key suffix of a combo item text: lower case, spaces as "-".
    juce::String helpSuffix (const juce::String& itemText);

    // The scope combo's message text: the item text without a leading "+ ".
    juce::String scopeMessageText (const juce::String& itemText);
}
