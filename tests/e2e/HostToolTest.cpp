// The headless host's own contract: how it reports failures, how it reads parameter values,
// and the files it writes.

#include "support/HostRunner.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <map>

using namespace zintolo::test;

namespace
{
    class HostTool : public ::testing::Test
    {
    protected:
        HostRunner host { builtHostProgram(), builtPluginBundle() };
    };
}

TEST_F (HostTool, MissingBundleFailsWithExitCode3AndSaysWhere)
{
    const auto run = host.runRaw ({ "--plugin", "/nonexistent/Zintolo.vst3", "--info" });
    EXPECT_EQ (run.exitCode, 3);
    EXPECT_TRUE (run.output.contains ("/nonexistent/Zintolo.vst3")) << run.output;
}

struct BadInvocation
{
    const char* name;
    juce::StringArray args;
    const char* mentions;
};

void PrintTo (const BadInvocation& c, std::ostream* os) { *os << c.name; }

class HostToolRejects : public HostTool, public ::testing::WithParamInterface<BadInvocation> {};

TEST_P (HostToolRejects, WithExitCode2AndAReason)
{
    const auto& c = GetParam();
    const auto run = host.run (c.args);
    EXPECT_EQ (run.exitCode, 2) << run.output;
    EXPECT_TRUE (run.output.contains (c.mentions)) << run.output;
    EXPECT_TRUE (run.events.empty());
}

INSTANTIATE_TEST_SUITE_P (E2e, HostToolRejects, ::testing::Values (
    BadInvocation { "UnknownOption", { "--frobnicate" }, "--frobnicate" },
    BadInvocation { "UnknownParameter", { "--set", "nosuch=1" }, "nosuch" },
    BadInvocation { "ValueNotOfTheParameter", { "--set", "root=H" }, "root" },
    BadInvocation { "IntegerOutOfRange", { "--set", "arpoctave=3" }, "arpoctave" },
    BadInvocation { "BadScoreLine", { "--event", "at 0 strum C4" }, "strum" },
    BadInvocation { "BadNote", { "--event", "at 0 on H4" }, "H4" },
    BadInvocation { "UnknownParameterInScore", { "--event", "at 1 set nosuch 1" }, "nosuch" },
    BadInvocation { "MissingStateFile", { "--state", "/nonexistent/state.bin" }, "/nonexistent/state.bin" }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

struct ValueForm
{
    const char* name;
    const char* assignment;
    const char* id;
    const char* shownAs;
};

void PrintTo (const ValueForm& c, std::ostream* os) { *os << c.name; }

class HostToolReadsValue : public HostTool, public ::testing::WithParamInterface<ValueForm> {};

TEST_P (HostToolReadsValue, ThroughTheParameter)
{
    const auto& c = GetParam();
    const auto run = host.run ({ "--info", "--settle-ms", "0", "--set", c.assignment });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    std::map<juce::String, juce::String> values;
    for (auto& p : parseHostParameters (run.output))
        values[p.id] = p.valueText;

    EXPECT_EQ (values[c.id], juce::String (c.shownAs));
}

INSTANTIATE_TEST_SUITE_P (E2e, HostToolReadsValue, ::testing::Values (
    ValueForm { "ChoiceText", "globaltranspose=+1 oct", "globaltranspose", "+1 oct" },
    ValueForm { "ChoiceTextThatLooksLikeANumber", "globaltranspose=0", "globaltranspose", "0" },
    ValueForm { "BareNumberIsAChoiceIndex", "globaltranspose=1", "globaltranspose", "+1 oct" },
    ValueForm { "ChoiceTextIgnoresCase", "scale=dorian", "scale", "Dorian" },
    ValueForm { "HashIsAStepIndex", "root=#3", "root", "D" },
    ValueForm { "SwitchFromNumber", "synthenabled=1", "synthenabled", "On" },
    ValueForm { "SwitchFromWord", "arpenabled=off", "arpenabled", "Off" },
    ValueForm { "NegativeInteger", "arpoctave=-1", "arpoctave", "-1" },
    ValueForm { "ChannelOff", "midichannel=Off", "midichannel", "Off" },
    ValueForm { "ChoiceOfNumbers", "arplength=8", "arplength", "8" },
    ValueForm { "FloatPlainValue", "arpfreehz=4.5", "arpfreehz", "4.5 Hz" },
    ValueForm { "FloatNormalised", "arpswing=@1", "arpswing", "100%" }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (HostTool, WritesAMidiFileWithTempoTrackAt960TicksPerQuarter)
{
    // Chord mode at 120 BPM, blocks dividing the beat evenly so the release lands on beat 2.
    const auto prefix = host.file ("take");
    const auto run = host.run ({ "--set", "arpenabled=0", "--block", "480", "--settle-ms", "10",
                                 "--hold", "C4", "--release", "2", "--length", "3", "--out", prefix.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::FileInputStream in (host.file ("take.mid"));
    ASSERT_TRUE (in.openedOk());
    juce::MidiFile midi;
    ASSERT_TRUE (midi.readFrom (in));

    EXPECT_EQ (midi.getTimeFormat(), 960);
    ASSERT_EQ (midi.getNumTracks(), 2);

    double microsecondsPerQuarter = 0.0;
    for (auto* e : *midi.getTrack (0))
        if (e->message.isTempoMetaEvent())
            microsecondsPerQuarter = e->message.getTempoSecondsPerQuarterNote() * 1.0e6;
    EXPECT_NEAR (microsecondsPerQuarter, 500000.0, 1.0);

    std::vector<std::pair<int, double>> ons, offs;
    for (auto* e : *midi.getTrack (1))
    {
        if (e->message.isNoteOn())       ons.emplace_back (e->message.getNoteNumber(), e->message.getTimeStamp());
        else if (e->message.isNoteOff()) offs.emplace_back (e->message.getNoteNumber(), e->message.getTimeStamp());
    }

    ASSERT_EQ (ons.size(), eventsOfType (run.events, "on").size());
    ASSERT_FALSE (ons.empty()) << run.output;
    for (auto& [note, tick] : ons)
        EXPECT_EQ (tick, 0.0);
    ASSERT_EQ (offs.size(), ons.size());
    for (auto& [note, tick] : offs)
        EXPECT_EQ (tick, 1920.0);
}

TEST_F (HostTool, WritesTheWholeRenderAsStereoWav)
{
    const auto wav = host.file ("take.wav");
    const auto run = host.run ({ "--settle-ms", "0", "--length", "12000smp", "--block", "500", "--wav", wav.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::MemoryBlock data;
    ASSERT_TRUE (wav.loadFileAsData (data));
    ASSERT_EQ (data.getSize(), 44u + 12000u * 2u * 3u);

    juce::MemoryInputStream in (data, false);
    char riff[4];
    in.read (riff, 4);
    EXPECT_EQ (juce::String (riff, 4), "RIFF");
    in.setPosition (22);
    EXPECT_EQ (in.readShort(), 2);      // channels
    EXPECT_EQ (in.readInt(), 48000);    // sample rate
    in.setPosition (34);
    EXPECT_EQ (in.readShort(), 24);     // bits per sample
}

struct PlayHeadCase
{
    const char* name;
    juce::StringArray args;
    bool expectNotes;
};

void PrintTo (const PlayHeadCase& c, std::ostream* os) { *os << c.name; }

class HostToolPlayHead : public HostTool, public ::testing::WithParamInterface<PlayHeadCase> {};

// The arp plays only while the host's transport runs; chord mode sounds either way. Without a
// play head, JUCE's VST3 layer reports a stopped transport to the plug-in.
TEST_P (HostToolPlayHead, TransportReachesThePlugin)
{
    const auto& c = GetParam();
    auto args = c.args;
    args.addArray ({ "--hold", "C4", "--length", "1bar" });

    const auto run = host.run (args);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (! eventsOfType (run.events, "on").empty(), c.expectNotes) << run.output;
}

INSTANTIATE_TEST_SUITE_P (E2e, HostToolPlayHead, ::testing::Values (
    PlayHeadCase { "ArpWithTransportRunning", {}, true },
    PlayHeadCase { "ArpWithTransportStopped", { "--stopped" }, false },
    PlayHeadCase { "ArpWithoutPlayHead", { "--no-playhead" }, false },
    PlayHeadCase { "ChordWithTransportStopped", { "--stopped", "--set", "arpenabled=0" }, true }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
