#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// Turning what a user types for a hosted parameter into its normalised value, through the
// parameter's own text conversion.
namespace zintolo::host
{
    // Accepted forms, tried in this order:
    //   "@0.25"   a normalised value 0 to 1;
    //   "#3"      step index of a discrete parameter (choice index, 0/1 for a switch);
    //   a text the parameter shows for one of its values ("C", "+1 oct", "On", "2.0 Hz", "-1"),
    //             compared without case; for a continuous parameter any number, read by the
    //             parameter itself ("0.3", "920");
    //   a number that is not one of those texts: the step index of a choice or switch
    //             ("globaltranspose=1" is "+1 oct", "synthenabled=1" is "On").
    // On failure returns nothing and explains why in `error`.
    std::optional<float> normalisedValueForText (const juce::AudioProcessorParameter& parameter,
                                                 const juce::String& text,
                                                 juce::String& error);

    bool isDiscreteParameter (const juce::AudioProcessorParameter& parameter);

    // Number of values a discrete parameter has; 0 for a continuous one.
    int stepCountOf (const juce::AudioProcessorParameter& parameter);

    // The texts of every step of a discrete parameter, in order.
    juce::StringArray stepTexts (const juce::AudioProcessorParameter& parameter);
}
