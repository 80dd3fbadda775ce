#pragma once

#include <juce_core/juce_core.h>

namespace zintolo
{
    // The description of a help key from the compiled-in help.json, or an empty string for an
    // empty or unknown key. The table is read once, on first use.
    juce::String helpText (const juce::String& key);

    // A choice text as a help-key suffix: lower case, each space turned into "-".
    juce::String helpKeySuffix (const juce::String& choiceText);

    // The text the info bar shows: the message, then " - " and the help text when there is one.
    juce::String infoWithHelp (const juce::String& message, const juce::String& helpKey);
}
