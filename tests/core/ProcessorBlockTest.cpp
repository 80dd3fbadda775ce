#include "ProcessorHarness.h"

#include <algorithm>

using namespace zintolo::test;
namespace ids = zintolo::ids;

namespace
{
    // Chord mode (arp off) at the defaults: key C minor, triad, channel 1, velocity from input.
    struct ChordMode : ::testing::Test
    {
        ProcessorHarness h;

        void SetUp() override { h.set (ids::arpEnabled, 0.0f); }

        std::vector<int> sorted (std::vector<int> v)
        {
            std::sort (v.begin(), v.end());
            return v;
        }
    };

    using Notes = std::vector<int>;
}

//==============================================================================
TEST_F (ChordMode, HoldingAKeySustainsItsChordUntilReleased)
{
    h.press (60, 90);
    const auto on = h.run();
    EXPECT_EQ (sorted (noteOns (on, 1)), (Notes { 60, 63, 67 }));
    EXPECT_EQ (velocities (on), (Notes { 90, 90, 90 }));
    EXPECT_EQ (on.size(), 3u) << "the key itself is consumed";

    EXPECT_TRUE (h.runFor (48000).empty()) << "the chord is held, not repeated";

    h.release (60);
    const auto off = h.run();
    EXPECT_EQ (sorted (noteOffs (off, 1)), (Notes { 60, 63, 67 }));
    EXPECT_TRUE (noteOns (off).empty());
    EXPECT_EQ (h.ledger.sounding(), 0);
}

TEST_F (ChordMode, SoundsWhetherOrNotTheTransportPlays)
{
    h.playHead.playing = false;
    h.press (60);
    EXPECT_EQ (sorted (noteOns (h.run())), (Notes { 60, 63, 67 }));
}

TEST_F (ChordMode, FixedVelocityStrikesAt100)
{
    h.set (ids::velocityMode, 1.0f);
    h.press (60, 30);
    EXPECT_EQ (velocities (h.run()), (Notes { 100, 100, 100 }));
}

TEST_F (ChordMode, AChangedChordMovesOnlyTheNotesThatDiffer)
{
    h.press (60);
    h.run();
    h.release (60);
    h.press (67);   // G in C minor: G Bb D
    const auto out = h.run();
    EXPECT_EQ (sorted (noteOffs (out)), (Notes { 60, 63 }));
    EXPECT_EQ (sorted (noteOns (out)), (Notes { 70, 74 }));
}

TEST_F (ChordMode, GlobalTransposeMovesTheChordAndDropsNotesOutsideMidi)
{
    struct Case { int index; int key; Notes expected; };
    const Case cases[] {
        { 0, 60, { 84, 87, 91 } },
        { 1, 60, { 72, 75, 79 } },
        { 2, 60, { 60, 63, 67 } },
        { 3, 60, { 48, 51, 55 } },
        { 4, 60, { 36, 39, 43 } },
        { 1, 112, { 124, 127 } },  // E, outside the key, minor on E: 112 115 119 -> 124 127 (131 falls out)
        { 4, 12, {} },              // 12 15 19 -> all below 0
    };

    for (const auto& c : cases)
    {
        ProcessorHarness t;
        t.set (ids::arpEnabled, 0.0f);
        t.set (ids::globalTranspose, (float) c.index);
        t.press (c.key);
        const auto out = t.run();
        std::vector<int> ons = noteOns (out);
        std::sort (ons.begin(), ons.end());
        EXPECT_EQ (ons, c.expected) << "transpose index " << c.index << " key " << c.key;

        // The editor shows the chord before transposing.
        const auto shown = t.proc().getDisplayChord();
        EXPECT_GE (shown.count, 2);
        EXPECT_EQ (shown.notes[0], c.key);
    }
}

TEST_F (ChordMode, ChannelChangeReleasesOnTheOldChannelAndKeepsTheKeys)
{
    h.press (60);
    h.run();

    h.set (ids::midiChannel, 2.0f);
    const auto out = h.run();
    EXPECT_EQ (sorted (noteOffs (out, 1)), (Notes { 60, 63, 67 }));
    EXPECT_EQ (sorted (noteOns (out, 2)), (Notes { 60, 63, 67 }));
    EXPECT_TRUE (noteOns (out, 1).empty());

    // Every off precedes the strikes on the new channel.
    const auto firstOn = std::find_if (out.begin(), out.end(), [] (const OutEvent& e) { return e.message.isNoteOn(); });
    EXPECT_TRUE (std::all_of (firstOn, out.end(), [] (const OutEvent& e) { return ! e.message.isNoteOff(); }));

    h.release (60);
    EXPECT_EQ (sorted (noteOffs (h.run(), 2)), (Notes { 60, 63, 67 }));
    EXPECT_EQ (h.ledger.sounding(), 0);
}

TEST_F (ChordMode, ChannelOffReleasesMutesAndRestrikesOnReturn)
{
    h.press (60, 70);
    h.run();

    // Switching Off ends the chord with real note-offs, then the pair of controllers, so a
    // receiver that ignores controllers hangs nothing either.
    h.set (ids::midiChannel, 0.0f);
    const auto muted = h.run();
    ASSERT_EQ (muted.size(), 5u);
    EXPECT_EQ (sorted (noteOffs (muted, 1)), (Notes { 60, 63, 67 }));
    EXPECT_TRUE (isControllerEvent (muted[3], 123, 0, 1));
    EXPECT_TRUE (isControllerEvent (muted[4], 120, 0, 1));

    // Nothing at all leaves while Off: not the chord changes, not pass-through controllers.
    h.press (62);
    h.add (juce::MidiMessage::controllerEvent (1, 1, 64));
    EXPECT_TRUE (h.run().empty());
    h.release (62);
    EXPECT_TRUE (h.runFor (4096).empty());

    h.set (ids::midiChannel, 1.0f);
    const auto back = h.run();
    EXPECT_EQ (sorted (noteOns (back, 1)), (Notes { 60, 63, 67 }));
    EXPECT_EQ (velocities (back), (Notes { 100, 100, 100 }));
    EXPECT_TRUE (noteOffs (back).empty());
    EXPECT_TRUE (h.run().empty());
}

TEST_F (ChordMode, ReturningFromOffToANewChannelStrikesEachNoteOnce)
{
    h.press (60);
    h.run();
    h.set (ids::midiChannel, 0.0f);
    h.run();
    h.set (ids::midiChannel, 3.0f);
    const auto out = h.run();
    EXPECT_EQ (sorted (noteOns (out, 3)), (Notes { 60, 63, 67 }));

    h.release (60);
    h.run();
    EXPECT_EQ (h.ledger.sounding(), 0);
}

// With the arranger the chord comes from the segment under the play position: C major, then
// from bar 2 a marker on degree 3 (E G B), everything an octave up by the global transpose.
// Entering the new segment strikes its whole chord again, shared notes included; the display
// shows the chord before the global transpose; letting go of the key releases at once. The
// new segment's chord sounds at the sample its bar starts.
TEST_F (ChordMode, ArrangerSegmentsStrikeTheirWholeChordAndReleaseWithTheKey)
{
    h.set (ids::arpArrangerEnabled, 1.0f);
    h.set (ids::arpLength, 1.0f);          // two bars
    h.set (ids::scale, 0.0f);              // C major
    h.set (ids::globalTranspose, 1.0f);    // +1 oct
    zintolo::MarkerAction degree3;
    degree3.transposeAmount = 2;
    auto& store = h.proc().getSceneStore();
    store.markers[1] = { true, 16, { degree3 } };
    store.patternChanged = true;

    h.press (60, 80);
    EXPECT_EQ (sorted (noteOns (h.run())), (Notes { 72, 76, 79 }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (80);

    const auto firstBar = h.runFor (6000 * 16 - 768);   // up to the block that holds bar 2
    EXPECT_TRUE (noteOns (firstBar).empty()) << "the rendered segment holds the same chord";
    EXPECT_EQ (h.proc().getCurrentStep(), 15);

    // Bar 2 starts at sample 96000, 256 samples into the block at 95744: the chord moves there.
    const auto change = h.runFor (2048);
    ASSERT_FALSE (change.empty());
    EXPECT_EQ (change.front().sample, 256);
    EXPECT_EQ (sorted (noteOffs (change)), (Notes { 72, 76, 79 }));
    EXPECT_EQ (sorted (noteOns (change)), (Notes { 76, 79, 83 }));
    EXPECT_EQ (velocities (change), (Notes { 80, 80, 80 }));
    EXPECT_EQ (h.proc().getCurrentStep(), 16);

    const auto shown = h.proc().getDisplayChord();
    ASSERT_EQ (shown.count, 3);
    EXPECT_EQ ((Notes { shown.notes[0], shown.notes[1], shown.notes[2] }), (Notes { 64, 67, 71 }));

    h.release (60);
    EXPECT_EQ (sorted (noteOffs (h.run())), (Notes { 76, 79, 83 })) << "released without waiting for a render";
    EXPECT_EQ (h.ledger.sounding(), 0);
    ZINTOLO_EXPECT_NO_ALLOCATIONS (h.allocations);
}

TEST_F (ChordMode, PanicDropsTheInputAndSendsOnlyReleases)
{
    h.set (ids::latch, 1.0f);
    h.press (60);
    h.run();
    h.release (60);
    h.run();

    h.proc().panicRequested.store (true);
    h.press (72);
    h.add (juce::MidiMessage::controllerEvent (1, 7, 100));
    const auto out = h.run();

    EXPECT_EQ (sorted (noteOffs (out, 1)), (Notes { 60, 63, 67 }));
    EXPECT_TRUE (noteOns (out).empty());
    ASSERT_GE (out.size(), 2u);
    EXPECT_TRUE (isControllerEvent (out[out.size() - 2], 123, 0, 1));
    EXPECT_TRUE (isControllerEvent (out.back(), 120, 0, 1));
    EXPECT_EQ (out.size(), 5u);

    EXPECT_TRUE (h.proc().getHeldNoteTracker().heldNotes().empty()) << "latched notes are dropped";
    EXPECT_FALSE (h.proc().panicRequested.load());
    EXPECT_TRUE (h.run().empty()) << "nothing comes back after the panic";
}

TEST (Processor, PanicWhileMutedStillReleases)
{
    ProcessorHarness h;
    h.set (ids::arpEnabled, 0.0f);
    h.press (60);
    h.run();
    h.set (ids::midiChannel, 0.0f);
    h.run();

    h.proc().panicRequested.store (true);
    const auto out = h.run();
    EXPECT_EQ (noteOffs (out, 1).size(), 3u);
    EXPECT_TRUE (isControllerEvent (out.back(), 120, 0, 1));
}

TEST (Processor, NonNoteEventsPassThroughUnchangedInBothModes)
{
    for (const bool arpOn : { false, true })
    {
        SCOPED_TRACE (arpOn ? "arp on" : "arp off");
        ProcessorHarness h;
        h.set (ids::arpEnabled, arpOn ? 1.0f : 0.0f);
        h.press (60);
        h.run();

        const juce::uint8 sysex[] { 0x7d, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x11, 0x22, 0x33 };
        h.add (juce::MidiMessage::controllerEvent (5, 64, 127), 3);
        h.add (juce::MidiMessage::pitchWheel (9, 12000), 100);
        h.add (juce::MidiMessage::createSysExMessage (sysex, (int) sizeof (sysex)), 200);
        h.add (juce::MidiMessage::aftertouchChange (2, 60, 50), 300);
        h.add (juce::MidiMessage::programChange (3, 17), 400);
        const auto out = h.run();

        ASSERT_EQ (out.size(), 5u);
        EXPECT_EQ (out[0].sample, 3);
        EXPECT_TRUE (out[0].message.isSustainPedalOn());
        EXPECT_EQ (out[0].message.getChannel(), 5);
        EXPECT_EQ (out[1].sample, 100);
        EXPECT_EQ (out[1].message.getPitchWheelValue(), 12000);
        EXPECT_EQ (out[1].message.getChannel(), 9);
        EXPECT_EQ (out[2].sample, 200);
        ASSERT_TRUE (out[2].message.isSysEx());
        EXPECT_EQ (out[2].message.getSysExDataSize(), (int) sizeof (sysex));
        EXPECT_TRUE (out[3].message.isAftertouch());
        EXPECT_TRUE (out[4].message.isProgramChange());

        // The sustain pedal holds nothing: releasing the key still releases the chord (the arp's
        // note at the end of its gate).
        h.release (60);
        h.runFor (6000);
        EXPECT_TRUE (h.proc().getHeldNoteTracker().heldNotes().empty());
        EXPECT_EQ (h.ledger.sounding(), 0);
    }
}

//==============================================================================
// The loop is rendered on the audio thread the moment the keys change: the arp plays from the
// key's own sample without the message thread ever running. A key 100 samples after the step
// still catches that step's note, at the key's sample.
TEST (Processor, ArpModePlaysFromTheKeysOwnSampleWithoutTheMessageThread)
{
    ProcessorHarness h;
    h.press (60, 100, 1, 100);
    const auto first = h.run();
    ASSERT_FALSE (first.empty());
    EXPECT_TRUE (first.front().message.isNoteOn());
    EXPECT_EQ (first.front().sample, 100);
    EXPECT_EQ (first.front().message.getNoteNumber(), 60);

    const auto shown = h.proc().getDisplayChord();
    ASSERT_EQ (shown.count, 3);
    EXPECT_EQ (shown.notes[0], 60);
    EXPECT_EQ (shown.notes[1], 63);
    EXPECT_EQ (shown.notes[2], 67);

    const auto after = h.runFor (48000);
    const auto ons = noteOns (after, 1);
    ASSERT_FALSE (ons.empty());
    for (int note : ons)
        EXPECT_TRUE (note == 60 || note == 63 || note == 67) << note;

    h.release (60);
    h.runFor (4800);
    EXPECT_EQ (h.ledger.sounding(), 0);
    ZINTOLO_EXPECT_NO_ALLOCATIONS (h.allocations);
}

TEST (Processor, SwitchingTheArpOnReleasesTheSustainedChord)
{
    ProcessorHarness h;
    h.set (ids::arpEnabled, 0.0f);
    h.press (60);
    h.run();
    EXPECT_EQ (h.proc().getSynthArpOffLevel(), 1.0f);

    h.set (ids::arpEnabled, 1.0f);
    const auto out = h.run();
    auto offs = noteOffs (out, 1);
    std::sort (offs.begin(), offs.end());
    EXPECT_EQ (offs, (Notes { 60, 63, 67 }));
    EXPECT_LE (h.ledger.sounding(), 1) << "only the arp's own note sounds";
    EXPECT_EQ (h.proc().getSynthArpOffLevel(), 0.0f);
}

TEST (Processor, LatchParameterKeepsTheChordAfterTheKeysAreUp)
{
    ProcessorHarness h;
    h.set (ids::arpEnabled, 0.0f);
    h.set (ids::latch, 1.0f);
    h.press (60);
    h.run();
    h.release (60);
    EXPECT_TRUE (h.run().empty());

    h.press (62);
    const auto next = h.run();
    EXPECT_EQ (noteOffs (next).size(), 3u);
    EXPECT_EQ (noteOns (next).size(), 3u);

    h.release (62);
    h.run();
    auto& flag = h.proc().getSceneStore().patternChanged;
    flag.store (false);
    h.set (ids::latch, 0.0f);
    EXPECT_EQ (noteOffs (h.run()).size(), 3u) << "unlatching drops notes whose keys are up";
    EXPECT_EQ (h.ledger.sounding(), 0);
    EXPECT_TRUE (flag.load()) << "the preview must follow the smaller held set";
}

TEST (Processor, AutoplayHoldsTheKeyTonicWhileTheHostPlays)
{
    ProcessorHarness h;
    h.set (ids::arpEnabled, 0.0f);
    h.set (ids::root, 3.0f);   // D
    h.set (ids::autoplay, 1.0f);

    h.playHead.playing = false;
    EXPECT_TRUE (h.run().empty());

    h.playHead.playing = true;
    const auto on = h.run();
    EXPECT_EQ (noteOns (on).front(), 62);
    EXPECT_TRUE (h.proc().getHeldNoteTracker().isHeld (62));

    h.playHead.playing = false;
    const auto off = h.run();
    EXPECT_EQ (noteOffs (off).size(), noteOns (on).size());
    EXPECT_TRUE (h.proc().getHeldNoteTracker().heldNotes().empty());
    EXPECT_EQ (h.ledger.sounding(), 0);
}

// In arp mode the autoplay key follows the key root of the arranger segment under the play
// position (here a marker switching to D from bar 2); chord mode keeps the key's own tonic.
TEST (Processor, AutoplayInArpModeTakesTheRootOfTheSegmentUnderThePlayPosition)
{
    for (const bool arpOn : { true, false })
    {
        SCOPED_TRACE (arpOn ? "arp on" : "arp off");
        ProcessorHarness h;
        h.set (ids::arpEnabled, arpOn ? 1.0f : 0.0f);
        h.set (ids::arpArrangerEnabled, 1.0f);
        h.set (ids::arpLength, 1.0f);   // two bars
        zintolo::MarkerAction rootD;
        rootD.kind = zintolo::ActionKind::param;
        rootD.paramKind = zintolo::ParamKind::root;
        rootD.paramValue = 3;
        auto& store = h.proc().getSceneStore();
        store.markers[1] = { true, 16, { zintolo::MarkerAction {}, rootD } };
        store.patternChanged = true;
        h.set (ids::autoplay, 1.0f);

        // Preparing renders on the calling thread, markers and autoplay key included, so the
        // test needs no message loop and no wait.
        h.prepare (48000.0, 512);
        h.runFor (6000 * 15);
        const auto& held = h.proc().getHeldNoteTracker();
        EXPECT_TRUE (held.isHeld (60));

        h.runFor (6000 * 2);
        EXPECT_EQ (held.isHeld (62), arpOn);
        EXPECT_EQ (held.isHeld (60), ! arpOn);
        EXPECT_EQ (held.heldNotes().size(), 1);

        h.runFor (6000 * 16);   // the loop comes round to bar 1 again
        EXPECT_TRUE (held.isHeld (60));
        ZINTOLO_EXPECT_NO_ALLOCATIONS (h.allocations);
    }
}

// prepareToPlay renders at once, with the autoplay key when autoplay is on, so a host that
// starts playing right away hears the arp without waiting for the message thread.
TEST (Processor, PrepareRendersTheAutoplayPatternSoTheArpPlaysAtOnce)
{
    ProcessorHarness h;
    h.set (ids::arpArrangerEnabled, 0.0f);
    h.set (ids::autoplay, 1.0f);
    h.prepare (48000.0, 512);

    const auto ons = noteOns (h.runFor (6000 * 4 + 1));   // 16ths 0 to 4
    EXPECT_EQ (ons, (Notes { 60, 63, 67, 60, 63 }));
}

// Auto voicing on the audio thread remembers the chord it voiced last: after C minor, G minor
// (G Bb D) moves each tone to the octave nearest the old chord, giving D4 G4 Bb3.
TEST_F (ChordMode, AutoVoicingLeadsFromThePreviousChord)
{
    h.set (ids::arpVoicing, 6.0f);
    h.press (60);
    EXPECT_EQ (sorted (noteOns (h.run())), (Notes { 60, 63, 67 }));

    h.release (60);
    h.press (67);
    const auto out = h.run();
    EXPECT_EQ (sorted (noteOffs (out)), (Notes { 60, 63 }));
    EXPECT_EQ (sorted (noteOns (out)), (Notes { 58, 62 }));
}

TEST (Processor, AutoplayStrikesItsNoteAgainWhenThePlayerReleasedIt)
{
    ProcessorHarness h;
    h.set (ids::arpEnabled, 0.0f);
    h.set (ids::autoplay, 1.0f);
    h.run();
    ASSERT_TRUE (h.proc().getHeldNoteTracker().isHeld (60));

    h.release (60);   // the player lets go of the same key
    h.run();
    EXPECT_FALSE (h.proc().getHeldNoteTracker().isHeld (60));
    const auto again = h.run();
    EXPECT_TRUE (h.proc().getHeldNoteTracker().isHeld (60)) << "autoplay presses it again in the next block";
    EXPECT_EQ (noteOns (again).size(), 3u);
}

//==============================================================================
TEST (Processor, UsesTheHostTempoPositionAndPlayState)
{
    ProcessorHarness h;
    h.playHead.bpm = 100.0;
    h.playHead.timeInSamples = 123456;
    h.playHead.playing = false;
    h.run();

    const auto t = h.proc().getTransport();
    EXPECT_DOUBLE_EQ (t.bpm, 100.0);
    EXPECT_DOUBLE_EQ (t.samplePosition, 123456.0);
    EXPECT_FALSE (t.playing);
    EXPECT_DOUBLE_EQ (t.sampleRate, 48000.0);
    EXPECT_DOUBLE_EQ (t.samplesPerBeat, 48000.0 * 60.0 / 100.0);
    EXPECT_DOUBLE_EQ (t.samplesPerBar, 4.0 * 48000.0 * 60.0 / 100.0);
}

TEST (Processor, WithoutAPlayHeadOrPositionRunsAtTheInternalTempo)
{
    for (const bool playHeadWithoutPosition : { false, true })
    {
        ProcessorHarness h (48000.0, 512, playHeadWithoutPosition);
        h.playHead.hasPosition = false;
        h.proc().setInternalBpm (90.0);

        h.run();
        h.run();
        const auto t = h.proc().getTransport();
        EXPECT_TRUE (t.playing);
        EXPECT_DOUBLE_EQ (t.bpm, 90.0);
        EXPECT_DOUBLE_EQ (t.samplePosition, 512.0) << "the internal position advances by every block";
        EXPECT_DOUBLE_EQ (t.samplesPerBeat, 48000.0 * 60.0 / 90.0);
    }
}

TEST (Processor, MissingTempoOrTimeFallsBackWhileTheHostPlayFlagCounts)
{
    ProcessorHarness h;
    h.proc().setInternalBpm (140.0);
    h.playHead.bpm.reset();
    h.playHead.timeInSamples.reset();
    h.playHead.playing = false;
    h.run();
    h.run();

    const auto t = h.proc().getTransport();
    EXPECT_DOUBLE_EQ (t.bpm, 140.0);
    EXPECT_DOUBLE_EQ (t.samplePosition, 512.0);
    EXPECT_FALSE (t.playing);
}

TEST (Processor, StandaloneRunsItsOwnTransportFromZeroOnEveryStart)
{
    const auto folder = juce::File::createTempFile ("zintolo-settings");
    folder.createDirectory();
    setenv ("ZINTOLO_USER_DATA_DIR", folder.getFullPathName().toRawUTF8(), 1);

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    ProcessorHarness h (48000.0, 512, false);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    ASSERT_TRUE (h.proc().isStandaloneInstance());
    EXPECT_GT (h.proc().getValueTreeState().getRawParameterValue (ids::synthEnabled)->load(), 0.5f);

    h.set (ids::arpEnabled, 0.0f);
    h.run();
    EXPECT_FALSE (h.proc().getTransport().playing);

    h.proc().setStandalonePlaying (true);
    const auto started = h.run();
    EXPECT_TRUE (h.proc().getTransport().playing);
    EXPECT_DOUBLE_EQ (h.proc().getTransport().samplePosition, 0.0);
    EXPECT_EQ (noteOns (started).size(), 3u) << "autoplay holds the key's tonic while playing";

    h.run();
    EXPECT_DOUBLE_EQ (h.proc().getTransport().samplePosition, 512.0);

    h.proc().setStandalonePlaying (false);
    h.run();
    EXPECT_EQ (h.ledger.sounding(), 0);

    h.proc().setStandalonePlaying (true);
    h.run();
    EXPECT_DOUBLE_EQ (h.proc().getTransport().samplePosition, 0.0);

    h.proc().setInternalBpm (133.0);
    EXPECT_DOUBLE_EQ (zintolo::GlobalSettings (folder).readInternalBpm(), 133.0);

    // The theme is remembered by the app, and does not re-render the pattern.
    auto& flag = h.proc().getSceneStore().patternChanged;
    flag.store (false);
    h.set (ids::theme, 0.0f);
    EXPECT_EQ (zintolo::GlobalSettings (folder).readThemeIndex(), 0);
    EXPECT_FALSE (flag.load());

    unsetenv ("ZINTOLO_USER_DATA_DIR");
    folder.deleteRecursively();
}

// The standalone app plays its own transport even when a play head is attached, and the
// Play button renders before the transport runs, so the arp sounds from the first block.
TEST (Processor, StandaloneIgnoresAnyPlayHeadAndItsArpSoundsFromTheFirstBlock)
{
    const auto folder = juce::File::createTempFile ("zintolo-settings");
    folder.createDirectory();
    setenv ("ZINTOLO_USER_DATA_DIR", folder.getFullPathName().toRawUTF8(), 1);

    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
        ProcessorHarness h (48000.0, 512, true);
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        h.set (ids::arpArrangerEnabled, 0.0f);
        h.proc().setInternalBpm (120.0);

        h.playHead.bpm = 90.0;
        h.playHead.playing = true;
        h.playHead.timeInSamples = 480000;
        h.run();
        EXPECT_FALSE (h.proc().getTransport().playing);
        EXPECT_DOUBLE_EQ (h.proc().getTransport().bpm, 120.0);

        h.proc().setStandalonePlaying (true);
        const auto ons = noteOns (h.runFor (6000 * 3 + 1));   // 16ths 0 to 3
        EXPECT_EQ (ons, (Notes { 60, 63, 67, 60 })) << "C minor from the autoplay key, 16ths from position 0";

        h.proc().setStandalonePlaying (false);
        h.run();
        EXPECT_EQ (h.ledger.sounding(), 0);
        ZINTOLO_EXPECT_NO_ALLOCATIONS (h.allocations);
    }

    unsetenv ("ZINTOLO_USER_DATA_DIR");
    folder.deleteRecursively();
}

//==============================================================================
TEST (Processor, ListenerTurnsSceneAutomationIntoAHostSceneRequest)
{
    ProcessorHarness h;
    auto& store = h.proc().getSceneStore();

    h.set (ids::arpSceneIndex, 5.0f);
    EXPECT_EQ (store.hostSceneRequest.load(), 4);

    h.set (ids::arpArrangerEnabled, 0.0f);
    EXPECT_EQ (store.hostSceneRequest.load(), 4) << "switching the arranger off keeps the request";

    h.set (ids::arpArrangerEnabled, 1.0f);
    EXPECT_EQ (store.hostSceneRequest.load(), -1);
}

TEST (Processor, TransportStartCancelsTheHostSceneRequest)
{
    ProcessorHarness h;
    auto& store = h.proc().getSceneStore();
    h.playHead.playing = false;
    h.run();

    h.set (ids::arpSceneIndex, 3.0f);
    h.run();
    EXPECT_EQ (store.hostSceneRequest.load(), 2) << "a stopped transport keeps it";

    h.playHead.playing = true;
    h.run();
    EXPECT_EQ (store.hostSceneRequest.load(), -1);

    h.set (ids::arpSceneIndex, 7.0f);
    h.run();
    EXPECT_EQ (store.hostSceneRequest.load(), 6) << "only the start edge cancels";
}

TEST (Processor, ListenedParametersMarkThePatternChanged)
{
    ProcessorHarness h;
    auto& flag = h.proc().getSceneStore().patternChanged;

    for (auto* id : ids::listened)
    {
        auto* p = h.proc().getValueTreeState().getParameter (id);
        flag.store (false);
        p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.0f : 1.0f);
        EXPECT_TRUE (flag.load()) << id;
    }

    // Parameters outside the list (the synth's sound, the theme in a plug-in) do not re-render.
    for (auto* id : { ids::synthCutoff, ids::theme, ids::arpSpice, ids::latch })
    {
        auto* p = h.proc().getValueTreeState().getParameter (id);
        flag.store (false);
        p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.0f : 1.0f);
        EXPECT_FALSE (flag.load()) << id;
    }
}

TEST (Processor, HeldNoteChangesMarkThePatternChanged)
{
    ProcessorHarness h;
    auto& flag = h.proc().getSceneStore().patternChanged;
    h.run();
    flag.store (false);

    h.add (juce::MidiMessage::controllerEvent (1, 1, 5));
    h.run();
    EXPECT_FALSE (flag.load());

    h.press (60);
    h.run();
    EXPECT_TRUE (flag.load());
}

TEST (Processor, SynthControllerValuesFollowOutgoingControllersAndResetWithTheLaneTarget)
{
    ProcessorHarness h;
    h.set (ids::synthEnabled, 1.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ (h.proc().getSynthControllerValue (i), 0.5f);

    h.add (juce::MidiMessage::controllerEvent (1, 74, 127));
    h.add (juce::MidiMessage::controllerEvent (1, 71, 0));
    h.add (juce::MidiMessage::controllerEvent (1, 12, 0));
    h.run();
    EXPECT_FLOAT_EQ (h.proc().getSynthControllerValue (0), 1.0f);
    EXPECT_FLOAT_EQ (h.proc().getSynthControllerValue (1), 0.5f);
    EXPECT_FLOAT_EQ (h.proc().getSynthControllerValue (3), 0.0f);

    h.set (ids::arpCcLaneNumber, 74.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ (h.proc().getSynthControllerValue (i), 0.5f);
}

TEST (Processor, TriggerParametersFireOncePerRisingEdge)
{
    struct Case { const char* id; std::atomic<bool> ZintoloAudioProcessor::* flag; };
    const Case cases[] {
        { ids::arpRandomize, &ZintoloAudioProcessor::randomizeRequested },
        { ids::arpMutate, &ZintoloAudioProcessor::mutateRequested },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        ProcessorHarness h;
        auto& flag = h.proc().*(c.flag);
        int fired = 0;
        const auto blocks = [&] (int n)
        {
            for (int i = 0; i < n; ++i)
            {
                h.run();
                fired += flag.exchange (false) ? 1 : 0;
            }
        };

        blocks (3);
        EXPECT_EQ (fired, 0);

        h.set (c.id, 1.0f);
        blocks (50);
        EXPECT_EQ (fired, 1) << "held high for many blocks fires once";

        h.setRaw (c.id, 0.5f);
        blocks (2);
        h.setRaw (c.id, 0.6f);
        blocks (2);
        EXPECT_EQ (fired, 2) << "0.5 counts as low; rising above it fires again";
    }
}

//==============================================================================
// Hosts refuse program lists with unnamed entries; the factory presets are the programs.
TEST (Processor, FrameAnswersHostsWithNamedProgramsAndAStereoOutput)
{
    ZintoloAudioProcessor p;
    EXPECT_EQ (p.getName(), "Zintolo");
    EXPECT_EQ (p.getNumPrograms(), p.getPresetLibrary().getNumFactoryPresets());
    for (int i = 0; i < p.getNumPrograms(); ++i)
        EXPECT_FALSE (p.getProgramName (i).isEmpty()) << i;
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getTotalNumInputChannels(), 0);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);

    juce::AudioProcessor::BusesLayout stereoOut;
    stereoOut.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p.checkBusesLayoutSupported (stereoOut));

    // The layout rule itself, as a wrapper with an input bus would ask it.
    auto disabledOut = stereoOut;
    disabledOut.outputBuses.getReference (0) = juce::AudioChannelSet::disabled();
    EXPECT_FALSE (p.isBusesLayoutSupported (disabledOut));

    auto mismatchedIn = stereoOut;
    mismatchedIn.inputBuses.add (juce::AudioChannelSet::mono());
    EXPECT_FALSE (p.isBusesLayoutSupported (mismatchedIn));

    auto matchingIn = stereoOut;
    matchingIn.inputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p.isBusesLayoutSupported (matchingIn));
}

TEST (Processor, ClearsTheAudioOutput)
{
    ZintoloAudioProcessor p;
    p.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> audio (2, 64);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (audio.getWritePointer (ch), 0.7f, 64);
    juce::MidiBuffer midi;
    p.processBlock (audio, midi);
    EXPECT_EQ (audio.getMagnitude (0, 64), 0.0f);
}
