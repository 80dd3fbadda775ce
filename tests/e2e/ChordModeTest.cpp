// Chord mode (arp off) through the real bundle: the held key sustains the built chord on the
// output channel, and channel, mute, transpose and pass-through behave as a host would see them.
// At 120 BPM and 48 kHz a beat is 24000 samples; blocks are 512 samples, and chord notes go out
// at the sample of the key that changed them.

#include "support/HostRunner.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zintolo::test;

namespace
{
    constexpr std::int64_t beat = 24000;
    constexpr int blockSize = 512;

    std::int64_t blockStartOf (std::int64_t sample)
    {
        return sample - sample % blockSize;
    }

    std::vector<int> sorted (std::vector<int> notes)
    {
        std::sort (notes.begin(), notes.end());
        return notes;
    }

    std::vector<HostMidiEvent> between (const std::vector<HostMidiEvent>& events, std::int64_t from, std::int64_t to)
    {
        std::vector<HostMidiEvent> out;
        for (auto& e : events)
            if (e.sample >= from && e.sample < to)
                out.push_back (e);
        return out;
    }

    std::vector<HostMidiEvent> noteEvents (const std::vector<HostMidiEvent>& events)
    {
        std::vector<HostMidiEvent> out;
        for (auto& e : events)
            if (e.type == "on" || e.type == "off")
                out.push_back (e);
        return out;
    }

    juce::String dump (const HostRun& run)
    {
        juce::String text = run.output + "\nevents:\n";
        for (auto& e : run.events)
            text << e.sample << ' ' << e.type << ' ' << e.channel << ' ' << e.data1 << ' ' << e.data2 << '\n';
        return text;
    }

    class ChordMode : public ::testing::Test
    {
    protected:
        // Arp off, then the given score lines; 48 kHz, 120 BPM, 512-sample blocks.
        HostRun play (const juce::StringArray& scoreLines, const juce::String& length, const juce::StringArray& sets = {})
        {
            juce::StringArray args { "--set", "arpenabled=0", "--bpm", "120", "--sample-rate", "48000",
                                     "--block", juce::String (blockSize), "--settle-ms", "10", "--length", length };
            for (auto& s : sets)
                args.addArray ({ "--set", s });
            for (auto& line : scoreLines)
                args.addArray ({ "--event", line });

            return host.run (args);
        }

        HostRunner host { builtHostProgram(), builtPluginBundle() };
    };
}

struct HeldChordCase
{
    const char* name;
    juce::StringArray sets;
    const char* keys;
    std::vector<int> chord;
    int channel;
};

void PrintTo (const HeldChordCase& c, std::ostream* os) { *os << c.name; }

class HeldChord : public ChordMode, public ::testing::WithParamInterface<HeldChordCase> {};

TEST_P (HeldChord, SustainsTheBuiltChordAndReleasesItWithTheKeys)
{
    const auto& c = GetParam();
    const auto run = play ({ juce::String ("at 0 on ") + c.keys + " 90", juce::String ("at 2 off ") + c.keys }, "3", c.sets);
    ASSERT_EQ (run.exitCode, 0) << dump (run);

    const auto ons = eventsOfType (run.events, "on");
    const auto offs = eventsOfType (run.events, "off");

    // Exactly the chord: the played keys themselves are consumed, not passed through.
    EXPECT_EQ (sorted (notesOf (ons)), c.chord) << dump (run);
    EXPECT_EQ (sorted (notesOf (offs)), c.chord) << dump (run);

    for (auto& e : ons)
    {
        EXPECT_EQ (e.sample, 0);
        EXPECT_EQ (e.channel, c.channel);
        EXPECT_EQ (e.data2, 90) << "chord velocity follows the keys in Input velocity mode";
    }

    for (auto& e : offs)
    {
        EXPECT_EQ (e.sample, 2 * beat) << "released at the key's own sample";
        EXPECT_EQ (e.channel, c.channel);
    }
}

INSTANTIATE_TEST_SUITE_P (E2e, HeldChord, ::testing::Values (
    HeldChordCase { "CMinorTriadFromC4", {}, "C4", { 60, 63, 67 }, 1 },
    HeldChordCase { "LowestOfHeldKeysBuildsTheChord", {}, "C4,E4,G4", { 60, 63, 67 }, 1 },
    HeldChordCase { "TransposeUpOneOctave", { "globaltranspose=+1 oct" }, "C4", { 72, 75, 79 }, 1 },
    HeldChordCase { "OnMidiChannel2", { "midichannel=2" }, "C4", { 60, 63, 67 }, 2 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (ChordMode, ChannelChangeReleasesOnTheOldChannelAndStrikesOnTheNew)
{
    const auto run = play ({ "at 0 on C4", "at 1 set midichannel 2", "at 2 off C4" }, "3");
    ASSERT_EQ (run.exitCode, 0) << dump (run);

    const auto atChange = noteEvents (between (run.events, beat, beat + blockSize));
    const auto offsOn1 = eventsOfType (atChange, "off", 1);
    const auto onsOn2 = eventsOfType (atChange, "on", 2);

    EXPECT_EQ (sorted (notesOf (offsOn1)), (std::vector<int> { 60, 63, 67 })) << dump (run);
    EXPECT_EQ (sorted (notesOf (onsOn2)), (std::vector<int> { 60, 63, 67 })) << dump (run);
    EXPECT_EQ (atChange.size(), 6u) << dump (run);

    // After the change nothing more happens on channel 1; the release ends the chord on 2.
    const auto later = noteEvents (between (run.events, beat + blockSize, 3 * beat));
    EXPECT_TRUE (eventsOfType (later, "on").empty()) << dump (run);
    EXPECT_EQ (sorted (notesOf (eventsOfType (later, "off", 2))), (std::vector<int> { 60, 63, 67 })) << dump (run);
    EXPECT_EQ (later.size(), 3u) << dump (run);
}

TEST_F (ChordMode, ChannelOffReleasesThenMutesAndSwitchingBackRestrikes)
{
    const auto run = play ({ "at 0 on C4 90", "at 1 set midichannel Off", "at 2 set midichannel 1", "at 3 off C4" }, "4");
    ASSERT_EQ (run.exitCode, 0) << dump (run);

    // Muting: note-offs for the chord, then controller 123 and 120, value 0, on the channel
    // last used; nothing more while Off.
    const auto muted = between (run.events, beat, 2 * beat);
    ASSERT_EQ (muted.size(), 5u) << dump (run);
    EXPECT_EQ (sorted (notesOf (eventsOfType (muted, "off", 1))), (std::vector<int> { 60, 63, 67 })) << dump (run);
    EXPECT_EQ (muted[3].type, "cc");
    EXPECT_EQ (muted[3].channel, 1);
    EXPECT_EQ (muted[3].data1, 123);
    EXPECT_EQ (muted[3].data2, 0);
    EXPECT_EQ (muted[4].type, "cc");
    EXPECT_EQ (muted[4].channel, 1);
    EXPECT_EQ (muted[4].data1, 120);
    EXPECT_EQ (muted[4].data2, 0);
    for (auto& e : muted)
        EXPECT_EQ (e.sample, muted[0].sample);

    // Unmuted: the held chord is struck again at velocity 100, then released with the key.
    const auto back = noteEvents (between (run.events, 2 * beat, 2 * beat + blockSize));
    EXPECT_EQ (sorted (notesOf (eventsOfType (back, "on", 1))), (std::vector<int> { 60, 63, 67 })) << dump (run);
    for (auto& e : back)
    {
        EXPECT_EQ (e.sample, 2 * beat);
        EXPECT_EQ (e.data2, 100);
    }
    EXPECT_EQ (back.size(), 3u) << dump (run);

    const auto released = noteEvents (between (run.events, 2 * beat + blockSize, 4 * beat));
    EXPECT_EQ (sorted (notesOf (eventsOfType (released, "off", 1))), (std::vector<int> { 60, 63, 67 })) << dump (run);
    EXPECT_EQ (released.size(), 3u) << dump (run);
}

TEST_F (ChordMode, ControllersAndPitchBendPassThroughOnTheirOwnChannel)
{
    const auto run = play ({ "at 0 on C4", "at 1 cc 74 64", "at 1.5 pb 10000 3", "at 1.75 cc 1 127 5", "at 2 off C4" }, "3");
    ASSERT_EQ (run.exitCode, 0) << dump (run);

    const auto ccs = eventsOfType (run.events, "cc");
    const auto bends = eventsOfType (run.events, "pb");

    const auto has = [] (const std::vector<HostMidiEvent>& events, int channel, int data1, int data2)
    {
        return std::any_of (events.begin(), events.end(), [&] (const HostMidiEvent& e)
        {
            return e.channel == channel && e.data1 == data1 && (data2 < 0 || e.data2 == data2);
        });
    };

    EXPECT_TRUE (has (ccs, 1, 74, 64)) << dump (run);
    EXPECT_TRUE (has (ccs, 5, 1, 127)) << dump (run);
    ASSERT_EQ (bends.size(), 1u) << dump (run);
    EXPECT_EQ (bends[0].channel, 3);
    EXPECT_NEAR (bends[0].data1, 10000, 1) << "the VST3 layer carries bends as normalised values";

    // The chord keeps sounding through them.
    const auto offs = eventsOfType (run.events, "off");
    ASSERT_FALSE (offs.empty());
    for (auto& e : offs)
        EXPECT_GE (e.sample, blockStartOf (2 * beat));
}
