// Chord changes on the bar line through the real bundle, offline (blocks as fast as the plug-in
// takes them) and in real time: C minor, F minor, G minor, C minor, one bar each at 120 BPM and
// 48 kHz, the way a MIDI clip plays them. Every note from a change on belongs to the new chord,
// and on a note rate the new chord sounds exactly on the bar line.

#include "ChordChangeScenario.h"

#include <gtest/gtest.h>

#include <set>

using namespace zintolo::test;
using namespace zintolo::test::chordchange;

namespace
{
    const Chord& inForce (std::int64_t sample)
    {
        const Chord* c = &chords.front();
        for (auto& chord : chords)
            if (chord.at <= sample)
                c = &chord;
        return *c;
    }

    juce::String dump (const HostRun& run)
    {
        juce::String text = run.output.substring (0, 1500) + "\nevents:\n";
        int shown = 0;
        for (auto& e : run.events)
            if (++shown <= 150)
                text << e.sample << ' ' << e.type << ' ' << e.data1 << '\n';
        return text;
    }

    class ChordChange : public ::testing::Test
    {
    protected:
        HostRun play (const Variant& v, int block, bool realtime, const juce::StringArray& extraEvents = {})
        {
            return host.run (chordChangeArgs (v, block, realtime, extraEvents));
        }

        void check (const Variant& v, const HostRun& run)
        {
            ASSERT_EQ (run.exitCode, 0) << run.output;

            std::map<int, int> open;
            std::vector<std::int64_t> firstOn (chords.size(), -1);
            int ons = 0;

            for (auto& e : run.events)
            {
                if (e.type == "off")
                    --open[e.data1];
                if (e.type != "on")
                    continue;

                ++open[e.data1];
                ++ons;
                EXPECT_EQ (inForce (e.sample).pitchClasses.count (e.data1 % 12), 1u)
                    << "note " << e.data1 << " at " << e.sample << "\n" << dump (run);

                for (size_t i = 0; i < chords.size(); ++i)
                    if (e.sample >= chords[i].at && firstOn[i] < 0)
                        firstOn[i] = e.sample;
            }

            EXPECT_GE (ons, v.chordMode ? 11 : 20);   // chord mode keeps a note two chords share
            for (auto& [note, count] : open)
                EXPECT_EQ (count, 0) << "note " << note;

            if (v.onTheBar)
            {
                for (size_t i = 0; i < chords.size(); ++i)
                    EXPECT_EQ (firstOn[i], chords[i].at) << "chord " << i << "\n" << dump (run);
            }
        }

        HostRunner host { builtHostProgram(), builtPluginBundle() };
    };

}

TEST_F (ChordChange, OfflineEveryStepFromTheChangeOnPlaysTheNewChord)
{
    for (const auto& v : variants)
        for (int block : { 64, 480, 4096 })
        {
            SCOPED_TRACE (juce::String (v.what) + ", block " + juce::String (block));
            check (v, play (v, block, false));
        }
}

// Real time paces the blocks at the speed of the audio, so the plug-in's message thread runs
// between them: the result must be the same as offline, event for event.
TEST_F (ChordChange, RealTimeRenderEqualsTheOfflineRender)
{
    // Parameter automation and a scene change by automation ride along with the chord changes.
    const juce::StringArray automation { "at 1.5bars set arpgate 0.8", "at 2bars set arpsceneindex 2",
                                         "at 2.5bars set arpmode Down", "at 3bars set arpsceneindex 1" };

    struct Run { const Variant& variant; int block; };
    const Run runs[] = { { variants[0], 64 }, { variants[0], 480 }, { variants[0], 4096 }, { variants[4], 480 } };

    for (const auto& r : runs)
    {
        SCOPED_TRACE (juce::String (r.variant.what) + ", block " + juce::String (r.block));
        const auto offline = play (r.variant, r.block, false, automation);
        const auto live = play (r.variant, r.block, true, automation);
        ASSERT_EQ (offline.exitCode, 0) << offline.output;
        ASSERT_EQ (live.exitCode, 0) << live.output;

        ASSERT_EQ (offline.events.size(), live.events.size()) << dump (offline) << "\n---\n" << dump (live);
        for (size_t i = 0; i < offline.events.size(); ++i)
        {
            const auto& a = offline.events[i];
            const auto& b = live.events[i];
            ASSERT_TRUE (a.sample == b.sample && a.type == b.type && a.data1 == b.data1 && a.data2 == b.data2)
                << "event " << i << ": " << a.sample << ' ' << a.type << ' ' << a.data1
                << " vs " << b.sample << ' ' << b.type << ' ' << b.data1;
        }
    }
}
