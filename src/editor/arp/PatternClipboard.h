#pragma once

#include "state/SceneStore.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace zintolo
{
    // The Arp tab's copy buffer: the live grid and lane with the Input and Arp settings, the
    // complex-rows switch, the grid length and the follow switch. It lives in the editor only.
    struct PatternClipboard
    {
        LivePattern pattern;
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
        int chordRowType = 0;
        bool complexRows = false;
        int gridLengthIndex = 15;
        bool follow = false;
        bool valid = false;
    };

    // Fills a clipboard from the live parameters, the live pattern and the follow flag.
    PatternClipboard copyPattern (const juce::AudioProcessorValueTreeState& parameters, const SceneStore& store);

    // Writes a valid clipboard back: parameters (telling the host), the live pattern and the
    // follow flag, behind a feedback-quiet window, and marks the pattern changed. Returns
    // false and changes nothing when the clipboard holds nothing.
    bool pastePattern (const PatternClipboard& clipboard, juce::AudioProcessorValueTreeState& parameters, SceneStore& store);
}
