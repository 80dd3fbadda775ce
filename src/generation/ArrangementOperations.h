#pragma once

#include "state/SceneStore.h"
#include "generation/InfoMessage.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// The Arranger tab's Randomize and Mutate, as operations on the processor's parameters, scene
// bank and marker table. Message thread only. The caller (the Arranger tab) refreshes its
// views afterwards and posts the returned message.
namespace zintolo
{
    // The Arranger tab's mode selector.
    enum class ArrangeMode : int { everything = 0, scenesOnly = 1, degreesOnly = 2 };

    // The selector's index as a mode; anything out of range counts as the nearest mode.
    inline ArrangeMode arrangeModeFromIndex (int index)
    {
        return (ArrangeMode) juce::jlimit (0, 2, index);
    }

    using InfoPoster = std::function<void (const InfoMessage&)>;

    // Builds a fresh arrangement: markers on the bar timeline, a song form with a scene per
    // section, and a degree progression, as far as the mode allows.
    //
    // Loading the new scenes opens the 200 ms window in which the info bar drops messages, so
    // a confirmation posted afterwards would be lost. When `postBeforeScenesLoad` is given it
    // is called exactly once with the confirmation, before any scene is replaced; the same
    // message is returned either way.
    InfoMessage randomizeArrangement (juce::AudioProcessorValueTreeState& parameters, SceneStore& store,
                                      ArrangeMode mode, const InfoPoster& postBeforeScenesLoad = {});

    // Makes one to three small edits to the markers inside the arrangement: retargets or swaps
    // their scenes, points one at a fresh variation in an unused scene slot, or moves degrees.
    // Reports "Mutate: nothing to change" when no edit applies.
    InfoMessage mutateArrangement (juce::AudioProcessorValueTreeState& parameters, SceneStore& store, ArrangeMode mode);
}
