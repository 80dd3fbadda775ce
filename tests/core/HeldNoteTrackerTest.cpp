#include "core/HeldNoteTracker.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
    using zintolo::HeldNoteTracker;

    // Applies a buffer's note events as one change, as the block walk does with the events at
    // one sample. Returns whether the held notes changed.
    bool applyAll (HeldNoteTracker& tracker, const juce::MidiBuffer& midi)
    {
        bool changed = false;
        for (const auto event : midi)
            tracker.applyNoteEvent (event.data, event.numBytes, changed);
        if (changed)
            tracker.publishChange();
        return changed;
    }

    // Feeds a list of key events as one block. Positive numbers press (velocity 100 unless a
    // velocity is given through pressAt), negative numbers release.
    struct Keys
    {
        HeldNoteTracker tracker;

        bool block (std::initializer_list<int> keys, int velocity = 100)
        {
            juce::MidiBuffer midi;
            for (int k : keys)
                midi.addEvent (k > 0 ? juce::MidiMessage::noteOn (1, k, (juce::uint8) velocity)
                                     : juce::MidiMessage::noteOff (1, -k), 0);
            return applyAll (tracker, midi);
        }

        std::vector<int> held() const
        {
            const auto v = tracker.heldNotes();
            return { v.begin(), v.end() };
        }
    };
}

TEST (HeldNoteTracker, KeepsHeldNotesAscendingAndDistinct)
{
    Keys k;
    EXPECT_TRUE (k.block ({ 67, 60, 64 }));
    EXPECT_EQ (k.held(), (std::vector<int> { 60, 64, 67 }));

    // A second note-on for a held note, on any channel, changes nothing.
    juce::MidiBuffer again;
    again.addEvent (juce::MidiMessage::noteOn (5, 64, (juce::uint8) 90), 0);
    EXPECT_FALSE (applyAll (k.tracker, again));
    EXPECT_EQ (k.held(), (std::vector<int> { 60, 64, 67 }));

    EXPECT_TRUE (k.block ({ -64 }));
    EXPECT_EQ (k.held(), (std::vector<int> { 60, 67 }));

    // Releasing a key that was never held is not a change.
    EXPECT_FALSE (k.block ({ -50 }));
}

TEST (HeldNoteTracker, NoteOnWithVelocityZeroReleases)
{
    Keys k;
    k.block ({ 60 });
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0), 0);
    EXPECT_TRUE (applyAll (k.tracker, midi));
    EXPECT_TRUE (k.tracker.isEmpty());
}

TEST (HeldNoteTracker, TakesNoteEventsOnlyAndLeavesTheRestToTheCaller)
{
    const juce::uint8 sysexData[] { 0x7d, 0x01, 0x02 };
    struct Case { juce::MidiMessage message; bool isNote; };
    const Case cases[] {
        { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), true },
        { juce::MidiMessage::noteOn (16, 61, (juce::uint8) 0), true },
        { juce::MidiMessage::noteOff (3, 62), true },
        { juce::MidiMessage::controllerEvent (3, 64, 127), false },
        { juce::MidiMessage::pitchWheel (2, 9000), false },
        { juce::MidiMessage::aftertouchChange (1, 60, 50), false },
        { juce::MidiMessage::channelPressureChange (4, 33), false },
        { juce::MidiMessage::programChange (1, 5), false },
        { juce::MidiMessage::createSysExMessage (sysexData, (int) sizeof (sysexData)), false },
    };

    for (const auto& c : cases)
    {
        HeldNoteTracker tracker;
        bool changed = false;
        EXPECT_EQ (tracker.applyNoteEvent (c.message.getRawData(), c.message.getRawDataSize(), changed), c.isNote)
            << c.message.getDescription();
        EXPECT_EQ (changed, c.message.isNoteOn()) << c.message.getDescription();
    }

    // A truncated note-on is no note event.
    HeldNoteTracker tracker;
    const juce::uint8 truncated[] { 0x90, 60 };
    bool changed = false;
    EXPECT_FALSE (tracker.applyNoteEvent (truncated, 2, changed));
    EXPECT_FALSE (changed);
}

TEST (HeldNoteTracker, LatchKeepsNotesUntilTheNextChordAndReleasesOnUnlatch)
{
    Keys k;
    k.tracker.setLatch (true);

    k.block ({ 60, 64 });
    EXPECT_FALSE (k.block ({ -60, -64 }));
    EXPECT_EQ (k.held(), (std::vector<int> { 60, 64 })) << "released keys stay held";

    // The next key after all were up starts a new chord.
    EXPECT_TRUE (k.block ({ 62 }));
    EXPECT_EQ (k.held(), (std::vector<int> { 62 }));

    // While one key is still down, further keys add to the chord.
    k.block ({ 65 });
    EXPECT_EQ (k.held(), (std::vector<int> { 62, 65 }));

    k.block ({ -62 });
    EXPECT_EQ (k.held(), (std::vector<int> { 62, 65 }));

    // Switching latch off keeps only what is still pressed.
    EXPECT_TRUE (k.tracker.setLatch (false));
    EXPECT_EQ (k.held(), (std::vector<int> { 65 }));
    EXPECT_FALSE (k.tracker.setLatch (false));
}

TEST (HeldNoteTracker, UnlatchWithTheSameKeysDownIsNoChange)
{
    Keys k;
    k.tracker.setLatch (true);
    k.block ({ 64, 60 });
    const int revision = k.tracker.heldRevision();

    EXPECT_FALSE (k.tracker.setLatch (false));
    EXPECT_EQ (k.held(), (std::vector<int> { 60, 64 }));
    EXPECT_EQ (k.tracker.heldRevision(), revision);
}

TEST (HeldNoteTracker, ClearEmptiesEvenWithLatchAndKeysDown)
{
    Keys k;
    k.tracker.setLatch (true);
    k.block ({ 60, 64 });
    const int revision = k.tracker.heldRevision();

    k.tracker.clearHeldNotes();
    EXPECT_TRUE (k.tracker.isEmpty());
    EXPECT_EQ (k.tracker.heldSnapshot().count, 0);
    EXPECT_EQ (k.tracker.heldRevision(), revision + 1);

    // The keys that were down count as released: a new key does not resurrect them on unlatch.
    k.block ({ 67 });
    k.tracker.setLatch (false);
    EXPECT_EQ (k.held(), (std::vector<int> { 67 }));
}

TEST (HeldNoteTracker, AverageVelocityIsTheTruncatedMeanOfHeldNotes)
{
    struct Case { std::vector<std::pair<int, int>> presses; int expected; };
    const Case cases[] {
        { {}, 100 },
        { { { 60, 90 } }, 90 },
        { { { 60, 90 }, { 64, 91 } }, 90 },
        { { { 60, 1 }, { 64, 2 } }, 1 },
        { { { 60, 127 }, { 64, 127 }, { 67, 126 } }, 126 },
    };

    for (const auto& c : cases)
    {
        HeldNoteTracker tracker;
        juce::MidiBuffer midi;
        for (auto [note, velocity] : c.presses)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), 0);
        applyAll (tracker, midi);
        EXPECT_EQ (tracker.averageVelocity(), c.expected);
    }
}

TEST (HeldNoteTracker, AverageVelocityUsesTheLatestVelocityOfANote)
{
    Keys k;
    k.block ({ 60 }, 40);
    k.block ({ -60 });
    k.block ({ 60 }, 120);
    EXPECT_EQ (k.tracker.averageVelocity(), 120);
}

TEST (HeldNoteTracker, SnapshotHoldsTheFirst32NotesWithVelocitiesAndCountsRevisions)
{
    HeldNoteTracker tracker;
    juce::MidiBuffer midi;
    for (int note = 100; note >= 20; note -= 2)   // 41 notes, pressed high to low
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (note / 2)), 0);

    const int before = tracker.heldRevision();
    applyAll (tracker, midi);

    const auto s = tracker.heldSnapshot();
    ASSERT_EQ (s.count, 32);
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ (s.notes[(size_t) i], 20 + 2 * i);
        EXPECT_EQ (s.velocities[(size_t) i], (20 + 2 * i) / 2);
    }
    EXPECT_EQ (tracker.heldRevision(), before + 1);
}

// A reader on another thread must never see a snapshot that mixes two publications. The
// writer alternates between two chords that share no notes and differ in size; any torn read
// shows up as a count that does not match its notes.
TEST (HeldNoteTracker, SnapshotReadsAreNeverTorn)
{
    HeldNoteTracker tracker;
    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 };
    std::atomic<int> reads { 0 };

    std::thread reader ([&]
    {
        while (! done.load())
        {
            const auto s = tracker.heldSnapshot();
            reads.fetch_add (1);
            if (s.count == 0)
                continue;

            const bool lowChord = s.count == 3 && s.notes[0] == 40 && s.notes[1] == 41 && s.notes[2] == 42;
            bool highChord = s.count == 20;
            for (int i = 0; highChord && i < 20; ++i)
                highChord = s.notes[(size_t) i] == 80 + i;

            if (! lowChord && ! highChord)
                torn.fetch_add (1);
        }
    });

    juce::MidiBuffer low, high, lowOff, highOff;
    for (int i = 0; i < 3; ++i)
    {
        low.addEvent (juce::MidiMessage::noteOn (1, 40 + i, (juce::uint8) 100), 0);
        lowOff.addEvent (juce::MidiMessage::noteOff (1, 40 + i), 0);
    }
    for (int i = 0; i < 20; ++i)
    {
        high.addEvent (juce::MidiMessage::noteOn (1, 80 + i, (juce::uint8) 100), 0);
        highOff.addEvent (juce::MidiMessage::noteOff (1, 80 + i), 0);
    }

    juce::MidiBuffer scratch;
    scratch.ensureSize (4096);
    for (int round = 0; round < 20000 || reads.load() < 1000; ++round)
    {
        // Swap chords in one block each: release the old one and press the new one.
        scratch.clear();
        scratch.addEvents (round % 2 == 0 ? highOff : lowOff, 0, -1, 0);
        scratch.addEvents (round % 2 == 0 ? low : high, 0, -1, 0);
        applyAll (tracker, scratch);
    }

    done.store (true);
    reader.join();
    EXPECT_EQ (torn.load(), 0);
}
