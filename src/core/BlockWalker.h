#pragma once

#include "core/BlockOutput.h"
#include "core/HeldNoteTracker.h"
#include "core/ChordModePlayer.h"
#include "core/ParameterReader.h"
#include "core/PatternScheduler.h"
#include "core/SeqLockedNotes.h"
#include "core/TransportState.h"
#include "engine/ArpPlayer.h"
#include "engine/ChordNotes.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <atomic>
#include <cstdint>

namespace zintolo
{
    // The sample-exact walk through one audio block. It walks the incoming MIDI in time order,
    // turning note events into held notes at their own samples, and between them plays the
    // arpeggio or sustains the chord; autoplay's key and the note-offs left from earlier blocks
    // join the input at sample 0. It owns what sounds (the held notes, the arp and chord-mode
    // players, the free-rate clock, the autoplay key), the releases that wait for the next
    // block (channel changes, a re-prepare, switching the output Off) and the notes let
    // through during a bypass.
    //
    // Everything runs on the audio thread, except prepare, which the host calls while no block
    // runs. Other threads only read: the held notes' snapshot and revision, the current step
    // and the display chord. A pattern change only raises a flag, the message thread's cue to
    // render the editor's copy again: posting to its queue takes a lock and can allocate.
    class BlockWalker
    {
    public:
        // What one block plays with, fixed at its start.
        struct Block
        {
            BlockSettings settings;
            int channel = 1;            // the output channel, 1..16
            int numSamples = 0;
            TransportState transport;
            bool positionJumped = false;
            bool autoplayActive = false;   // autoplay holds a key this block
        };

        BlockWalker (PatternScheduler& scheduler, std::atomic<bool>& patternChanged, BlockOutput& output);

        // Forgets everything held and sounding; note-offs for what sounded go out with the next
        // block, so nothing downstream hangs.
        void prepare() noexcept;

        // The channel a block sends on: the chosen one, or with the output Off the last one.
        int outputChannelFor (int channelIndex) const noexcept;

        // Settles what comes before the scheduler's block: releases on a channel change, the
        // releases of a switch to Off, and the latch.
        void beginBlock (const BlockSettings& settings, int channel) noexcept;

        // Walks the block's input and plays the spans between its events.
        void playBlock (const Block& block, const juce::MidiBuffer& midi) noexcept;

        // With the channel set to Off only the releases of the switch leave; switching back
        // strikes the sustained chord again.
        void applyChannelOff (int channelIndex, int channel) noexcept;

        // Drops the held notes and ends every note this plug-in started, with the two
        // "everything off" controllers.
        void panic (int channel) noexcept;

        // While bypassed the input goes through untouched; entering the bypass ends every note
        // this plug-in started. Returns whether this block entered it.
        bool passBypassed (const juce::MidiBuffer& midi) noexcept;

        // Back from a bypass: start from nothing held, as after a stop.
        void leaveBypass() noexcept;

        const HeldNoteTracker& heldNoteTracker() const noexcept { return heldNotes; }
        int currentStep() const noexcept             { return step.load (std::memory_order_relaxed); }
        NoteSnapshot displayChord() const noexcept   { return shownChord.read(); }

    private:
        struct BlockPlay
        {
            BlockSettings settings;
            int channel = 1;
            int numSamples = 0;
            double samplesPer16th = 0.0;
            ChordNotes baseChord;  // the chord of the held notes in force
            ChordNotes chord;      // the same, transposed
        };

        struct AutoplayKeys { int release = -1, press = -1; };

        void releaseOnChannelChange (int channel) noexcept;
        void collectMuteReleases (int channel) noexcept;
        void startBlockPlayback (BlockPlay& play) noexcept;
        bool applyInputAt (int sample, juce::MidiBufferIterator& it, juce::MidiBufferIterator end, int numSamples) noexcept;
        AutoplayKeys decideAutoplay (const BlockSettings& s, bool active) noexcept;
        bool applyAutoplay (const AutoplayKeys& keys) noexcept;
        void heldNotesChangedAt (int sample, BlockPlay& play) noexcept;
        void playSpan (int from, int to, BlockPlay& play) noexcept;
        void playArpSpan (int from, int to, BlockPlay& play) noexcept;
        void playChordAt (int sample, BlockPlay& play) noexcept;
        void playChordSpan (int from, int to, BlockPlay& play) noexcept;
        void finishBlockPlayback (BlockPlay& play) noexcept;

        void releaseEverything (juce::MidiBuffer& out, int channel, int sample) noexcept;
        void setDisplayChord (const ChordNotes& notes) noexcept;
        void markPatternChanged() noexcept { patternChanged.store (true); }
        ChordNotes chordOfHeldNotes (BlockPlay& play) noexcept;
        const RenderedPattern* currentPattern() noexcept;
        juce::MidiBuffer& output() noexcept { return out.events(); }

        // The 16th step of the loop at a sample of this block, or -1 without a loop.
        int loopStepAtSample (const RenderedPattern& pattern, int sample, const BlockPlay& play) const noexcept;

        // Root (0..11) of the segment under the play position at the block start, or -1 when
        // there is none or it keeps the key.
        int segmentRootAtBlockStart() noexcept;

        PatternScheduler& scheduler;
        std::atomic<bool>& patternChanged;
        BlockOutput& out;

        TransportState transport;        // this block's
        bool positionJumped = false;     // this block's position is not where the last one ended

        HeldNoteTracker heldNotes;
        ArpPlayer arpPlayer;             // sounding arp notes, pending offs, Auto voicing memory
        ChordModePlayer chordPlayer;     // the chord sounding in chord mode
        FreeRateState freeRate;          // the "Free" rate clock, reset on the arp's start edge
        int autoplayNote = -1;
        int lastOutputChannel = 0;
        bool outputMuted = false;
        bool arpWasPlaying = false;
        bool heldWasEmpty = true;
        bool heldStartPending = false;
        double heldStartStep = 0.0;

        std::atomic<int> step { -1 };    // the 16th step under the play position, -1 when nothing plays
        SeqLockedNotes shownChord;       // the chord on the editor's "Playing:" line

        // Note-offs that must go out after a block's input has been parsed: releases on a
        // channel change, and notes still sounding when the host re-prepared us.
        juce::MidiBuffer deferredOffs;
        juce::MidiBuffer muteReleases;   // note-offs of the block that switches the output Off

        // Notes passed straight through while the host bypassed us; their note-offs are let
        // through too after the bypass ends, so the instrument behind us never hangs.
        std::array<std::uint16_t, 128> bypassedNotes {};   // one bit per channel
        bool bypassed = false;

        JUCE_DECLARE_NON_COPYABLE (BlockWalker)
    };
}
