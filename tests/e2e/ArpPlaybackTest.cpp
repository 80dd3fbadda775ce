// The arpeggiator through the real bundle: patterns rendered the moment the keys change and
// played sample-exactly against the host's play head. 120 BPM at 48 kHz: a 16th is 6000 samples.

#include "ArpHostSupport.h"

#include <gtest/gtest.h>

using namespace zintolo::test;
using namespace zintolo::test::arp;

namespace
{
    const std::vector<int> cMinor { 60, 63, 67 };

    class ArpPlayback : public ::testing::Test
    {
    protected:
        HostRun play (const juce::StringArray& sets, const juce::StringArray& events, const juce::String& length,
                      int block = blockSize, const juce::File& state = {})
        {
            juce::StringArray all { "arparrangerenabled=0", "arpenabled=1" };
            all.addArray (sets);
            return host.run (hostArgs (all, events, length, block, state));
        }

        // Plays C E G from the start and stops the transport at `stopBeat`.
        HostRun holdCEG (const juce::StringArray& sets, int stopBeat, int block = blockSize, const juce::File& state = {})
        {
            return play (sets, { "at 0 on C4,E4,G4", "at " + juce::String (stopBeat) + " transport stop" },
                         juce::String (stopBeat + 1), block, state);
        }

        HostRunner host { builtHostProgram(), builtPluginBundle() };
    };
}

TEST_F (ArpPlayback, DefaultSceneWithCEGPlaysCMinorSixteenthsWithHalfGates)
{
    const auto run = holdCEG ({}, 8);
    ASSERT_EQ (run.exitCode, 0) << dump (run);

    const auto ons = eventsOfType (run.events, "on"), offs = eventsOfType (run.events, "off");
    ASSERT_EQ (ons.size(), 32u) << dump (run);
    ASSERT_EQ (offs.size(), 32u) << dump (run);

    for (size_t i = 0; i < ons.size(); ++i)
    {
        EXPECT_EQ (ons[i].sample, (std::int64_t) i * sixteenth) << i;
        EXPECT_EQ (ons[i].data1, cMinor[i % 3]) << i;
        EXPECT_EQ (ons[i].data2, 100);
        EXPECT_EQ (ons[i].channel, 1);
        EXPECT_EQ (offs[i].sample, (std::int64_t) i * sixteenth + sixteenth / 2) << i;
        EXPECT_EQ (offs[i].data1, cMinor[i % 3]) << i;
    }
    EXPECT_TRUE (openNotes (run.events).empty());
}

struct LoopCase
{
    const char* name;
    juce::StringArray sets;
    int sixteenthsPerNote;
    int stepsToPlay;
    int loopLength;     // 16ths; 0 when the note sequence alone cannot show it
};

class ArpLoopLength : public ArpPlayback, public ::testing::WithParamInterface<LoopCase> {};

TEST_P (ArpLoopLength, NotesFollowTheLoop)
{
    const auto& c = GetParam();
    const auto stopBeat = (c.stepsToPlay + 3) / 4;
    const auto run = holdCEG (c.sets, stopBeat);
    ASSERT_EQ (run.exitCode, 0) << dump (run);

    const auto ons = eventsOfType (run.events, "on");
    const auto expectedCount = (size_t) ((stopBeat * 4 + c.sixteenthsPerNote - 1) / c.sixteenthsPerNote);
    ASSERT_EQ (ons.size(), expectedCount) << dump (run);

    for (size_t i = 1; i < ons.size(); ++i)
        EXPECT_EQ (ons[i].sample, (std::int64_t) i * c.sixteenthsPerNote * sixteenth) << c.name << " note " << i;

    if (juce::String (c.name) == "RandomPlaysOneGridPass")
    {
        bool varied = false;
        for (size_t i = 1; i + 16 < ons.size(); ++i)
        {
            EXPECT_EQ (ons[i].data1, ons[i + 16].data1) << "note " << i;
            varied = varied || ons[i].data1 != ons[1].data1;
        }
        EXPECT_TRUE (varied);
    }
    else
    {
        // Up through C minor, restarting at every loop point.
        for (size_t i = 0; i < ons.size(); ++i)
        {
            const auto step = (int) i * c.sixteenthsPerNote;
            const auto inLoop = c.loopLength > 0 ? (step % c.loopLength) / c.sixteenthsPerNote : (int) i;
            EXPECT_EQ (ons[i].data1, cMinor[(size_t) (inLoop % 3)]) << c.name << " note " << i;
        }
    }
    EXPECT_TRUE (openNotes (run.events).empty()) << dump (run);
}

INSTANTIATE_TEST_SUITE_P (E2e, ArpLoopLength, ::testing::Values (
    LoopCase { "DefaultSceneLoopsEvery48", {}, 1, 52, 48 },
    LoopCase { "EighthsLoopEvery96", { "arprate=1/8" }, 2, 100, 96 },
    LoopCase { "GridLengthFiveLoopsEvery16", { "arpgridlength=#4" }, 1, 36, 16 },
    LoopCase { "RandomPlaysOneGridPass", { "arpmode=Random" }, 1, 48, 16 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (ArpPlayback, SwingHalfDelaysEveryOddSixteenth)
{
    const auto run = holdCEG ({ "arpswing=50%" }, 2);
    ASSERT_EQ (run.exitCode, 0) << dump (run);

    const auto ons = eventsOfType (run.events, "on"), offs = eventsOfType (run.events, "off");
    ASSERT_EQ (ons.size(), 8u) << dump (run);
    for (size_t i = 1; i < ons.size(); ++i)
    {
        const auto pairStart = (std::int64_t) (i / 2) * 2 * sixteenth;
        const auto expectedOn = pairStart + (i % 2 == 0 ? 0 : 7500);
        const auto expectedOff = pairStart + (i % 2 == 0 ? 3750 : 9750);
        EXPECT_EQ (ons[i].sample, expectedOn) << i;
        EXPECT_EQ (offs[i].sample, expectedOff) << i;
    }
}

TEST_F (ArpPlayback, EighthTripletsWithFullGatePlayLegato)
{
    const auto run = holdCEG ({ "arprate=1/8T", "arpgate=100%" }, 20);
    ASSERT_EQ (run.exitCode, 0) << dump (run);

    const auto ons = eventsOfType (run.events, "on"), offs = eventsOfType (run.events, "off");

    // Steps every 1.332 16ths while below the 64-step loop (48 x 1.332 = 63.936, rounded):
    // 49 steps per loop, the last 0.064 of a 16th before the loop point. After the catch-up
    // block, the first loop holds steps 1 to 48.
    const auto firstLoop = between (ons, 1000, 64 * sixteenth);
    ASSERT_EQ (firstLoop.size(), 48u) << dump (run);
    for (size_t k = 0; k < firstLoop.size(); ++k)
        EXPECT_NEAR ((double) firstLoop[k].sample, (double) (k + 1) * 1.332 * sixteenth, 1.0) << k;
    EXPECT_EQ (firstLoop.back().sample, 383616);

    const auto atLoopPoint = between (ons, 64 * sixteenth, 64 * sixteenth + 1);
    ASSERT_EQ (atLoopPoint.size(), 1u);
    EXPECT_EQ (atLoopPoint[0].data1, 60) << "the loop restarts at 64 16ths";

    // Gate 1.0: each note ends where the next one starts.
    for (size_t k = 0; k + 1 < firstLoop.size(); ++k)
    {
        bool ended = false;
        for (auto& off : between (offs, firstLoop[k + 1].sample, firstLoop[k + 1].sample + 1))
            ended = ended || off.data1 == firstLoop[k].data1;
        EXPECT_TRUE (ended) << "step " << k + 1;
    }
    EXPECT_TRUE (openNotes (run.events).empty());
}

TEST_F (ArpPlayback, FreeRateFourHertzTicksEveryQuarterSecond)
{
    const auto run = holdCEG ({ "arprate=Free", "arpfreehz=4" }, 6);
    ASSERT_EQ (run.exitCode, 0) << dump (run);

    const auto ons = eventsOfType (run.events, "on"), offs = eventsOfType (run.events, "off");
    // Ticks at 0.25 s steps from the start; the first one tick after it. Three seconds: 11 ticks
    // before the stop at exactly 3 s.
    ASSERT_EQ (ons.size(), 11u) << dump (run);
    for (size_t i = 0; i < ons.size(); ++i)
    {
        EXPECT_EQ (ons[i].sample, (std::int64_t) (i + 1) * 12000) << i;
        EXPECT_EQ (ons[i].data1, cMinor[i % 3]);
        EXPECT_EQ (offs[i].sample - ons[i].sample, 6000) << "gate 0.5: 125 ms";
    }
}

TEST_F (ArpPlayback, LoopPointInsideABlock)
{
    // A 16-step loop is 96000 samples; with 700-sample blocks the loop point falls 100 samples
    // into block 137.
    const auto run = holdCEG ({ "arpgridlength=#4" }, 8, 700);
    ASSERT_EQ (run.exitCode, 0) << dump (run);

    const auto ons = eventsOfType (run.events, "on");
    ASSERT_GE (ons.size(), 18u);
    EXPECT_EQ (ons[15].sample, 15 * sixteenth);
    EXPECT_EQ (ons[15].data1, 60) << "column 0 again at step 15 (cycle 15 raised to 16)";
    EXPECT_EQ (ons[16].sample, 96000);
    EXPECT_EQ (ons[16].block, 137);
    EXPECT_EQ (ons[16].offset, 100);
    EXPECT_EQ (ons[16].data1, 60);
    EXPECT_EQ (ons[17].data1, 63);
    EXPECT_TRUE (openNotes (run.events).empty());
}

TEST_F (ArpPlayback, VelocityLaneZeroPlaysVelocityOne)
{
    const auto state = editedState (host, "velocity-lane", { "arpcclanenumber=-1" }, [] (juce::XmlElement& root)
    {
        root.setAttribute ("cc_lane_0", row ({ 0, 90, -1, 127 }, -1));
    });
    ASSERT_TRUE (state.existsAsFile());

    const auto run = holdCEG ({}, 8, blockSize, state);
    ASSERT_EQ (run.exitCode, 0) << dump (run);
    const auto ons = eventsOfType (run.events, "on");
    ASSERT_EQ (ons.size(), 32u) << dump (run);
    for (size_t i = 0; i < ons.size(); ++i)
    {
        const auto column = i % 16;
        const int expected = column == 0 ? 1 : column == 1 ? 90 : column == 3 ? 127 : 100;
        EXPECT_EQ (ons[i].data2, expected) << "step " << i;
    }
    EXPECT_TRUE (eventsOfType (run.events, "cc").empty());
}

TEST_F (ArpPlayback, ControllerLaneSendsOnEverySixteenthThatHasAValue)
{
    struct Case { const char* rate; std::vector<int> lane; int sixteenthsPerNote; };
    const Case cases[] = {
        { "1/16", { 127, -1, 64 }, 1 },
        { "1/8",  { 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 1, 2, 3, 4 }, 2 },
    };

    for (const auto& c : cases)
    {
        const auto state = editedState (host, juce::String ("cc-lane-") + (c.sixteenthsPerNote == 1 ? "a" : "b"),
                                        { "arpcclanenumber=74" }, [&] (juce::XmlElement& root)
        {
            root.setAttribute ("cc_lane_0", row (c.lane, -1));
        });
        ASSERT_TRUE (state.existsAsFile());

        const auto run = holdCEG ({ juce::String ("arprate=") + c.rate }, 8, blockSize, state);
        ASSERT_EQ (run.exitCode, 0) << dump (run);

        // From the second bar on (the first block had no pattern yet).
        std::vector<std::int64_t> expectedTimes;
        std::vector<int> expectedValues;
        for (int step = 16; step < 32; ++step)
            if (c.lane.size() > (size_t) (step % 16) && c.lane[(size_t) (step % 16)] >= 0)
            {
                expectedTimes.push_back (step * sixteenth);
                expectedValues.push_back (c.lane[(size_t) (step % 16)]);
            }

        const auto ccs = between (eventsOfType (run.events, "cc"), bar, 2 * bar);
        EXPECT_EQ (timesOf (ccs), expectedTimes) << c.rate << dump (run);
        for (size_t i = 0; i < ccs.size() && i < expectedValues.size(); ++i)
        {
            EXPECT_EQ (ccs[i].data1, 74);
            EXPECT_EQ (ccs[i].data2, expectedValues[i]);
        }
        EXPECT_EQ (between (eventsOfType (run.events, "on"), bar, 2 * bar).size(), (size_t) (16 / c.sixteenthsPerNote));
    }
}

TEST_F (ArpPlayback, NothingHeldStopsNotesAndControllersButSoundingNotesEndOnTime)
{
    const auto state = editedState (host, "released", { "arpcclanenumber=74", "arpgate=100%" }, [] (juce::XmlElement& root)
    {
        root.setAttribute ("cc_lane_0", row ({ 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50 }));
    });
    ASSERT_TRUE (state.existsAsFile());

    // 8192-sample blocks; the key goes up at 51000, inside block [49152, 57344), while the note
    // that began at 48000 sounds until 60000. From 51000 on nothing is held: no note and no
    // controller (the 16th at 54000 has none), and the sounding note still ends at its own time.
    constexpr int block = 8192;
    const auto run = play ({ "arprate=1/8" }, { "at 0 on C4", "at 51000smp off C4", "at 8 transport stop" }, "9",
                           block, state);
    ASSERT_EQ (run.exitCode, 0) << dump (run);

    const std::int64_t releaseBlock = 49152;
    EXPECT_TRUE (between (eventsOfType (run.events, "on"), releaseBlock, 10 * bar).empty()) << dump (run);
    const auto lateOffs = between (eventsOfType (run.events, "off"), releaseBlock, 10 * bar);
    ASSERT_EQ (lateOffs.size(), 1u) << dump (run);
    EXPECT_EQ (lateOffs[0].sample, 60000);
    EXPECT_EQ (timesOf (between (eventsOfType (run.events, "cc"), 42000, 10 * bar)),
               (std::vector<std::int64_t> { 42000, 48000 }));
    EXPECT_TRUE (openNotes (run.events).empty());
}

TEST_F (ArpPlayback, KeyPressedWhilePlayingCatchesUpTheNoteItMissed)
{
    // The key comes 300 samples after the 16th at 96000 began: the note of that 16th is sent
    // at the key's own sample.
    const auto run = play ({}, { "at 96300smp on C4", "at 6 transport stop" }, "7");
    ASSERT_EQ (run.exitCode, 0) << dump (run);

    const auto ons = eventsOfType (run.events, "on"), offs = eventsOfType (run.events, "off");
    ASSERT_GE (ons.size(), 3u) << dump (run);
    EXPECT_EQ (ons[0].sample, 96300);
    EXPECT_EQ (ons[0].data1, 63) << "step 16 of the 48-step loop";
    EXPECT_EQ (offs[0].sample, 99000);
    EXPECT_EQ (ons[1].sample, 102000);
    EXPECT_EQ (ons[1].data1, 67);
    EXPECT_TRUE (openNotes (run.events).empty());
}

TEST_F (ArpPlayback, StoppingTheTransportAndSwitchingTheArpOffReleaseEveryNote)
{
    const auto run = play ({ "arpgate=100%", "arprate=1/4" },
                           { "at 0 on C4,E4,G4", "at 2.5 set arpenabled 0", "at 3 set arpenabled 1",
                             "at 5.5 transport stop", "at 6 transport start", "at 7.5 set midichannel 2",
                             "at 9 off C4,E4,G4", "at 10 transport stop" },
                           "11");
    ASSERT_EQ (run.exitCode, 0) << dump (run);
    for (int channel : { 1, 2 })
    {
        std::vector<HostMidiEvent> notes;
        for (auto& e : run.events)
            if ((e.type == "on" || e.type == "off") && e.channel == channel)
                notes.push_back (e);
        EXPECT_TRUE (openNotes (notes).empty()) << "channel " << channel << dump (run);
    }
}
