#pragma once

#include "presets/PresetLibrary.h"

#include <vector>

// The preset list as the preset bar shows it: the factory presets grouped by what they are,
// then the user's own.
namespace zintolo
{
    struct PresetSection
    {
        juce::String heading;
        std::vector<int> indices;   // into the library's combined list, in list order
    };

    // The section a preset belongs in. Factory presets carry their kind in their name's
    // prefix: "ARR - " for arrangements, "SCENE - " for single scenes; the others are the
    // plain starting points. User presets keep a section of their own whatever they are called.
    juce::String presetSectionHeading (const PresetEntry& preset);

    // The sections in the order their first preset appears, user presets last; empty
    // sections are left out. Every preset is in exactly one section.
    std::vector<PresetSection> presetSections (const std::vector<PresetEntry>& presets);

    // The indices of every preset in the order the sections list them: the order "<" and ">"
    // step through.
    std::vector<int> presetMenuOrder (const std::vector<PresetSection>& sections);
}
