#include "ArpTestSupport.h"

#include "engine/StepTiming.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zintolo;
using namespace zintolo::test;

namespace
{
    constexpr double sp16 = 6000.0;   // 120 BPM at 48 kHz

    PatternNote note (double start, double length, int pitch)
    {
        PatternNote n;
        n.start = start;
        n.playLength = length;
        n.displayLength = length;
        n.note = pitch;
        n.step = (int) std::floor (start);
        return n;
    }

    RenderedPattern handMade (int length, std::vector<PatternNote> notes)
    {
        RenderedPattern p;
        p.length = length;
        p.notes = std::move (notes);
        for (size_t i = 0; i < p.notes.size(); ++i)
            p.notes[i].stepIndex = (int) i;
        p.stepCount = (int) p.notes.size();
        p.version = 1;
        return p;
    }

    const int blockSizes[] = { 1, 7, 64, 441, 512, 1000, 4096, 6000, 8192 };
}

TEST (ArpPlayerSynced, DefaultSceneSixteenthsAtExactOffsetsWithHalfGates)
{
    const auto pattern = render (snapshotHolding ({ 60, 64, 67 }));
    ArpPlayer player;
    SyncedRun run;
    run.total = 48 * 6000 + 100;
    const auto events = playSynced (player, pattern, run);
    const auto ons = ofKind (events, 0x90), offs = ofKind (events, 0x80);

    ASSERT_EQ (ons.size(), 49u);
    const int cycle[] = { 60, 63, 67 };
    for (size_t i = 0; i < 48; ++i)
    {
        EXPECT_EQ (ons[i].time, (long long) i * 6000);
        EXPECT_EQ (ons[i].data1, cycle[i % 3]);
        EXPECT_EQ (ons[i].data2, 100);
        EXPECT_EQ (offs[i].time, (long long) i * 6000 + 3000);
        EXPECT_EQ (offs[i].data1, cycle[i % 3]);
    }
    EXPECT_EQ (ons[48].time, 48 * 6000) << "the loop starts again";
    EXPECT_TRUE (openNotes (events).empty());
}

// Whatever the block size, the same events come out at the same samples: every event falls in
// exactly one block, and short notes end in the block they start in.
TEST (ArpPlayerSynced, EventsDoNotDependOnTheBlockSize)
{
    struct Case { const char* what; double samplesPer16th; float swing; float gate; int rate; };
    const Case cases[] = {
        { "1/16 at 120 BPM, 48 kHz",        6000.0,   0.0f, 0.5f,  3 },
        { "1/16T, odd tempo",               5512.5,   0.0f, 0.5f,  1 },
        { "swing 0.5 at 44.1 kHz, 133 BPM", 4973.684, 0.5f, 0.5f,  3 },
        { "gate 0.05 at 1/4",               6000.0,   0.3f, 0.05f, 9 },
        { "1/32 legato, fast",              1234.567, 1.0f, 1.0f,  0 },
    };

    for (const auto& c : cases)
    {
        auto snap = snapshotHolding ({ 60, 64, 67 });
        snap.live.rate = c.rate;
        snap.live.gate = c.gate;
        snap.laneMode = 74;
        snap.liveLane.fill (20);
        const auto pattern = render (snap);

        std::vector<MidiEvent> reference;
        for (auto size : blockSizes)
        {
            ArpPlayer player;
            SyncedRun run;
            run.samplesPer16th = c.samplesPer16th;
            run.swing = c.swing;
            run.start = 12345;
            run.total = (long long) (pattern.length * c.samplesPer16th * 2.5);
            run.blockSize = size;
            run.releaseAtEnd = false;
            auto events = playSynced (player, pattern, run);

            EXPECT_TRUE (offsNeverPrecedeOns (events)) << c.what << ", block " << size;
            if (reference.empty())
                reference = events;
            else
                EXPECT_TRUE (events == reference) << c.what << ", block " << size << ": "
                                                  << events.size() << " events, " << reference.size() << " expected";
        }
        EXPECT_GT (ofKind (reference, 0xb0).size(), 0u);
    }
}

TEST (ArpPlayerSynced, ShortNotesEndInTheirOwnBlockInEveryBlockSize)
{
    // Gate 0.05 at "1/4": notes of 0.2 16ths (1200 samples) every four 16ths.
    auto snap = snapshotHolding ({ 60 });
    snap.live.rate = 9;
    snap.live.gate = 0.05f;
    const auto pattern = render (snap);

    for (auto size : blockSizes)
    {
        ArpPlayer player;
        SyncedRun run;
        run.total = 64 * 6000;
        run.blockSize = size;
        run.releaseAtEnd = false;
        const auto events = playSynced (player, pattern, run);
        const auto ons = ofKind (events, 0x90), offs = ofKind (events, 0x80);
        ASSERT_EQ (ons.size(), offs.size()) << "block " << size;
        for (size_t i = 0; i < ons.size(); ++i)
            EXPECT_EQ (offs[i].time - ons[i].time, 1200) << "block " << size;
    }
}

TEST (ArpPlayerSynced, SwingHalfDelaysOddSixteenthsByAQuarter)
{
    const auto pattern = render (snapshotHolding ({ 60, 64, 67 }));
    ArpPlayer player;
    SyncedRun run;
    run.swing = 0.5f;
    run.total = 4 * 6000;
    const auto events = playSynced (player, pattern, run);
    const auto ons = ofKind (events, 0x90), offs = ofKind (events, 0x80);

    ASSERT_GE (ons.size(), 4u);
    EXPECT_EQ (ons[0].time, 0);
    EXPECT_EQ (offs[0].time, 3750);     // 0.5 stretched by 1.25
    EXPECT_EQ (ons[1].time, 7500);      // 1.25 16ths
    EXPECT_EQ (offs[1].time, 9750);     // 1.25 + 0.5 x 0.75
    EXPECT_EQ (ons[2].time, 12000);
    EXPECT_EQ (ons[3].time, 19500);
}

TEST (ArpPlayerSynced, LoopPointInsideABlock)
{
    const auto pattern = handMade (2, { note (0.0, 0.5, 60), note (1.0, 0.5, 62) });
    ArpPlayer player;
    juce::MidiBuffer buffer;
    std::vector<MidiEvent> events;

    // One block from 1.5 to 2.5 16ths: the note at the loop start comes 3000 samples in.
    SyncedBlock block;
    block.position = 9000.0;
    block.numSamples = 6000;
    block.samplesPer16th = sp16;
    block.lookBackStart = 1.5;
    block.notesHeld = true;
    player.playSynced (pattern, block, buffer);
    collect (buffer, 0, events);

    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].kind, 0x90);
    EXPECT_EQ (events[0].data1, 60);
    EXPECT_EQ (events[0].time, 3000);
    EXPECT_EQ (player.soundingCount (60), 1);
}

TEST (ArpPlayerSynced, NothingHeldSendsNoNoteOnsButReleasesAndControllers)
{
    auto snap = snapshotHolding ({ 60, 64, 67 });
    snap.laneMode = 74;
    snap.liveLane.fill (5);
    const auto pattern = render (snap);

    ArpPlayer player;
    SyncedRun run;
    run.total = 6000 + 1000;    // the second note is sounding at the end
    run.releaseAtEnd = false;
    auto events = playSynced (player, pattern, run);
    EXPECT_EQ (player.soundingCount (63), 1);

    run.start = run.total;
    run.total = 6000 * 4;
    run.notesHeld = false;
    events = playSynced (player, pattern, run);
    EXPECT_TRUE (ofKind (events, 0x90).empty());
    ASSERT_EQ (ofKind (events, 0x80).size(), 1u);
    EXPECT_EQ (ofKind (events, 0x80)[0].time, 9000);
    EXPECT_EQ (ofKind (events, 0xb0).size(), 4u);
}

TEST (ArpPlayerSynced, CatchUpSendsNotesMissedWhileRendering)
{
    const auto pattern = render (snapshotHolding ({ 60, 64, 67 }));

    struct Case { const char* what; double lookBack; double blockStart16; std::vector<int> expected; };
    const Case cases[] = {
        // The key came at 10.3 16ths; the pattern arrives at 10.4: note 10 still sounds.
        { "one note still sounding", 10.3 - 0.45, 10.4, { 63 } },
        // Look-back at 9.4 but the first playable block at 12.2: 10 and 11 are over, 12 sounds.
        { "only notes still sounding", 9.4, 12.2, { 60 } },
        // Nothing started inside the look-back range and still sounds.
        { "too late for note 10", 10.6, 10.7, {} },
    };

    for (const auto& c : cases)
    {
        ArpPlayer player;
        juce::MidiBuffer buffer;
        SyncedBlock block;
        block.position = c.blockStart16 * sp16;
        block.numSamples = 64;
        block.samplesPer16th = sp16;
        block.lookBackStart = c.lookBack;
        block.notesHeld = true;
        player.playSynced (pattern, block, buffer);

        std::vector<MidiEvent> events;
        collect (buffer, 0, events);
        std::vector<int> at0;
        for (const auto& e : events)
        {
            EXPECT_EQ (e.kind, 0x90) << c.what;
            EXPECT_EQ (e.time, 0) << c.what;
            at0.push_back (e.data1);
        }
        EXPECT_EQ (at0, c.expected) << c.what;

        // The caught-up note ends at its own time.
        buffer.clear();
        block.position += 64;
        block.numSamples = 6000;
        block.lookBackStart = (block.position) / sp16;
        player.playSynced (pattern, block, buffer);
        events.clear();
        collect (buffer, 0, events);
        if (! c.expected.empty())
        {
            ASSERT_FALSE (events.empty());
            EXPECT_EQ (events[0].kind, 0x80);
            EXPECT_EQ (events[0].data1, c.expected[0]);
        }
    }
}

TEST (ArpPlayerSynced, ShorterLoopFlushesAndLongerLoopStillReleasesOnTime)
{
    // A note from step 40 to 40.5 of a 48-step loop, then the pattern becomes 16 steps long.
    const auto longPattern = handMade (48, { note (40.0, 0.5, 70) });
    const auto shortPattern = handMade (16, { note (0.0, 0.5, 60) });
    ArpPlayer player;
    juce::MidiBuffer buffer;
    SyncedBlock block;
    block.position = 40.0 * sp16;
    block.numSamples = 100;
    block.samplesPer16th = sp16;
    block.lookBackStart = 40.0;
    block.notesHeld = true;
    player.playSynced (longPattern, block, buffer);
    ASSERT_EQ (player.soundingCount (70), 1);

    buffer.clear();
    block.position += 100;
    block.lookBackStart = block.position / sp16;
    player.playSynced (shortPattern, block, buffer);
    std::vector<MidiEvent> events;
    collect (buffer, 0, events);
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].kind, 0x80);
    EXPECT_EQ (events[0].time, 0);
    EXPECT_EQ (player.soundingCount (70), 0);

    // Now the other way round: a note at step 9.5 of a 16-step loop ends at 10; the pattern
    // becomes 48 steps long while the play position is at 25.7 (9.7 in the old loop).
    ArpPlayer other;
    const auto sixteen = handMade (16, { note (9.5, 0.5, 64) });
    const auto fortyEight = handMade (48, { note (47.0, 0.5, 65) });
    buffer.clear();
    block.position = 25.5 * sp16;
    block.numSamples = 100;
    block.lookBackStart = 25.5;
    other.playSynced (sixteen, block, buffer);
    ASSERT_EQ (other.soundingCount (64), 1);

    events.clear();
    for (double pos = 25.5 * sp16 + 100; pos < 27.0 * sp16; pos += 500)
    {
        buffer.clear();
        block.position = pos;
        block.numSamples = 500;
        block.lookBackStart = pos / sp16;
        other.playSynced (fortyEight, block, buffer);
        collect (buffer, (long long) pos, events);
    }
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].time, (long long) (26.0 * sp16)) << "released at its own time, not a loop later";
}

TEST (ArpPlayerSynced, OverlappingRepeatsAndAllNotesOffKeepOnsAndOffsEqual)
{
    // Two overlapping notes of the same pitch, a loop of 2 and a block longer than the loop.
    const auto pattern = handMade (2, { note (0.0, 1.5, 60), note (1.0, 1.5, 60), note (1.0, 0.25, 61) });

    for (auto size : blockSizes)
    {
        ArpPlayer player;
        SyncedRun run;
        run.samplesPer16th = 700.0;
        run.total = 50000;
        run.blockSize = size;
        const auto events = playSynced (player, pattern, run);
        EXPECT_TRUE (openNotes (events).empty()) << "block " << size;
        EXPECT_TRUE (offsNeverPrecedeOns (events)) << "block " << size;
        EXPECT_EQ (strikesWhileSounding (events), 0) << "block " << size;
        EXPECT_EQ (player.soundingCount (60), 0);
        size_t expectedOns = 0;
        for (int loop = 0; loop * 1400 < 50000; ++loop)
            expectedOns += 1 + (loop * 1400 + 700 < 50000 ? 2 : 0);
        EXPECT_EQ (ofKind (events, 0x90).size(), expectedOns) << "block " << size;
    }
}

TEST (ArpPlayerFree, FourHertzAtOneTwentyBpm)
{
    auto snap = snapshotHolding ({ 60, 64, 67 });
    snap.live.rate = 14;
    snap.live.freeHz = 4.0f;
    const auto pattern = render (snap);
    EXPECT_EQ (pattern.length, 96);     // 2 16ths per step, 48 steps

    std::vector<MidiEvent> reference;
    for (auto size : blockSizes)
    {
        ArpPlayer player;
        FreeRateState clock;
        juce::MidiBuffer buffer;
        std::vector<MidiEvent> events;
        const long long total = 48000 * 3;

        for (long long pos = 0; pos < total; pos += size)
        {
            buffer.clear();
            FreeBlock block;
            block.hz = 4.0f;
            block.gateFraction = freeGateFraction (0.5f, 4.0f, 120.0);
            block.numSamples = (int) std::min<long long> (size, total - pos);
            block.sampleRate = 48000.0;
            player.playFree (pattern, clock, block, buffer);
            collect (buffer, pos, events);
        }

        const auto ons = ofKind (events, 0x90), offs = ofKind (events, 0x80);
        ASSERT_EQ (ons.size(), 11u) << "block " << size;   // ticks at 1..11, the 12th at the very end
        const int cycle[] = { 60, 63, 67 };
        for (size_t i = 0; i < ons.size(); ++i)
        {
            EXPECT_EQ (ons[i].time, (long long) (i + 1) * 12000) << "block " << size;
            EXPECT_EQ (ons[i].data1, cycle[i % 3]);
            ASSERT_LT (i, offs.size());
            EXPECT_EQ (offs[i].time - ons[i].time, 6000) << "125 ms, block " << size;
        }

        if (reference.empty())
            reference = events;
        else
            EXPECT_TRUE (events == reference) << "block " << size;
    }
}

TEST (ArpPlayerFree, NotesOfOneStepIndexSoundTogetherAndShortGatesEndInTheBlock)
{
    auto pattern = handMade (16, { note (0.0, 1.0, 60), note (0.0, 1.0, 64), note (1.0, 1.0, 67) });
    pattern.notes[1].stepIndex = 0;
    pattern.notes[2].stepIndex = 1;
    pattern.stepCount = 2;

    ArpPlayer player;
    FreeRateState clock;
    juce::MidiBuffer buffer;
    FreeBlock block;
    block.hz = 50.0f;
    block.gateFraction = 0.05f;
    block.numSamples = 8192;
    block.sampleRate = 48000.0;
    player.playFree (pattern, clock, block, buffer);

    std::vector<MidiEvent> events;
    collect (buffer, 0, events);
    EXPECT_EQ (ofKind (events, 0x90).size(), 12u);   // 8 ticks: 2 + 1 + 2 + 1 ...
    EXPECT_TRUE (openNotes (events).empty());
    EXPECT_FALSE (player.hasSoundingNotes());
    EXPECT_EQ (events[0].time, 960);
    EXPECT_EQ (events[1].time, 960);
    EXPECT_EQ (events[2].kind, 0x80);
    EXPECT_EQ (events[2].time, 960 + 48);
}

TEST (ArpPlayer, SwitchingBetweenFreeAndSyncedReleasesTheOtherPlayersNotes)
{
    const auto pattern = handMade (16, { note (0.0, 8.0, 60) });
    ArpPlayer player;
    juce::MidiBuffer buffer;

    FreeRateState clock;
    FreeBlock fb;
    fb.hz = 10.0f;
    fb.gateFraction = 1.0f;
    fb.numSamples = 5000;
    fb.sampleRate = 48000.0;
    player.playFree (pattern, clock, fb, buffer);
    ASSERT_EQ (player.soundingCount (60), 1);

    buffer.clear();
    SyncedBlock sb;
    sb.position = 3.0 * sp16;
    sb.numSamples = 512;
    sb.samplesPer16th = sp16;
    sb.lookBackStart = 3.0;
    sb.notesHeld = false;
    player.playSynced (pattern, sb, buffer);
    EXPECT_EQ (player.soundingCount (60), 0);
    EXPECT_EQ (buffer.getNumEvents(), 1);

    // allNotesOff releases everything, once.
    buffer.clear();
    sb.position = 0;
    sb.lookBackStart = 0;
    sb.notesHeld = true;
    player.playSynced (pattern, sb, buffer);
    player.allNotesOff (&buffer, 3);
    std::vector<MidiEvent> events;
    collect (buffer, 0, events);
    EXPECT_TRUE (openNotes (events).empty());
    EXPECT_EQ (events.back().channel, 3);
    EXPECT_FALSE (player.hasSoundingNotes());
}

// Swing delays odd 16ths past their grid position. A note whose grid start lies just before the
// first playable block but whose swung start falls inside it or later is played by the block
// itself; catching it up as well would strike it twice.
TEST (ArpPlayerSynced, CatchUpUnderSwingStrikesEveryNoteOnce)
{
    const auto pattern = render (snapshotHolding ({ 60, 64, 67 }));

    struct Case { const char* what; double blockStart16; int blockSize; };
    const Case cases[] = {
        { "swung start inside the first block", 11.1, 2048 },
        { "swung start in a later block",       11.1, 64 },
    };

    for (const auto& c : cases)
    {
        ArpPlayer player;
        juce::MidiBuffer buffer;
        std::vector<MidiEvent> events;
        auto pos = c.blockStart16 * sp16;

        for (int b = 0; pos < 13.0 * sp16; ++b, pos += c.blockSize)
        {
            buffer.clear();
            SyncedBlock block;
            block.position = pos;
            block.numSamples = c.blockSize;
            block.samplesPer16th = sp16;
            block.lookBackStart = b == 0 ? 10.3 - 0.45 : pos / sp16;
            block.swing = 0.5f;
            block.notesHeld = true;
            player.playSynced (pattern, block, buffer);
            collect (buffer, (long long) pos, events);
        }

        // Step 11 (67) swings to 11.25, step 12 (60) stays on 12.
        const auto ons = ofKind (events, 0x90);
        EXPECT_EQ (ons.size(), 2u) << c.what;
        if (ons.size() < 2)
            continue;
        EXPECT_EQ (ons[0].data1, 67) << c.what;
        EXPECT_EQ (ons[0].time, (long long) (11.25 * sp16)) << c.what;
        EXPECT_EQ (ons[1].data1, 60) << c.what;
        EXPECT_EQ (ons[1].time, 12 * (long long) sp16) << c.what;
    }
}

// A marker's Swing override holds for its segment; a segment without one (-1) follows the
// global swing. Controllers on odd 16ths swing like notes.
TEST (ArpPlayerSynced, SegmentSwingOverridesTheGlobalSwing)
{
    auto pattern = handMade (8, { note (1.0, 0.5, 60), note (5.0, 0.5, 62) });
    PatternSegment first, second;
    first.start = 0;
    first.end = 4;
    first.swing = 1.0f;
    second.start = 4;
    second.end = 8;
    pattern.segments = { first, second };
    PatternCc cc;
    cc.position = 3.0;
    cc.controller = 74;
    cc.value = 99;
    cc.step = 3;
    pattern.controllers = { cc };

    ArpPlayer player;
    SyncedRun run;
    run.swing = 0.5f;
    run.total = 8 * 6000;
    const auto events = playSynced (player, pattern, run);
    const auto ons = ofKind (events, 0x90), ccs = ofKind (events, 0xb0);

    ASSERT_EQ (ons.size(), 2u);
    EXPECT_EQ (ons[0].time, 9000) << "full swing: the odd 16th starts half a 16th late";
    EXPECT_EQ (ons[1].time, 31500) << "no override: the global swing of 0.5";
    ASSERT_EQ (ccs.size(), 1u);
    EXPECT_EQ (ccs[0].time, 21000);
    EXPECT_EQ (ccs[0].data2, 99);
}

TEST (ArpPlayerFree, ANewPatternVersionReducesTheStepCounter)
{
    auto pattern = handMade (16, { note (0.0, 1.0, 60), note (1.0, 1.0, 62), note (2.0, 1.0, 64) });
    pattern.version = 7;

    ArpPlayer player;
    FreeRateState clock;
    clock.stepCounter = 5;
    clock.patternVersion = 6;
    clock.phase = 0.5;

    juce::MidiBuffer buffer;
    FreeBlock block;
    block.hz = 10.0f;
    block.gateFraction = 0.5f;
    block.numSamples = 4800;    // one tick, at phase 1
    block.sampleRate = 48000.0;
    player.playFree (pattern, clock, block, buffer);

    std::vector<MidiEvent> events;
    collect (buffer, 0, events);
    const auto ons = ofKind (events, 0x90);
    ASSERT_EQ (ons.size(), 1u);
    EXPECT_EQ (ons[0].data1, 64) << "counter 5 reduced modulo 3 steps is 2";
    EXPECT_EQ (ons[0].time, 2400);
    EXPECT_EQ (clock.stepCounter, 0);
    EXPECT_EQ (clock.patternVersion, 7);
}

TEST (ArpPlayerSynced, AStrikeBeforeADueNoteOffOfTheSameKeyEndsTheEarlierNoteFirst)
{
    // The last note of the loop rings past the wrap, into the first note of the next pass,
    // and a block may hold both: the wrap strikes the key while it sounds.
    const auto wrapping = handMade (2, { note (0.0, 0.25, 60), note (1.5, 0.75, 60) });

    for (auto size : { 1, 64, 1000, 4096, 9001, 12000, 20000, 65536 })
    {
        ArpPlayer player;
        SyncedRun run;
        run.total = 100000;
        run.blockSize = size;
        const auto events = playSynced (player, wrapping, run);
        EXPECT_EQ (strikesWhileSounding (events), 0) << "block " << size;
        EXPECT_TRUE (openNotes (events).empty()) << "block " << size;
        EXPECT_TRUE (offsNeverPrecedeOns (events)) << "block " << size;

        // Each wrap cuts the ringing note exactly where the new one starts.
        const auto ons = ofKind (events, 0x90);
        const auto offs = ofKind (events, 0x80);
        ASSERT_EQ (ons.size(), offs.size());
        for (size_t i = 1; i + 1 < ons.size(); i += 2)
            EXPECT_EQ (offs[i].time, ons[i + 1].time) << "block " << size << ", wrap " << i / 2;
    }

    // A new pattern whose steps are shorter than the old gate strikes the key again before the
    // old note was due to end, in the block that ends it.
    const auto longNote = handMade (16, { note (0.0, 1.9, 60) });
    const auto shortSteps = handMade (16, { note (0.0, 0.25, 60), note (0.5, 0.25, 60), note (1.0, 0.25, 60),
                                            note (1.5, 0.25, 60) });

    for (auto size : { 1, 512, 3000, 6000, 12000 })
    {
        ArpPlayer player;
        SyncedRun first;
        first.total = 1000;
        first.blockSize = 1000;
        first.releaseAtEnd = false;
        auto events = playSynced (player, longNote, first);

        SyncedRun second;
        second.start = 1000;
        second.total = 15000;
        second.blockSize = size;
        const auto later = playSynced (player, shortSteps, second);
        events.insert (events.end(), later.begin(), later.end());

        EXPECT_EQ (strikesWhileSounding (events), 0) << "block " << size;
        EXPECT_TRUE (openNotes (events).empty()) << "block " << size;
        ASSERT_GE (events.size(), 3u);
        EXPECT_EQ (events[1], (MidiEvent { 3000, 0x80, 1, 60, 0 })) << "block " << size;
    }
}
