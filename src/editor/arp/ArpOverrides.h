#pragma once

#include "model/FloatCompare.h"
#include "model/SceneTypes.h"

#include <juce_audio_processors/juce_audio_processors.h>

// What the Input and Arp controls show while a marker's Param actions override the scene.
namespace zintolo::arpoverride
{
    struct ShownSettings
    {
        bool inputEnabled = true;
        int bass = 0;
        int chordType = 4;
        int voicing = 0;
        int octave = 0;
        bool arpEnabled = true;
        int mode = 0;
        int rate = 3;
        int octaves = 1;
        float gate = 0.5f;

        bool operator== (const ShownSettings& o) const
        {
            return inputEnabled == o.inputEnabled && bass == o.bass && chordType == o.chordType
                && voicing == o.voicing && octave == o.octave && arpEnabled == o.arpEnabled
                && mode == o.mode && rate == o.rate && octaves == o.octaves && exactlyEqual (gate, o.gate);
        }
    };

    // The plain parameter values.
    ShownSettings fromParameters (const juce::AudioProcessorValueTreeState& parameters);

    bool hasParamAction (const MarkerSlot& marker) noexcept;

    // The settings with the marker's Param actions applied in order; kinds that have no
    // control on the two panels are skipped.
    ShownSettings applyParamActions (ShownSettings shown, const MarkerSlot& marker) noexcept;
}
