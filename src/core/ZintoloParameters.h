#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace zintolo
{
    // The 37 host parameters in host order. The IDs are also preset and host-state keys.
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // "arpfreehz": one decimal place and the unit, e.g. "2.0 Hz".
    juce::String freeRateToText (float value, int maximumStringLength);

    // "arpoctave": a signed whole number, e.g. "+1", "0", "-2", as the knob's value reads.
    juce::String signedToText (int value, int maximumStringLength);

    // "arpgate", "arpswing", "arpspice", "synthcharacter", "synthenvamt", "synthspace": a fraction shown as a whole percentage,
    // e.g. 0.3 shows as "30%".
    juce::String percentToText (float value, int maximumStringLength);

    // The inverse of percentToText, so a host that lets the user type "30" or "30%" sets 0.3
    // rather than clamping 30 to the top of the range.
    float percentFromText (const juce::String& text);
}
