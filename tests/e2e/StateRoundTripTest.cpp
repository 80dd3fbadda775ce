// The host's state blob carries every parameter from one plug-in instance to the next, both as
// the VST3 host's state and as the plug-in's own blob.

#include "support/HostRunner.h"

#include <gtest/gtest.h>

#include <map>

using namespace zintolo::test;

namespace
{
    std::map<juce::String, juce::String> valuesById (const juce::String& info)
    {
        std::map<juce::String, juce::String> values;
        for (auto& p : parseHostParameters (info))
            if (p.role == "plugin")
                values[p.id] = p.valueText;
        return values;
    }

    // Values away from every default, across the parameter kinds.
    const juce::StringArray edits {
        "root=D", "scale=Dorian", "arpchordtype=7th", "arpvoicing=Drop 2", "arpoctave=-1",
        "arpenabled=Off", "arpmode=Spiral", "arpgate=80%", "globaltranspose=-1 oct", "midichannel=5",
        "latch=On", "arpcclanenumber=74", "synthcutoff=2000", "synthenabled=On", "arplength=8"
    };

    class StateRoundTrip : public ::testing::Test
    {
    protected:
        // An empty blob would let every round trip pass with nothing carried, so it fails.
        void expectTheProcessorSavesAState()
        {
            const auto probe = host.file ("probe.bin");
            const auto run = host.run ({ "--settle-ms", "0", "--save-plugin-state", probe.getFullPathName() });
            ASSERT_EQ (run.exitCode, 0) << run.output;
            ASSERT_GT (probe.getSize(), 0) << "the processor saved an empty state";
        }

        HostRun saveEdited (const juce::String& saveOption, const juce::File& file)
        {
            juce::StringArray args { "--info", "--settle-ms", "0", saveOption, file.getFullPathName() };
            for (auto& e : edits)
                args.addArray ({ "--set", e });
            return host.run (args);
        }

        HostRun restore (const juce::File& file)
        {
            return host.run ({ "--info", "--settle-ms", "0", "--state", file.getFullPathName() });
        }

        HostRunner host { builtHostProgram(), builtPluginBundle() };
    };
}

TEST_F (StateRoundTrip, EditsAreTakenUpByTheHost)
{
    const auto saved = saveEdited ("--save-state", host.file ("host-state.bin"));
    ASSERT_EQ (saved.exitCode, 0) << saved.output;

    auto values = valuesById (saved.output);
    EXPECT_EQ (values["root"], "D");
    EXPECT_EQ (values["arpvoicing"], "Drop 2");
    EXPECT_EQ (values["globaltranspose"], "-1 oct");
    EXPECT_EQ (values["midichannel"], "5");
    EXPECT_EQ (values["arpoctave"], "-1");
    EXPECT_EQ (values["latch"], "On");
}

TEST_F (StateRoundTrip, HostStateRestoresEveryParameter)
{
    expectTheProcessorSavesAState();
    if (HasFatalFailure())
        return;

    const auto file = host.file ("host-state.bin");
    const auto saved = saveEdited ("--save-state", file);
    ASSERT_EQ (saved.exitCode, 0) << saved.output;
    ASSERT_TRUE (file.existsAsFile());

    const auto restored = restore (file);
    ASSERT_EQ (restored.exitCode, 0) << restored.output;

    const auto before = valuesById (saved.output);
    const auto after = valuesById (restored.output);
    ASSERT_EQ (before.size(), 37u);
    EXPECT_EQ (after, before);
}

TEST_F (StateRoundTrip, PluginBlobRestoresEveryParameter)
{
    expectTheProcessorSavesAState();
    if (HasFatalFailure())
        return;

    const auto file = host.file ("plugin-state.bin");
    const auto saved = saveEdited ("--save-plugin-state", file);
    ASSERT_EQ (saved.exitCode, 0) << saved.output;
    ASSERT_GT (file.getSize(), 0);

    const auto restored = restore (file);
    ASSERT_EQ (restored.exitCode, 0) << restored.output;
    EXPECT_EQ (valuesById (restored.output), valuesById (saved.output));
}

TEST_F (StateRoundTrip, RestoredStateDrivesPlayback)
{
    expectTheProcessorSavesAState();
    if (HasFatalFailure())
        return;

    // The restored "midichannel" 5 and transpose "-1 oct" must reach the audio thread, not only
    // the parameter display.
    const auto file = host.file ("host-state.bin");
    ASSERT_EQ (saveEdited ("--save-state", file).exitCode, 0);

    const auto run = host.run ({ "--state", file.getFullPathName(), "--settle-ms", "10",
                                 "--event", "at 0 on C4", "--event", "at 1 off C4", "--length", "2" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto ons = eventsOfType (run.events, "on");
    ASSERT_FALSE (ons.empty()) << run.output;
    for (auto& e : ons)
    {
        EXPECT_EQ (e.channel, 5);
        EXPECT_LT (e.data1, 60) << "transposed down an octave";
    }
}
