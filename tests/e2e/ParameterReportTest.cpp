// The plug-in as a VST3 host sees it: identity, buses, programs and the 37 parameters, read
// through the real bundle by the headless host.

#include "model/ParameterIds.h"
#include "support/HostRunner.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace zintolo::test;
namespace ids = zintolo::ids;

namespace
{
    struct ExpectedParameter
    {
        const char* id;
        const char* name;
        const char* defaultText; // exact for discrete parameters and unit texts, else a number
        int steps;               // number of values a host sees; 0 for continuous. JUCE's VST3
                                 // wrapper presents integer parameters as continuous.
    };

    const std::array<ExpectedParameter, 37> expectedParameters {{
        { ids::arpMode,            "Mode",            "Up",               16 },
        { ids::arpRate,            "Rate",            "1/16",             15 },
        { ids::arpFreeHz,          "Free Rate",       "2.0 Hz",           0 },
        { ids::arpOctaves,         "Octaves",         "1",                0 },
        { ids::arpGate,            "Gate",            "50%",              0 },
        { ids::arpChordRowType,    "Chord Row",       "Match Chord Type", 9 },
        { ids::arpEnabled,         "Arp On",          "On",               2 },
        { ids::arpAddBass,         "Bass",            "None",             6 },
        { ids::arpChordType,       "Chord Type",      "Triad",            10 },
        { ids::arpVoicing,         "Voicing",         "Close",            7 },
        { ids::arpOctave,          "Octave",          "0",                0 },
        { ids::arpInputEnabled,    "Input",           "On",               2 },
        { ids::root,               "Root",            "C",                13 },
        { ids::scale,              "Scale",           "Minor",            14 },
        { ids::arpSwing,           "Swing",           "0%",                0 },
        { ids::arpSpice,           "Spice",           "50%",              0 },
        { ids::arpRandomize,       "Randomize",       "Off",              2 },
        { ids::arpMutate,          "Mutate",          "Off",              2 },
        { ids::arpRandomizeScope,  "Randomize Scope", "Everything",       12 },
        { ids::arpGridLength,      "Step Length",     "16",               16 },
        { ids::arpComplex,         "Complex",         "Off",              2 },
        { ids::arpArrangerEnabled, "Arranger",        "On",               2 },
        { ids::arpLength,          "Length",          "4",                16 },
        { ids::autoplay,           "Autoplay",        "Off",              2 },
        { ids::latch,              "Latch",           "Off",              2 },
        { ids::velocityMode,       "Velocity",        "Input",            2 },
        { ids::globalTranspose,    "Transpose",       "0",                5 },
        { ids::arpCcLaneNumber,    "CC Number",       "-2",               0 },
        { ids::midiChannel,        "MIDI Channel",    "1",                17 },
        { ids::synthCutoff,        "Synth Cutoff",    "920",              0 },
        { ids::synthCharacter,     "Synth Character", "30%",              0 },
        { ids::synthEnvAmt,        "Synth Env Amt",   "40%",              0 },
        { ids::synthAmpDecay,      "Synth Decay",     "0.15",             0 },
        { ids::synthSpace,         "Synth Space",     "30%",              0 },
        { ids::synthEnabled,       "Audition Synth",  "Off",              2 },
        { ids::theme,              "Theme",           "Dark",             2 },
        { ids::arpSceneIndex,      "Scene",           "1",                0 },
    }};

    bool isPlainNumber (const juce::String& text)
    {
        return text.containsOnly ("0123456789.-");
    }

    // One host run serves every test here: loading the bundle is the slow part.
    class PluginReport : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            HostRunner host { builtHostProgram(), builtPluginBundle() };
            const auto run = host.run ({ "--info", "--settle-ms", "0" });
            exitCode = run.exitCode;
            report = new juce::String (run.output);
        }

        static void TearDownTestSuite()
        {
            delete report;
            report = nullptr;
        }

        static std::vector<HostParameter> pluginParameters()
        {
            std::vector<HostParameter> own;
            for (auto& p : parseHostParameters (*report))
                if (p.role == "plugin")
                    own.push_back (p);
            return own;
        }

        static inline int exitCode = -1;
        static inline juce::String* report = nullptr;
    };
}

TEST_F (PluginReport, IdentifiesAsZintoloByQuobbleAudio)
{
    ASSERT_EQ (exitCode, 0) << *report;
    EXPECT_EQ (infoField (*report, "plugin"), "Zintolo");
    EXPECT_EQ (infoField (*report, "manufacturer"), "Quobble Audio");
    EXPECT_EQ (infoField (*report, "category"), "Instrument|Synth");
    EXPECT_EQ (infoField (*report, "version"), "1.0.7");
    EXPECT_EQ (infoField (*report, "instrument"), "yes");
    EXPECT_EQ (infoField (*report, "midi"), "in yes, out yes");
}

TEST_F (PluginReport, HasOneStereoOutputBusNamedOutputAndNoInput)
{
    ASSERT_EQ (exitCode, 0) << *report;

    juce::StringArray buses;
    for (auto& line : juce::StringArray::fromLines (*report))
        if (line.startsWith ("bus\t"))
            buses.add (line);

    ASSERT_EQ (buses.size(), 1) << *report;
    const auto cols = juce::StringArray::fromTokens (buses[0], "\t", {});
    EXPECT_EQ (cols[1], "out");
    EXPECT_EQ (cols[3], "Output");
    EXPECT_EQ (cols[4], "2");
    EXPECT_EQ (cols[6], "enabled");
}

TEST_F (PluginReport, EveryPublishedProgramHasAName)
{
    ASSERT_EQ (exitCode, 0) << *report;

    int programs = 0;
    for (auto& line : juce::StringArray::fromLines (*report))
    {
        if (! line.startsWith ("program\t"))
            continue;

        ++programs;
        EXPECT_TRUE (line.fromLastOccurrenceOf ("\t", false, false).trim().isNotEmpty()) << line;
    }

    EXPECT_EQ (programs, infoField (*report, "programs").getIntValue());
}

TEST_F (PluginReport, ListsThe37ParametersInHostOrder)
{
    ASSERT_EQ (exitCode, 0) << *report;
    const auto params = pluginParameters();
    ASSERT_EQ (params.size(), expectedParameters.size()) << *report;

    // The host order is the parameter index the VST3 host sees; nothing else may come before.
    for (size_t i = 0; i < params.size(); ++i)
    {
        SCOPED_TRACE (expectedParameters[i].id);
        EXPECT_EQ (params[i].index, (int) i);
        EXPECT_EQ (params[i].id, expectedParameters[i].id);
        EXPECT_EQ (params[i].name, expectedParameters[i].name);
    }

    for (size_t i = 0; i < ids::allInHostOrder.size(); ++i)
        EXPECT_EQ (params[i].id, ids::allInHostOrder[i]);
}

TEST_F (PluginReport, ParametersHaveTheirDefaultsAndKinds)
{
    ASSERT_EQ (exitCode, 0) << *report;
    const auto params = pluginParameters();
    ASSERT_EQ (params.size(), expectedParameters.size()) << *report;

    for (size_t i = 0; i < params.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        const auto& actual = params[i];
        SCOPED_TRACE (expected.id);

        EXPECT_EQ (actual.steps, expected.steps);

        const juce::String wanted (expected.defaultText);

        if (expected.steps == 0 && isPlainNumber (wanted))
            EXPECT_NEAR (actual.defaultText.getDoubleValue(), wanted.getDoubleValue(),
                         1.0e-3 * std::max (1.0, std::abs (wanted.getDoubleValue())))
                << "shown as " << actual.defaultText;
        else
            EXPECT_EQ (actual.defaultText, wanted);
    }
}
