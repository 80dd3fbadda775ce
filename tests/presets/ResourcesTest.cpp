#include <gtest/gtest.h>

#include "presets/PresetJson.h"

#include "ZintoloData.h"

using namespace zintolo;

TEST (HelpResource, IsOneObjectOfOneLineTexts)
{
    juce::var help;
    ASSERT_TRUE (parsePresetJson (juce::String::fromUTF8 (ZintoloData::help_json, ZintoloData::help_jsonSize), help));
    auto* object = help.getDynamicObject();
    ASSERT_NE (object, nullptr);

    const auto& members = object->getProperties();
    EXPECT_EQ (members.size(), 162);    // 161 help keys and the comment
    EXPECT_EQ (members.getName (0).toString(), "_comment");
    EXPECT_EQ (members.getName (1).toString(), "root");
    EXPECT_EQ (members.getName (members.size() - 1).toString(), "action.manual");

    for (int i = 0; i < members.size(); ++i)
    {
        const auto& text = *members.getVarPointerAt (i);
        ASSERT_TRUE (text.isString()) << members.getName (i).toString();
        EXPECT_FALSE (text.toString().containsAnyOf ("\r\n")) << members.getName (i).toString();
        EXPECT_TRUE (text.toString().isNotEmpty());
    }

    EXPECT_EQ (help["scale.blues"].toString(),
               "Six-note scale: minor pentatonic plus a flat-5 \"blue note\" for a gritty sound.");
    EXPECT_EQ (help["arpchordrowtype.triad-+-bass"].toString(), "Triad with the root added an octave below.");
    EXPECT_EQ (help["arpgate"].toString(),
               "How much of each step the note holds. 100 percent is fully legato; lower values stutter.");
}
