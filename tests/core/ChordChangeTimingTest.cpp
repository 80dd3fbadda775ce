#include "ProcessorHarness.h"

#include "model/ParameterIds.h"

#include <gtest/gtest.h>
#include <set>

// A chord change lands on the sample it was played at: every arp step from that sample on plays
// the new chord, every step before it the old one, whatever the block size, sample rate, latch,
// rate or arranger. The clip is the one every producer writes: C minor, F minor, G minor, C
// minor, a bar each, keys changing exactly on the bar line.

namespace
{
    using namespace zintolo;
    using namespace zintolo::test;

    struct Change
    {
        juce::int64 at = 0;
        std::vector<int> notes;
    };

    struct TimedEvent
    {
        juce::int64 sample = 0;
        juce::MidiMessage message;
    };

    std::vector<Change> clip (juce::int64 bar)
    {
        return { { 0, { 60, 63, 67 } }, { bar, { 65, 68, 72 } }, { 2 * bar, { 67, 70, 74 } }, { 3 * bar, { 60, 63, 67 } } };
    }

    // Plays the changes (old keys up, new keys down, on the same sample) and returns every
    // output event on the absolute time line; at the end every key goes up.
    std::vector<TimedEvent> play (ProcessorHarness& h, const std::vector<Change>& changes, juce::int64 length, int block)
    {
        std::vector<TimedEvent> out;
        std::vector<int> down;
        size_t next = 0;

        for (juce::int64 pos = 0; pos < length; pos += block)
        {
            const auto n = (int) std::min<juce::int64> (block, length - pos);
            for (; next < changes.size() && changes[next].at < pos + n; ++next)
            {
                const auto offset = (int) (changes[next].at - pos);
                for (int note : down)
                    h.release (note, 1, offset);
                down = changes[next].notes;
                for (int note : down)
                    h.press (note, 100, 1, offset);
            }

            if (pos + n >= length)
                for (int note : down)
                    h.release (note, 1, n - 1);

            for (auto& e : h.run (n))
                out.push_back ({ pos + e.sample, e.message });
        }

        return out;
    }

    std::set<int> pitchClasses (const std::vector<int>& notes)
    {
        std::set<int> s;
        for (int n : notes)
            s.insert (n % 12);
        return s;
    }

    const Change& inForce (const std::vector<Change>& changes, juce::int64 t)
    {
        const Change* c = &changes.front();
        for (auto& change : changes)
            if (change.at <= t)
                c = &change;
        return *c;
    }

    struct Playing
    {
        const char* what;
        double sampleRate;
        int block;
        bool latch = false;
        bool freeRate = false;
        bool arranger = false;
    };

    std::string name (const Playing& s)
    {
        return std::string (s.what) + " at " + std::to_string ((int) s.sampleRate) + " Hz, block " + std::to_string (s.block);
    }
}

TEST (ChordChangeTiming, EveryStepFromTheChangeOnPlaysTheNewChord)
{
    const Playing setups[] = {
        { "synced", 48000.0, 64 },      { "synced", 48000.0, 480 },     { "synced", 48000.0, 4096 },
        { "synced", 44100.0, 1 },       { "synced", 96000.0, 8192 },    { "synced", 44100.0, 333 },
        { "latch", 48000.0, 480, true }, { "latch", 96000.0, 4096, true },
        { "free", 48000.0, 480, false, true }, { "free", 44100.0, 4096, false, true },
        { "arranger", 48000.0, 64, false, false, true }, { "arranger", 48000.0, 4096, false, false, true },
        { "arranger and latch", 96000.0, 480, true, false, true },
    };

    for (const auto& s : setups)
    {
        SCOPED_TRACE (name (s));
        ProcessorHarness h (s.sampleRate, s.block);
        h.set (ids::arpArrangerEnabled, s.arranger ? 1.0f : 0.0f);
        if (s.arranger)
            h.set (ids::arpLength, 3.0f);   // a 4-bar arrangement
        h.set (ids::latch, s.latch ? 1.0f : 0.0f);
        if (s.freeRate)
        {
            h.set (ids::arpRate, (float) choices::freeRateIndex);
            h.set (ids::arpFreeHz, 7.0f);
        }

        const auto bar = (juce::int64) std::llround (s.sampleRate * 2.0);   // 120 BPM
        const auto changes = clip (bar);
        const auto events = play (h, changes, 4 * bar, s.block);

        std::vector<juce::int64> firstOnAfter (changes.size(), -1);
        int ons = 0;

        for (const auto& e : events)
        {
            if (! e.message.isNoteOn())
                continue;

            ++ons;
            const auto& chord = inForce (changes, e.sample);
            EXPECT_TRUE (pitchClasses (chord.notes).count (e.message.getNoteNumber() % 12) == 1)
                << "note " << e.message.getNoteNumber() << " at sample " << e.sample;

            for (size_t i = 0; i < changes.size(); ++i)
                if (e.sample >= changes[i].at && firstOnAfter[i] < 0)
                    firstOnAfter[i] = e.sample;
        }

        EXPECT_GT (ons, 20);

        // On a synced rate a step starts on every bar line, so the new chord sounds right there.
        if (! s.freeRate)
        {
            for (size_t i = 0; i < changes.size(); ++i)
                EXPECT_EQ (firstOnAfter[i], changes[i].at) << "change " << i;
        }

        if (! s.latch)
        {
            EXPECT_EQ (h.ledger.sounding(), 0) << "a note was left hanging";
        }
        EXPECT_EQ (h.allocations, 0);
    }
}

// Arp off: the chord follows the keys at their own samples, and a chord held and let go inside
// one block still sounds for exactly that long.
TEST (ChordChangeTiming, ChordModeStartsAndEndsChordsAtTheKeysSamples)
{
    for (int block : { 64, 480, 4096 })
    {
        SCOPED_TRACE (block);
        ProcessorHarness h (48000.0, block);
        h.set (ids::arpEnabled, 0.0f);

        const juce::int64 bar = 96000;
        const auto changes = clip (bar);
        const auto events = play (h, changes, 4 * bar, block);

        // The keys are the chords here (the default builds the triad that is held). Notes the
        // two chords share keep sounding; the rest moves exactly at the change.
        for (size_t i = 1; i < changes.size(); ++i)
        {
            std::set<int> offs, ons;
            for (const auto& e : events)
                if (e.sample == changes[i].at)
                    (e.message.isNoteOn() ? ons : offs).insert (e.message.getNoteNumber());

            const std::set<int> before (changes[i - 1].notes.begin(), changes[i - 1].notes.end());
            const std::set<int> after (changes[i].notes.begin(), changes[i].notes.end());
            std::set<int> released, struck;
            for (int n : before) if (after.count (n) == 0) released.insert (n);
            for (int n : after) if (before.count (n) == 0) struck.insert (n);

            EXPECT_EQ (ons, struck) << "change " << i;
            EXPECT_EQ (offs, released) << "change " << i;
        }

        EXPECT_EQ (h.ledger.sounding(), 0);
        EXPECT_EQ (h.allocations, 0);
    }

    ProcessorHarness h (48000.0, 4096);
    h.set (ids::arpEnabled, 0.0f);
    h.press (60, 100, 1, 3000);
    h.release (60, 1, 3500);
    const auto events = h.run();
    ASSERT_EQ (events.size(), 6u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE (events[i].message.isNoteOn());
        EXPECT_EQ (events[i].sample, 3000);
        EXPECT_TRUE (events[i + 3].message.isNoteOff());
        EXPECT_EQ (events[i + 3].sample, 3500);
    }
}

// A key pressed into silence sounds at its own sample, not at the start of the next block.
TEST (ChordChangeTiming, FirstKeyIntoSilenceSoundsAtItsSample)
{
    for (int block : { 64, 480, 4096, 8192 })
    {
        SCOPED_TRACE (block);
        ProcessorHarness h (48000.0, block);
        h.runFor (96000 - (96000 % block));

        // The key comes exactly on a 16th, somewhere inside a block.
        const juce::int64 at = 96000 + 6000 * 3;
        std::vector<TimedEvent> events;
        for (juce::int64 pos = 96000 - (96000 % block); pos < at + 24000; pos += block)
        {
            if (at >= pos && at < pos + block)
                h.press (60, 100, 1, (int) (at - pos));
            for (auto& e : h.run())
                events.push_back ({ pos + e.sample, e.message });
        }

        ASSERT_FALSE (events.empty());
        EXPECT_TRUE (events.front().message.isNoteOn());
        EXPECT_EQ (events.front().sample, at);
    }
}

// A block can send far more than it received, and more than the 2,048 bytes JUCE's VST3 wrapper
// reserves for its MIDI buffer (the harness reserves exactly that): a 6-note chord over 4
// octaves with the chord row on every column, at 1/32 and 1000 BPM in 8192-sample blocks.
// Delivering that must never grow the host's buffer on the audio thread.
TEST (ChordChangeTiming, ABusyBlockReachesTheHostWithoutAllocating)
{
    ProcessorHarness h (48000.0, 8192);
    h.playHead.bpm = 1000.0;
    h.set (ids::arpRate, 0.0f);       // 1/32
    h.set (ids::arpChordType, 9.0f);
    h.set (ids::arpOctaves, 4.0f);
    h.proc().getSceneStore().live.cells[chordRow].fill (1);
    h.proc().publishRenderInputs();

    for (int note : { 48, 55, 60, 64, 67, 71 })
        h.press (note);

    size_t most = 0;
    for (int i = 0; i < 24; ++i)
        most = std::max (most, h.run().size());

    for (int note : { 48, 55, 60, 64, 67, 71 })
        h.release (note);
    h.runFor (8192 * 4);

    EXPECT_GT (most * 9, 2048u) << "a block's events take more room than the host reserved";
    EXPECT_EQ (h.allocations, 0);
    EXPECT_EQ (h.ledger.sounding(), 0);
}
