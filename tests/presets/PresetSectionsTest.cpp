#include "presets/PresetSections.h"

#include <gtest/gtest.h>

using namespace zintolo;

namespace
{
    PresetEntry entry (const char* name, bool factory)
    {
        PresetEntry e;
        e.factory = factory;
        e.name = name;
        return e;
    }

    std::string describe (const std::vector<PresetSection>& sections)
    {
        juce::StringArray parts;
        for (const auto& s : sections)
        {
            juce::StringArray indices;
            for (const auto i : s.indices)
                indices.add (juce::String (i));
            parts.add (s.heading + ": " + indices.joinIntoString (","));
        }
        return parts.joinIntoString (" | ").toStdString();
    }
}

// A factory list whose kinds are mixed up still reads grouped, in the order each kind first
// appears; a user preset named like a factory arrangement stays among the user's own, after
// every factory section. Stepping goes through the menu's order, not the list's.
TEST (PresetSections, GroupByKindKeepUserPresetsApartAndStepInMenuOrder)
{
    const std::vector<PresetEntry> presets {
        entry ("Default", true), entry ("ARR - One", true), entry ("SCENE - Two", true),
        entry ("Empty", true), entry ("ARR - Three", true),
        entry ("ARR - Mine", false), entry ("Sketch", false),
    };

    const auto sections = presetSections (presets);
    EXPECT_EQ (describe (sections), "Basics: 0,3 | Arrangements: 1,4 | Scenes: 2 | User: 5,6");
    EXPECT_EQ (presetMenuOrder (sections), (std::vector<int> { 0, 3, 1, 4, 2, 5, 6 }));
}

TEST (PresetSections, EmptySectionsAreLeftOut)
{
    EXPECT_TRUE (presetSections ({}).empty());
    EXPECT_EQ (describe (presetSections ({ entry ("SCENE - Only", true) })), "Scenes: 0");
    EXPECT_EQ (describe (presetSections ({ entry ("Mine", false) })), "User: 0");
}
