#include "presets/PresetSections.h"

#include <algorithm>

namespace zintolo
{
    juce::String presetSectionHeading (const PresetEntry& preset)
    {
        if (! preset.factory)
            return "User";
        if (preset.name.startsWith ("ARR - "))
            return "Arrangements";
        if (preset.name.startsWith ("SCENE - "))
            return "Scenes";
        return "Basics";
    }

    std::vector<PresetSection> presetSections (const std::vector<PresetEntry>& presets)
    {
        std::vector<PresetSection> sections;
        const auto add = [&sections] (const juce::String& heading, int index)
        {
            auto it = std::find_if (sections.begin(), sections.end(),
                                    [&heading] (const PresetSection& s) { return s.heading == heading; });
            if (it == sections.end())
                it = sections.insert (sections.end(), PresetSection { heading, {} });
            it->indices.push_back (index);
        };

        // Factory sections first, so a user preset never opens a section before them.
        for (size_t i = 0; i < presets.size(); ++i)
            if (presets[i].factory)
                add (presetSectionHeading (presets[i]), (int) i);
        for (size_t i = 0; i < presets.size(); ++i)
            if (! presets[i].factory)
                add (presetSectionHeading (presets[i]), (int) i);
        return sections;
    }

    std::vector<int> presetMenuOrder (const std::vector<PresetSection>& sections)
    {
        std::vector<int> order;
        for (const auto& section : sections)
            order.insert (order.end(), section.indices.begin(), section.indices.end());
        return order;
    }
}
