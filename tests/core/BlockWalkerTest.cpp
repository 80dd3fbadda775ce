#include "core/BlockWalker.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
    // The walk driven directly: the arp on with the transport stopped, so nothing plays and
    // the output holds only what the input let through.
    struct Walk
    {
        zintolo::PatternScheduler scheduler;
        std::atomic<bool> patternChanged { false };
        zintolo::BlockOutput output;
        zintolo::BlockWalker walker { scheduler, patternChanged, output };

        void play (const juce::MidiBuffer& midi, int numSamples)
        {
            zintolo::BlockWalker::Block block;
            block.numSamples = numSamples;
            block.transport = zintolo::makeTransportState (48000.0, 120.0, 0.0, false);
            output.begin();
            walker.beginBlock (block.settings, block.channel);
            walker.playBlock (block, midi);
        }

        std::vector<std::pair<int, juce::MidiMessage>> sent()
        {
            std::vector<std::pair<int, juce::MidiMessage>> events;
            for (const auto m : output.events())
                events.push_back ({ m.samplePosition, m.getMessage() });
            return events;
        }
    };
}

// Note events become held notes at their own samples, each sample one published change;
// everything else leaves in its original order and at its original position.
TEST (BlockWalker, TakesNotesAtTheirSamplesAndPassesEverythingElseInOrder)
{
    Walk w;
    juce::MidiBuffer midi;
    const juce::uint8 sysexData[] { 0x7d, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09 };

    midi.addEvent (juce::MidiMessage::controllerEvent (3, 64, 127), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::pitchWheel (2, 9000), 10);
    midi.addEvent (juce::MidiMessage::createSysExMessage (sysexData, (int) sizeof (sysexData)), 20);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 30);
    midi.addEvent (juce::MidiMessage::channelPressureChange (4, 33), 40);

    const int revision = w.walker.heldNoteTracker().heldRevision();
    w.play (midi, 64);

    const auto left = w.sent();
    ASSERT_EQ (left.size(), 4u);
    EXPECT_EQ (left[0].first, 0);
    EXPECT_TRUE (left[0].second.isController());
    EXPECT_EQ (left[0].second.getChannel(), 3);
    EXPECT_EQ (left[1].first, 10);
    EXPECT_TRUE (left[1].second.isPitchWheel());
    EXPECT_EQ (left[1].second.getPitchWheelValue(), 9000);
    EXPECT_EQ (left[2].first, 20);
    EXPECT_TRUE (left[2].second.isSysEx());
    EXPECT_EQ (left[2].second.getSysExDataSize(), (int) sizeof (sysexData));
    EXPECT_EQ (left[3].first, 40);
    EXPECT_TRUE (left[3].second.isChannelPressure());

    const auto held = w.walker.heldNoteTracker().heldNotes();
    EXPECT_EQ (std::vector<int> (held.begin(), held.end()), std::vector<int> { 64 });
    EXPECT_EQ (w.walker.heldNoteTracker().heldRevision(), revision + 2) << "one change at sample 0, one at 30";
    EXPECT_TRUE (w.patternChanged.load());
}

TEST (BlockWalker, PassThroughBeyondTheReservedRoomIsDroppedNotGrown)
{
    Walk w;
    w.output.reserve (0);   // the minimum room

    juce::MidiBuffer midi;
    for (int i = 0; i < 20000; ++i)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, i % 128), i % 8192);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 8191);

    {
        zintolo::test::AllocationCounter allocations;
        w.play (midi, 8192);
        ZINTOLO_EXPECT_NO_ALLOCATIONS (allocations.count());
    }

    EXPECT_TRUE (w.walker.heldNoteTracker().isHeld (60)) << "notes are still read past the dropped events";
    EXPECT_GT (w.output.events().getNumEvents(), 1000);
    EXPECT_LT (w.output.events().getNumEvents(), 20000);
}
