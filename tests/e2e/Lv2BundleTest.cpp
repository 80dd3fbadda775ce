// The LV2 build plays what the VST3 build plays. The same headless host loads each bundle
// through JUCE's hosting of its format, plays the chord-change clip and an arrangement, and
// the MIDI the two send must agree event for event; the host sees the same parameters and
// programs in both.

#include "ArpHostSupport.h"
#include "ChordChangeScenario.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace zintolo::test;

namespace
{
    // Sets an environment variable for the holder's lifetime; host programs started meanwhile
    // inherit it.
    class ScopedEnvironment
    {
    public:
        ScopedEnvironment (const char* nameIn, const juce::String& value) : name (nameIn)
        {
            if (const auto* previous = std::getenv (name))
                saved = previous;
            ::setenv (name, value.toRawUTF8(), 1);
        }

        ~ScopedEnvironment()
        {
            if (saved.has_value())
                ::setenv (name, saved->c_str(), 1);
            else
                ::unsetenv (name);
        }

    private:
        const char* name;
        std::optional<std::string> saved;
    };

    class Lv2Bundle : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! lv2.getPluginBundle().isDirectory())
                GTEST_SKIP() << "no LV2 bundle at " << lv2.getPluginBundle().getFullPathName();

            // JUCE's LV2 hosting also reads ~/.lv2, where an installed copy of the plug-in has
            // the same URI and could stand in for the one just built.
            home.emplace ("HOME", lv2.file ("home").getFullPathName());
        }

        static void expectSameEvents (const HostRun& vst3Run, const HostRun& lv2Run)
        {
            ASSERT_EQ (vst3Run.exitCode, 0) << vst3Run.output;
            ASSERT_EQ (lv2Run.exitCode, 0) << lv2Run.output;
            ASSERT_FALSE (vst3Run.events.empty()) << vst3Run.output;

            ASSERT_EQ (vst3Run.events.size(), lv2Run.events.size()) << arp::dump (vst3Run) << "\n---\n" << arp::dump (lv2Run);
            for (size_t i = 0; i < vst3Run.events.size(); ++i)
            {
                const auto& a = vst3Run.events[i];
                const auto& b = lv2Run.events[i];
                ASSERT_TRUE (a.sample == b.sample && a.type == b.type && a.channel == b.channel
                             && a.data1 == b.data1 && a.data2 == b.data2)
                    << "event " << i << ": VST3 " << a.sample << ' ' << a.type << ' ' << a.channel << ' ' << a.data1 << ' ' << a.data2
                    << ", LV2 " << b.sample << ' ' << b.type << ' ' << b.channel << ' ' << b.data1 << ' ' << b.data2;
            }
        }

        HostRunner vst3 { builtHostProgram(), builtPluginBundle() };
        HostRunner lv2 { builtHostProgram(), builtLv2Bundle() };
        std::optional<ScopedEnvironment> home;
    };
}

TEST_F (Lv2Bundle, ChordChangesPlayTheSameAsThroughTheVst3Build)
{
    for (const auto& v : chordchange::variants)
        for (int block : { 64, 480 })
        {
            SCOPED_TRACE (juce::String (v.what) + ", block " + juce::String (block));
            const auto args = chordchange::chordChangeArgs (v, block, false);
            expectSameEvents (vst3.run (args), lv2.run (args));
        }
}

// The markers reach the plug-in in a restored state blob, so this also carries the blob
// through the LV2 state: saved from the LV2 instance, edited and restored into it.
TEST_F (Lv2Bundle, AnArrangementPlaysTheSameAsThroughTheVst3Build)
{
    using namespace arp;
    const std::vector<MarkerSetup> markers { { 0, 0, { scene (0) } }, { 1, 16, { scene (3), transpose (-2, 1) } },
                                             { 2, 32, { scene (4), param (7, 14) } }, { 3, 48, { scene (0) } } };
    expectSameEvents (playArrangement (vst3, markers), playArrangement (lv2, markers));
}

TEST_F (Lv2Bundle, TheHostSeesTheSameParametersAndPrograms)
{
    const auto vst3Info = vst3.runRaw ({ "--plugin", vst3.getPluginBundle().getFullPathName(), "--info" });
    const auto lv2Info = lv2.runRaw ({ "--plugin", lv2.getPluginBundle().getFullPathName(), "--info" });
    ASSERT_EQ (vst3Info.exitCode, 0) << vst3Info.output;
    ASSERT_EQ (lv2Info.exitCode, 0) << lv2Info.output;

    EXPECT_EQ (infoField (lv2Info.output, "format"), "LV2");
    EXPECT_EQ (infoField (lv2Info.output, "midi"), "in yes, out yes");
    EXPECT_EQ (infoField (lv2Info.output, "programs"), infoField (vst3Info.output, "programs"));

    const auto pluginParameters = [] (const juce::String& info)
    {
        std::map<juce::String, juce::String> byId;
        for (const auto& p : parseHostParameters (info))
            if (p.role == "plugin" && ! p.id.startsWith ("vst3:"))
                byId[p.id] = p.name;
        return byId;
    };
    const auto fromVst3 = pluginParameters (vst3Info.output);
    EXPECT_GT (fromVst3.size(), 30u);
    EXPECT_EQ (pluginParameters (lv2Info.output), fromVst3);

    const auto outputBus = [] (const juce::String& info)
    {
        for (const auto& line : juce::StringArray::fromLines (info))
            if (line.startsWith ("bus\tout\t0"))
                return line;
        return juce::String();
    };
    EXPECT_EQ (outputBus (lv2Info.output), outputBus (vst3Info.output));
}
