#pragma once

#include "state/SceneStore.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A preset is one JSON object: the preset-carried parameters, the 16 scenes and the markers.
namespace zintolo
{
    inline constexpr int presetDocumentVersion = 1;

    // The current set-up as a document with "version", "params", "scenes" and "markers"
    // (the library adds "id", "name" and "description"). The current scene is written from a
    // live capture; the bank itself is not touched.
    juce::var buildPresetDocument (const juce::AudioProcessorValueTreeState& parameters, const SceneStore& store);

    // Loads a document into the processor. Anything that is not a JSON object is ignored.
    // Missing or wrongly typed members read as absent; numbers of any form are accepted.
    void applyPresetDocument (const juce::var& document, juce::AudioProcessorValueTreeState& parameters,
                              SceneStore& store);

    // The readers' building blocks, exposed for tests.
    SceneRecord sceneFromPresetJson (const juce::var& sceneObject);
    MarkerAction markerActionFromPresetJson (const juce::var& actionObject);
    juce::var sceneToPresetJson (const SceneRecord& scene);
}
