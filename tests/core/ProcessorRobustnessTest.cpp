/*
 * Checks the processor against hostile input and checks its real-time safety, all through
 * ProcessorHarness, which counts allocations around each processBlock and feeds every output block
 * into a NoteLedger. Most tests follow one order: set parameters, press keys, run blocks, then
 * release everything and expect nothing left sounding and no allocation counted. The helpers below
 * supply the shared steps: a full release, a turn of the message loop so the pattern can render, a
 * marker written into the scene store, restored defaults, and a fixed run of presses across
 * channels and block lengths. A final test replays a list of named scenarios under the same
 * checks.
 */
#include "ProcessorHarness.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace zintolo::test;
namespace ids = zintolo::ids;

namespace
{
    // Lets go of everything a scenario may have left held (any note, any channel, latch off),
    // so whatever still sounds afterwards is stuck.
    void releaseEverything (ProcessorHarness& h)
    {
        // Latch goes off first; with latch still on, the releases below would leave latched notes
        // held.
        h.set (ids::latch, 0.0f);
        // 16 channels × 128 keys queue 2,048 note-offs, and the processor sees all of them in the
        // first block.
        for (int channel = 1; channel <= 16; ++channel)
            for (int note = 0; note < 128; ++note)
                h.release (note, channel);
        h.run();
        // This second block has no input, so anything the processor emits a block after the
        // releases still reaches the ledger before the caller checks it.
        h.run();
    }

    // The message thread's turn: the timer publishes the pattern for what is held.
    void letRender()
    {
        // Pumps the message loop on the test thread for 80 ms. Tests call it after pressing keys
        // and before the blocks that should play the rendered pattern.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (80);
    }

    // Arranger markers on the processor's own table: a second marker at bar 2.
    void markerAtBarTwo (ProcessorHarness& h, std::vector<zintolo::MarkerAction> actions)
    {
        // Marker slot 1 is written positionally (an enabled flag, 16, the actions), and
        // patternChanged is raised alongside it.
        auto& store = h.proc().getSceneStore();
        store.markers[1] = { true, 16, std::move (actions) };
        store.patternChanged = true;
    }

    // Sends every parameter's default through the host path, which overwrites whatever raw value a
    // test stored directly in the atomics.
    void restoreDefaults (ProcessorHarness& h)
    {
        for (auto* id : ids::allInHostOrder)
        {
            auto* p = h.proc().getValueTreeState().getParameter (id);
            p->setValueNotifyingHost (p->getDefaultValue());
        }
    }

    // Key 60 on channel 1, 64 on channel 3, 60 released, 71 at velocity 20 on channel 16 in a
    // 1-sample block, then 64 released in an 8,192-sample block. That last block is larger than
    // the prepared 512, so runBlock grows its audio buffer. Key 71 stays held, and callers clear
    // it with releaseEverything.
    void playSomeChords (ProcessorHarness& h)
    {
        h.press (60, 80);
        h.run();
        h.press (64, 90, 3);
        h.run();
        h.release (60);
        h.run();
        h.press (71, 20, 16);
        h.run (1);
        h.release (64, 3);
        h.run (8192);
    }

    // Values outside every parameter's range: NaN, both infinities, huge magnitudes, negatives and
    // a non-integer.
    const float badValues[] {
        std::numeric_limits<float>::quiet_NaN(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        -1.0e9f, 1.0e9f, -3.0f, 3.7f, 200.0f,
    };
}

//==============================================================================
// Garbage in the raw values (a misbehaving host or a corrupt automation lane): every block
// step must clamp what it reads, and no note may be left hanging once sanity returns.
TEST (ProcessorRobustness, GarbageRawValuesInEveryParameterLeaveNoStuckNotes)
{
    // 8 bad values × arp off and on give 16 fresh harnesses, each traced separately.
    for (const float bad : badValues)
    {
        for (const bool arpOn : { false, true })
        {
            SCOPED_TRACE (juce::String (bad) + (arpOn ? " arp on" : " arp off"));
            ProcessorHarness h;
            h.set (ids::arpEnabled, arpOn ? 1.0f : 0.0f);
            h.press (60);
            // A chord is already sounding when the garbage arrives, so the processor must cope
            // with bad values while notes are out.
            h.run();

            // Every parameter at once, through the raw atomics, so nothing normalises or clamps
            // the value before the block reads it.
            for (auto* id : ids::allInHostOrder)
                h.setRaw (id, bad);

            playSomeChords (h);

            // Sanity returns in order: defaults, arp off, then one block that reads them, all
            // before the releases.
            restoreDefaults (h);
            h.set (ids::arpEnabled, 0.0f);
            h.run();
            releaseEverything (h);

            // The ledger has seen every block since construction, so a note sent during the
            // garbage and never released counts here.
            EXPECT_EQ (h.ledger.sounding(), 0);
            ZINTOLO_EXPECT_NO_ALLOCATIONS (h.allocations);
        }
    }
}

// One raw value per case, past its range. For example, midiChannel 1e9 or 40 must land on 16 and
// -5 on 1. globalTranspose 99 moves the chord 60, 63, 67 down 24 to 36, 39, 43, and -7 moves it up
// 24 to 84, 87, 91.
TEST (ProcessorRobustness, OutOfRangeRawValuesAreClamped)
{
    struct Case { const char* id; float raw; int key; int expectedChannel; std::vector<int> expectedNotes; };
    const Case cases[] {
        { ids::midiChannel, 1.0e9f, 60, 16, { 60, 63, 67 } },
        { ids::midiChannel, 40.0f, 60, 16, { 60, 63, 67 } },
        { ids::midiChannel, -5.0f, 60, 1, { 60, 63, 67 } },
        { ids::globalTranspose, 99.0f, 60, 1, { 36, 39, 43 } },
        { ids::globalTranspose, -7.0f, 60, 1, { 84, 87, 91 } },
        { ids::root, 50.0f, 62, 1, { 62, 66, 69 } },    // key B minor: D F# A
        { ids::root, -4.0f, 60, 1, { 60, 64, 67 } },    // key off: major on the played note
        { ids::arpOctave, 9.0f, 60, 1, { 84, 87, 91 } },  // +2 octaves at most
        { ids::arpOctave, -9.0f, 60, 1, { 36, 39, 43 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " = " + juce::String (c.raw));
        ProcessorHarness h;
        h.set (ids::arpEnabled, 0.0f);
        h.setRaw (c.id, c.raw);
        h.press (c.key);
        // Only note-ons on the expected channel are kept, so a chord sent to another channel comes
        // back empty and fails the case.
        auto ons = noteOns (h.run(), c.expectedChannel);
        // The order in which the chord's notes are emitted is not part of the check.
        std::sort (ons.begin(), ons.end());
        EXPECT_EQ (ons, c.expectedNotes);
    }
}

// Here the bad values go through setValueNotifyingHost, the path a host uses, rather than into the
// raw atomics.
TEST (ProcessorRobustness, HostValuesOutsideZeroToOneOrNaNAreHarmless)
{
    ProcessorHarness h;
    h.set (ids::arpEnabled, 0.0f);
    h.press (60);
    h.run();

    // Four rounds in one harness: each round applies one normalised value to all parameters, then
    // replays the chord sequence. State carries over from round to round.
    for (const float normalised : { std::numeric_limits<float>::quiet_NaN(), 2.0f, -1.0f, 1.0e30f })
    {
        for (auto* id : ids::allInHostOrder)
            h.proc().getValueTreeState().getParameter (id)->setValueNotifyingHost (normalised);
        playSomeChords (h);
    }

    restoreDefaults (h);
    h.set (ids::arpEnabled, 0.0f);
    releaseEverything (h);
    EXPECT_EQ (h.ledger.sounding(), 0);
    ZINTOLO_EXPECT_NO_ALLOCATIONS (h.allocations);
}

//==============================================================================
TEST (ProcessorRobustness, NotesOnAllSixteenChannelsAreHeldByNumberOnly)
{
    ProcessorHarness h;
    h.set (ids::arpEnabled, 0.0f);
    h.set (ids::arpInputEnabled, 0.0f);   // voice every held note, so each key shows

    // Keys 41 to 56, one per channel 1 to 16.
    for (int channel = 1; channel <= 16; ++channel)
        h.press (40 + channel, 100, channel);
    const auto on = h.run();
    EXPECT_EQ (noteOns (on, 1).size(), 16u) << "all output goes to the chosen channel";
    EXPECT_EQ (noteOns (on).size(), 16u);

    // The same note on every channel is one held note; its first release ends it.
    for (int channel = 1; channel <= 16; ++channel)
        h.press (100, 100, channel);
    EXPECT_EQ (noteOns (h.run()).size(), 1u);
    // The release comes from channel 9, not from any single pressing channel, because the key is
    // held by number alone.
    h.release (100, 9);
    EXPECT_EQ (noteOffs (h.run()).size(), 1u);

    for (int channel = 1; channel <= 16; ++channel)
        h.release (40 + channel, channel);
    h.run();
    EXPECT_EQ (h.ledger.sounding(), 0);
    ZINTOLO_EXPECT_NO_ALLOCATIONS (h.allocations);
}

TEST (ProcessorRobustness, NoteOffsForNotesNeverHeldSendNothing)
{
    for (const bool arpOn : { false, true })
    {
        ProcessorHarness h;
        h.set (ids::arpEnabled, arpOn ? 1.0f : 0.0f);
        // Keys 0, 7, …, 126 (19 keys) on channel 1 + note % 16; for example, 126 goes to channel
        // 15. Nothing was pressed, so both the output and the held-note tracker must stay empty.
        for (int note = 0; note < 128; note += 7)
            h.release (note, 1 + note % 16);
        EXPECT_TRUE (h.run().empty());
        EXPECT_TRUE (h.proc().getHeldNoteTracker().heldNotes().empty());
    }
}

TEST (ProcessorRobustness, SysexOfAnySizePassesWhileNotesAreParsed)
{
    ProcessorHarness h;
    h.set (ids::arpEnabled, 0.0f);

    // 3,000 bytes of payload with values 0 to 127, more than the 2,048 bytes the harness reserves
    // for its MIDI buffer.
    std::vector<juce::uint8> big (3000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = (juce::uint8) (i % 128);

    h.add (juce::MidiMessage::createSysExMessage (big.data(), (int) big.size()), 0);
    h.press (60, 100, 1, 5);
    // A one-byte sysex at sample 6, just after the note-on at 5. Both sysex messages must come
    // out, and the key still gives its three-note chord.
    h.add (juce::MidiMessage::createSysExMessage (big.data(), 1), 6);
    const auto out = h.run();

    int sysexCount = 0;
    for (const auto& e : out)
        if (e.message.isSysEx())
            ++sysexCount;
    EXPECT_EQ (sysexCount, 2);
    EXPECT_EQ (noteOns (out).size(), 3u);

    releaseEverything (h);
    EXPECT_EQ (h.ledger.sounding(), 0);
    ZINTOLO_EXPECT_NO_ALLOCATIONS (h.allocations);
}

TEST (ProcessorRobustness, AFloodOfEventsInOneBlockNeitherAllocatesNorLosesKeys)
{
    ProcessorHarness h (48000.0, 8192);
    h.set (ids::arpEnabled, 0.0f);

    // 12,000 controller events across 16 channels over 8,192 positions, so positions 0 to 3,807
    // carry two events each.
    for (int i = 0; i < 12000; ++i)
        h.add (juce::MidiMessage::controllerEvent (1 + i % 16, 1, i % 128), i % 8192);
    // The key arrives at the very last sample, behind the whole flood, and must still produce its
    // chord.
    h.press (60, 100, 1, 8191);
    const auto out = h.run (8192);

    EXPECT_EQ (noteOns (out).size(), 3u);
    // More than 1,000 output events shows the controllers are passed on, not dropped.
    EXPECT_GT (out.size(), 1000u);
    releaseEverything (h);
    EXPECT_EQ (h.ledger.sounding(), 0);
    ZINTOLO_EXPECT_NO_ALLOCATIONS (h.allocations);
}

TEST (ProcessorRobustness, TinyAndHugeBlocksKeepTimeAndNotes)
{
    for (const int blockSize : { 1, 8192 })
    {
        SCOPED_TRACE (blockSize);
        ProcessorHarness h (48000.0, blockSize);
        h.set (ids::arpEnabled, 0.0f);
        h.playHead.hasPosition = false;   // internal transport, so the position is ours

        for (int i = 0; i < 64; ++i)
        {
            // Every eighth block presses a new key from 48 to 55 at the block's last sample and
            // releases it four blocks later.
            if (i % 8 == 0)
                h.press (48 + i / 8, 100, 1, blockSize - 1);
            if (i % 8 == 4)
                h.release (48 + i / 8, 1, blockSize - 1);
            h.run (blockSize);
        }

        // 64 blocks ran, but the expected position is 63 × blockSize (516,096 for 8,192), which is
        // the point where the last block started.
        EXPECT_DOUBLE_EQ (h.proc().getTransport().samplePosition, 63.0 * blockSize);
        releaseEverything (h);
        EXPECT_EQ (h.ledger.sounding(), 0);
        ZINTOLO_EXPECT_NO_ALLOCATIONS (h.allocations);
    }
}

TEST (ProcessorRobustness, ReprepareAtANewSampleRateReleasesWhatWasSounding)
{
    for (const bool latched : { false, true })
    {
        SCOPED_TRACE (latched ? "latched" : "held");
        // Starts at 44.1 kHz with 256-sample blocks, and output goes to channel 5.
        ProcessorHarness h (44100.0, 256);
        h.set (ids::arpEnabled, 0.0f);
        h.set (ids::latch, latched ? 1.0f : 0.0f);
        h.set (ids::midiChannel, 5.0f);
        h.press (60);
        h.run();
        // Key 60 sounds as a three-note chord, both held and latched.
        EXPECT_EQ (h.ledger.sounding(), 3);

        h.prepare (96000.0, 1024);
        const auto next = h.run();
        // The first block after re-preparing must carry three note-offs on channel 5 in both
        // cases.
        EXPECT_EQ (noteOffs (next, 5).size(), 3u);
        EXPECT_EQ (h.ledger.sounding(), 0) << "the old chord is released once, in the next block";
        EXPECT_DOUBLE_EQ (h.proc().getTransport().sampleRate, 96000.0);

        // Playing on afterwards works at the new rate.
        h.release (60);
        // Key 60 is released and 62 pressed in the same block; the new chord must still arrive on
        // channel 5.
        h.press (62);
        EXPECT_EQ (noteOns (h.run(), 5).size(), 3u);
        releaseEverything (h);
        EXPECT_EQ (h.ledger.sounding(), 0);
        ZINTOLO_EXPECT_NO_ALLOCATIONS (h.allocations);
    }
}

TEST (ProcessorRobustness, ReprepareWhileMutedSendsNothingForTheMutedChord)
{
    ProcessorHarness h;
    h.set (ids::arpEnabled, 0.0f);
    h.press (60);
    h.run();
    // Channel 0 is the muted setting this test names, and this block applies it to the sounding
    // chord.
    h.set (ids::midiChannel, 0.0f);
    h.run();

    h.prepare (44100.0, 512);
    const auto out = h.run();
    // Only the first event is checked: controller 123, value 0, on channel 1.
    ASSERT_EQ (out.size(), 2u) << "only the mute pair, sent again for the fresh start";
    EXPECT_TRUE (isControllerEvent (out[0], 123, 0, 1));
}

// A host (or a broken automation of the internal tempo) reporting an absurd tempo: at a billion
// BPM a 16th lasts less than a thousandth of a sample, and one block would walk the loop
// hundreds of thousands of times. The tempo is limited to what hosts offer, 1 to 1000 BPM.
TEST (ProcessorRobustness, AbsurdTemposAreLimitedSoABlockStaysSmall)
{
    struct Case { double hostTempo; double expected; };
    // 1e9 and 5,000 must clamp to 1,000, 1e-300 and 0.25 to 1, and 999 passes unchanged.
    const Case cases[] { { 1.0e9, 1000.0 }, { 5000.0, 1000.0 }, { 1.0e-300, 1.0 }, { 0.25, 1.0 }, { 999.0, 999.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hostTempo);
        ProcessorHarness h;
        h.set (ids::arpArrangerEnabled, 0.0f);
        h.press (60);
        h.run();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (80);   // the arp pattern renders

        h.playHead.bpm = c.hostTempo;
        const auto out = h.run();
        EXPECT_DOUBLE_EQ (h.proc().getTransport().bpm, c.expected);
        // At 1,000 BPM and 48 kHz a quarter lasts 2,880 samples, so a 512-sample block at the
        // clamped tempo stays far below 64 events.
        EXPECT_LT (out.size(), 64u);

        h.playHead.bpm = 120.0;
        h.release (60);
        // Back at 120 BPM, 24,000 samples (half a second) pass after the release before the ledger
        // must be empty.
        h.runFor (24000);
        EXPECT_EQ (h.ledger.sounding(), 0);
        ZINTOLO_EXPECT_NO_ALLOCATIONS (h.allocations);
    }

    // No play head is given here, so the tempo comes from setInternalBpm.
    ProcessorHarness internal (48000.0, 512, false);
    internal.proc().setInternalBpm (1.0e12);
    internal.run();
    EXPECT_DOUBLE_EQ (internal.proc().getTransport().bpm, 1000.0) << "the internal tempo is limited the same way";
}

TEST (ProcessorRobustness, ProcessingWithoutPrepareDoesNotCrashOrAllocate)
{
    ZintoloAudioProcessor p;
    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;
    // The buffer is reserved beforehand, so the only thing measured is processBlock on a processor
    // that was never prepared.
    midi.ensureSize (4096);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

    AllocationCounter counter;
    p.processBlock (audio, midi);
    ZINTOLO_EXPECT_NO_ALLOCATIONS (counter.count());
}

//==============================================================================
// Every behaviour of the block, run with an allocation counter around each processBlock.
TEST (ProcessorRealtime, NoHeapAllocationInsideProcessBlockAcrossBehaviours)
{
    // Each scenario drives its own fresh harness. The loop below then releases everything and
    // checks allocations and the ledger for each one.
    struct Scenario { const char* name; std::function<void (ProcessorHarness&)> run; };
    const std::vector<Scenario> scenarios {
        { "chord mode with transpose and velocity modes", [] (ProcessorHarness& h)
          {
              h.set (ids::arpEnabled, 0.0f);
              for (int t = 0; t < 5; ++t)
              {
                  // Transpose 0 to 4, velocityMode alternating 0 and 1, keys 50, 53, …, 62 at
                  // velocities 30 to 110.
                  h.set (ids::globalTranspose, (float) t);
                  h.set (ids::velocityMode, (float) (t % 2));
                  h.press (50 + t * 3, 30 + t * 20);
                  h.run();
                  h.release (50 + t * 3);
                  h.run();
              }
          } },
        { "every chord type, voicing and bass", [] (ProcessorHarness& h)
          {
              h.set (ids::arpEnabled, 0.0f);
              h.press (60);
              h.press (64);
              h.press (69);
              // 10 types × 7 voicings make 70 blocks of 64 samples with three keys held. Bass
              // cycles 0 to 5, and input voicing switches off on every third voicing.
              for (int type = 0; type < 10; ++type)
                  for (int voicing = 0; voicing < 7; ++voicing)
                  {
                      h.set (ids::arpChordType, (float) type);
                      h.set (ids::arpVoicing, (float) voicing);
                      h.set (ids::arpAddBass, (float) ((type + voicing) % 6));
                      h.set (ids::arpInputEnabled, voicing % 3 == 0 ? 0.0f : 1.0f);
                      h.run (64);
                  }
          } },
        { "channel change, mute and unmute", [] (ProcessorHarness& h)
          {
              h.set (ids::arpEnabled, 0.0f);
              h.press (60);
              h.run();
              // Covers mute twice in a row and a jump from 16 back to 1.
              for (int channel : { 2, 0, 5, 0, 0, 16, 1 })
              {
                  h.set (ids::midiChannel, (float) channel);
                  h.run();
              }
          } },
        { "panic with latch", [] (ProcessorHarness& h)
          {
              h.set (ids::latch, 1.0f);
              h.set (ids::arpEnabled, 0.0f);
              h.press (60);
              h.run();
              // Panic is raised through the atomic flag, and a new key arrives in the same block.
              h.proc().panicRequested.store (true);
              h.press (61);
              h.run();
              h.run();
          } },
        { "arp on, transport start and stop", [] (ProcessorHarness& h)
          {
              h.press (60);
              for (int i = 0; i < 20; ++i)
              {
                  // The transport alternates five playing and five stopped blocks while arpRate
                  // steps through 0 to 14.
                  h.playHead.playing = (i / 5) % 2 == 0;
                  h.set (ids::arpRate, (float) (i % 15));
                  h.run();
              }
          } },
        { "autoplay and triggers", [] (ProcessorHarness& h)
          {
              h.set (ids::autoplay, 1.0f);
              h.set (ids::arpEnabled, 0.0f);
              for (int i = 0; i < 12; ++i)
              {
                  // Every fourth block has the transport stopped, and root cycles through 0 to 12.
                  h.playHead.playing = i % 4 != 3;
                  h.set (ids::arpRandomize, (float) (i % 2));
                  h.set (ids::arpMutate, (float) ((i / 2) % 2));
                  h.set (ids::root, (float) (i % 13));
                  h.run();
              }
          } },
        { "arp playing into the synth, through channel change, Off, back and panic", [] (ProcessorHarness& h)
          {
              h.set (ids::arpArrangerEnabled, 0.0f);
              h.set (ids::synthEnabled, 1.0f);
              h.set (ids::arpCcLaneNumber, 74.0f);
              h.press (60);
              h.press (64);
              h.press (67);
              h.run();
              letRender();
              // A failed ASSERT returns only from this lambda, so the outer loop still releases
              // everything and runs its checks.
              ASSERT_FALSE (noteOns (h.runFor (24000), 1).empty()) << "the arp must really play here";
              // Each setting, including mute twice in a row, plays for 12,000 samples with the arp
              // running.
              for (int channel : { 2, 0, 0, 3 })
              {
                  h.set (ids::midiChannel, (float) channel);
                  h.runFor (12000);
              }
              h.proc().panicRequested.store (true);
              h.run();
              h.press (62);
              h.run();
              letRender();
              h.runFor (12000);
          } },
        { "Free rate playing", [] (ProcessorHarness& h)
          {
              h.set (ids::arpArrangerEnabled, 0.0f);
              // Rate 14 is the setting this scenario calls Free, here at 30 Hz.
              h.set (ids::arpRate, 14.0f);
              h.set (ids::arpFreeHz, 30.0f);
              h.press (60);
              h.run();
              letRender();
              ASSERT_FALSE (noteOns (h.runFor (24000)).empty());

              // The free clock ticks whether or not keys are down; it stops with the new render.
              h.release (60);
              h.run();
              letRender();
              h.runFor (4800);
          } },
        { "arranger chord mode striking each segment", [] (ProcessorHarness& h)
          {
              h.set (ids::arpEnabled, 0.0f);
              h.set (ids::arpArrangerEnabled, 1.0f);
              h.set (ids::arpLength, 1.0f);   // two bars
              zintolo::MarkerAction degree3;
              // The single action at bar two carries transposeAmount 2, so the two segments strike
              // different chords.
              degree3.transposeAmount = 2;
              markerAtBarTwo (h, { degree3 });
              h.press (60);
              h.run();
              letRender();
              // 6,000 × 40 = 240,000 samples, five seconds at 48 kHz.
              ASSERT_GE (noteOns (h.runFor (6000 * 40)).size(), 6u) << "both segments must strike";
          } },
        { "autoplay following the segment root", [] (ProcessorHarness& h)
          {
              h.set (ids::arpArrangerEnabled, 1.0f);
              h.set (ids::arpLength, 1.0f);
              zintolo::MarkerAction rootD;
              rootD.kind = zintolo::ActionKind::param;
              rootD.paramKind = zintolo::ParamKind::root;
              rootD.paramValue = 3;
              // The marker gets a default action and a root action with value 3.
              markerAtBarTwo (h, { zintolo::MarkerAction {}, rootD });
              h.set (ids::autoplay, 1.0f);
              h.run();
              letRender();
              h.runFor (6000 * 40);
              h.set (ids::autoplay, 0.0f);
              // Autoplay is turned off before the final run, so the last arp note ends within
              // these 12,000 samples.
              h.runFor (12000);   // the last arp note ends on its own time
          } },
        { "pass-through traffic", [] (ProcessorHarness& h)
          {
              h.set (ids::synthEnabled, 1.0f);
              const juce::uint8 sysex[] { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
              for (int i = 0; i < 8; ++i)
              {
                  // Each block mixes a CC 74 on channel 1, a pitch wheel on channel 2 and a
                  // 12-byte sysex at offsets 0 to 9, all alongside a new key.
                  h.add (juce::MidiMessage::controllerEvent (1, 74, i * 10), i);
                  h.add (juce::MidiMessage::pitchWheel (2, 100 * i), i + 1);
                  h.add (juce::MidiMessage::createSysExMessage (sysex, (int) sizeof (sysex)), i + 2);
                  h.press (40 + i);
                  h.run();
              }
          } },
    };

    for (const auto& s : scenarios)
    {
        SCOPED_TRACE (s.name);
        ProcessorHarness h;
        s.run (h);
        releaseEverything (h);
        // Allocations are summed over the whole scenario, including the final release.
        ZINTOLO_EXPECT_NO_ALLOCATIONS (h.allocations);
        EXPECT_EQ (h.ledger.sounding(), 0);
    }
}
