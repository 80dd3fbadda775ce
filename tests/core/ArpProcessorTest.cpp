// The arpeggiator inside the processor: the loop rendered and played on the "audio" side block
// by block. Every note-on must get exactly one note-off whatever happens
// between them, and playing must not allocate.

#include "core/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <map>

using namespace zintolo;
using namespace zintolo::test;

namespace
{
    // Note-ons minus note-offs per channel and note.
    struct OnOffCount
    {
        std::map<std::pair<int, int>, int> open;
        int ons = 0;

        void add (const Events& events)
        {
            for (const auto& e : events)
            {
                const auto& m = e.message;
                if (m.isNoteOn())  { ++open[{ m.getChannel(), m.getNoteNumber() }]; ++ons; }
                if (m.isNoteOff()) --open[{ m.getChannel(), m.getNoteNumber() }];
            }
        }

        std::map<std::pair<int, int>, int> unbalanced() const
        {
            std::map<std::pair<int, int>, int> out;
            for (const auto& [key, n] : open)
                if (n != 0)
                    out[key] = n;
            return out;
        }
    };

    class ArpProcessor : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            h.set (ids::arpArrangerEnabled, 0.0f);
            h.set (ids::arpEnabled, 1.0f);
        }

        // Blocks of varying size, from 1 sample up, for about `samples` samples.
        void play (int samples)
        {
            static const int sizes[] = { 512, 1, 37, 2048, 480, 3, 1024, 333, 64, 8192, 7, 256 };
            for (int done = 0; done < samples;)
            {
                const auto n = sizes[(size_t) (turn++ % (int) std::size (sizes))];
                counts.add (h.run (n));
                done += n;
            }
        }

        ProcessorHarness h { 48000.0, 8192 };
        OnOffCount counts;
        int turn = 0;
    };
}

TEST_F (ArpProcessor, PlaysTheRenderedPatternOnTheHostTimeline)
{
    h.press (60);
    h.press (64);
    h.press (67);
    EXPECT_EQ (noteOns (h.run (512)), (std::vector<int> { 60 })) << "the loop plays from the keys' own block";

    const auto events = h.runFor (6000 * 4, 500);
    EXPECT_EQ (noteOns (events), (std::vector<int> { 63, 67, 60, 63 }));
    EXPECT_EQ (h.proc().getCurrentStep(), (512 + 6000 * 4 - 500) / 6000 % 48);
    ZINTOLO_EXPECT_NO_ALLOCATIONS (h.allocations);
}

struct Disturbance
{
    const char* what;
    std::function<Events (ProcessorHarness&)> apply;   // returns the output of any block it ran
};

static void PrintTo (const Disturbance& d, std::ostream* os) { *os << d.what; }

class ArpProcessorDisturbed : public ArpProcessor, public ::testing::WithParamInterface<Disturbance> {};

TEST_P (ArpProcessorDisturbed, EveryNoteOnGetsExactlyOneNoteOff)
{
    const auto& d = GetParam();

    // Long notes, so plenty of them sound when the disturbance comes.
    h.set (ids::arpGate, 1.0f);
    h.set (ids::arpRate, 6.0f);      // "1/8"
    h.set (ids::arpOctaves, 3.0f);
    h.set (ids::arpCcLaneNumber, 74.0f);
    h.press (60);
    h.press (64);
    h.press (67);
    play (700);
    play (40000);

    counts.add (d.apply (h));
    play (5000);
    play (60000);

    // Whatever is still sounding is released when the transport stops.
    h.playHead.playing = false;
    play (2000);
    h.playHead.playing = true;

    EXPECT_GE (counts.ons, 4) << d.what;
    EXPECT_TRUE (counts.unbalanced().empty()) << d.what;
    ZINTOLO_EXPECT_NO_ALLOCATIONS (h.allocations) << d.what;
}

INSTANTIATE_TEST_SUITE_P (Engine, ArpProcessorDisturbed, ::testing::Values (
    Disturbance { "nothing", [] (ProcessorHarness&) { return Events {}; } },
    Disturbance { "transport stop and start", [] (ProcessorHarness& p)
        { p.playHead.playing = false; auto e = p.run (512); p.playHead.playing = true; return e; } },
    Disturbance { "arp switched off and on", [] (ProcessorHarness& p)
        { p.set (ids::arpEnabled, 0.0f); auto e = p.run (1000); p.set (ids::arpEnabled, 1.0f); return e; } },
    Disturbance { "panic", [] (ProcessorHarness& p)
        { p.proc().panicRequested = true; auto e = p.run (100); p.press (62); return e; } },
    Disturbance { "channel change", [] (ProcessorHarness& p) { p.set (ids::midiChannel, 2.0f); return Events {}; } },
    Disturbance { "pattern change", [] (ProcessorHarness& p) { p.set (ids::arpMode, 3.0f); p.set (ids::arpRate, 3.0f); return Events {}; } },
    Disturbance { "shorter loop", [] (ProcessorHarness& p) { p.set (ids::arpGridLength, 1.0f); p.set (ids::arpOctaves, 1.0f); return Events {}; } },
    Disturbance { "longer loop", [] (ProcessorHarness& p) { p.set (ids::arpRate, 13.0f); return Events {}; } },
    Disturbance { "switch to Free", [] (ProcessorHarness& p) { p.set (ids::arpRate, 14.0f); p.set (ids::arpFreeHz, 20.0f); return Events {}; } },
    Disturbance { "keys released", [] (ProcessorHarness& p) { p.release (60); p.release (64); p.release (67); return Events {}; } },
    Disturbance { "host jumps back", [] (ProcessorHarness& p) { *p.playHead.timeInSamples -= 30000; return Events {}; } },
    Disturbance { "host jumps ahead", [] (ProcessorHarness& p) { *p.playHead.timeInSamples += 123457; return Events {}; } }),
    [] (const auto& paramInfo)
    {
        auto name = juce::String (paramInfo.param.what).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
        return name.toStdString();
    });

TEST_F (ArpProcessor, PlayingSceneFollowsTheMarkerInForce)
{
    h.set (ids::arpArrangerEnabled, 1.0f);
    auto& store = h.proc().getSceneStore();
    MarkerAction toScene3;
    toScene3.sceneTarget = 2;
    store.markers[1] = { true, 16, { toScene3 } };
    store.patternChanged = true;

    h.press (60);
    counts.add (h.run (512));

    h.runFor (6000 * 15, 512);
    EXPECT_EQ (h.proc().getCurrentStep(), 15);
    EXPECT_EQ (store.playingSceneIndex (h.proc().getCurrentStep()), 0);

    h.runFor (6000 * 2, 512);
    EXPECT_EQ (h.proc().getCurrentStep(), 17);
    EXPECT_EQ (store.playingSceneIndex (h.proc().getCurrentStep()), 2);
    ZINTOLO_EXPECT_NO_ALLOCATIONS (h.allocations);
}

// With "Free" the shown step comes from the free clock after the block has advanced it: 10 Hz
// at 120 BPM is 0.8 16ths per free step, and 8192 samples at 48 kHz move the clock 1.7067
// steps, so the step is floor (0.8 x (phase mod 16)) for phases 1.71, 3.41, 5.12, ... 17.07.
TEST_F (ArpProcessor, FreeRateStepFollowsTheClockAsTheBlockLeftIt)
{
    h.set (ids::arpRate, 14.0f);
    h.set (ids::arpFreeHz, 10.0f);

    const std::vector<int> expected { 1, 2, 4, 5, 6, 8, 9, 10, 12, 0 };
    std::vector<int> shown;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        h.run (8192);
        shown.push_back (h.proc().getCurrentStep());
    }

    EXPECT_EQ (shown, expected);
}

// A key pressed a little after a step still plays that step's note: the first key of an empty
// held set sends, at its own sample, the note that began within 20 ms (at most 0.45 of a 16th)
// before it, if that note would still be sounding.
TEST_F (ArpProcessor, FirstKeyCatchesUpOnlyTheNoteThatBeganWithinTheLookBack)
{
    struct Case { double bpm; float gate; int samplesBeforeKey; bool caughtUp; };
    const Case cases[] {
        { 120.0, 0.5f, 500, true },     // 20 ms = 960 samples, a 16th 6000
        { 120.0, 0.5f, 1500, false },
        { 400.0, 1.0f, 700, true },     // a 16th 1800 samples: 0.45 of it (810) is below 20 ms
        { 400.0, 1.0f, 850, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bpm) + " BPM, " + juce::String (c.samplesBeforeKey) + " samples before the key");
        ProcessorHarness p { 48000.0, 512 };
        p.set (ids::arpArrangerEnabled, 0.0f);
        p.set (ids::arpGate, c.gate);
        p.playHead.bpm = c.bpm;

        const double sixteenth = 48000.0 * 60.0 / c.bpm / 4.0;
        const auto noteStart = (juce::int64) (20 * sixteenth);
        p.playHead.timeInSamples = noteStart + c.samplesBeforeKey;
        p.press (60);
        const auto first = p.run();
        const bool sentAtZero = ! first.empty() && first.front().sample == 0 && first.front().message.isNoteOn();
        EXPECT_EQ (sentAtZero, c.caughtUp);
        if (c.caughtUp)
        {
            EXPECT_EQ (first.front().message.getNoteNumber(), 67) << "step 20 of C minor going up";
        }
        ZINTOLO_EXPECT_NO_ALLOCATIONS (p.allocations);
    }
}
