#include "core/BlockWalker.h"
#include "engine/RenderSnapshot.h"
#include "engine/StepTiming.h"
#include "engine/ChordBuilder.h"

#include <algorithm>
#include <cmath>

namespace zintolo
{
    namespace
    {
        constexpr int allSoundOffController = 120;
        constexpr int allNotesOffController = 123;
        constexpr int autoplayChannel = 1;
        constexpr juce::uint8 autoplayVelocity = 100;
        constexpr int middleC = 60;

        ChordNotes transposed (const ChordNotes& chord, int semitones) noexcept
        {
            if (semitones == 0)
                return chord;

            ChordNotes out;
            for (int note : chord)
                if (note + semitones >= 0 && note + semitones <= 127)
                    out.push (note + semitones);
            return out;
        }

        // A segment's notes moved by a transpose, those leaving 0..127 dropped.
        ChordNotes segmentChord (const PatternSegment& segment, int transpose) noexcept
        {
            ChordNotes notes;
            for (int i = 0; i < segment.noteCount; ++i)
            {
                const auto n = segment.notes[(size_t) i] + transpose;
                if (n >= 0 && n <= 127)
                    notes.push (n);
            }
            return notes;
        }

        void addEverythingOff (juce::MidiBuffer& out, int channel)
        {
            out.addEvent (juce::MidiMessage::controllerEvent (channel, allNotesOffController, 0), 0);
            out.addEvent (juce::MidiMessage::controllerEvent (channel, allSoundOffController, 0), 0);
        }
    }

    BlockWalker::BlockWalker (PatternScheduler& s, std::atomic<bool>& changed, BlockOutput& output)
        : scheduler (s), patternChanged (changed), out (output)
    {
        deferredOffs.ensureSize (BlockOutput::releaseBytes);
        muteReleases.ensureSize (BlockOutput::releaseBytes);
    }

    // A host may re-prepare while notes sound (a sample-rate change).
    void BlockWalker::prepare() noexcept
    {
        heldNotes.clearHeldNotes();

        deferredOffs.ensureSize (BlockOutput::releaseBytes);
        const bool notesWereSent = lastOutputChannel >= 1 && ! outputMuted;
        arpPlayer.allNotesOff (notesWereSent ? &deferredOffs : nullptr, lastOutputChannel);
        chordPlayer.releaseAll (notesWereSent ? &deferredOffs : nullptr, lastOutputChannel, 0);

        freeRate = {};
        arpWasPlaying = false;
        heldWasEmpty = true;
        heldStartPending = false;
        step.store (-1);
        lastOutputChannel = 0;
        outputMuted = false;
        autoplayNote = -1;
        bypassedNotes = {};
        bypassed = false;
    }

    int BlockWalker::outputChannelFor (int channelIndex) const noexcept
    {
        if (channelIndex != 0)
            return juce::jlimit (1, 16, channelIndex);

        return lastOutputChannel < 1 ? 1 : lastOutputChannel;
    }

    void BlockWalker::beginBlock (const BlockSettings& settings, int channel) noexcept
    {
        releaseOnChannelChange (channel);

        if (settings.midiChannelIndex == 0 && ! outputMuted)
            collectMuteReleases (channel);

        if (heldNotes.setLatch (settings.latch))
        {
            markPatternChanged();
            scheduler.heldNotesChanged();
        }
    }

    void BlockWalker::playBlock (const Block& block, const juce::MidiBuffer& midi) noexcept
    {
        transport = block.transport;
        positionJumped = block.positionJumped;

        BlockPlay play;
        play.settings = block.settings;
        play.channel = block.channel;
        play.numSamples = block.numSamples;
        play.samplesPer16th = samplesPerSixteenth (transport);

        startBlockPlayback (play);

        // Notes change the held set at their own sample; the arp or chord plays the stretches
        // between them. Autoplay and the note-offs left from the last block join the input at
        // sample 0, as if they had come first.
        const int numSamples = block.numSamples;
        auto it = midi.begin();
        const auto end = midi.end();
        play.chord = chordOfHeldNotes (play);
        const auto autoplayKeys = decideAutoplay (play.settings, block.autoplayActive);
        bool changed = applyInputAt (0, it, end, numSamples);
        changed = applyAutoplay (autoplayKeys) || changed;

        if (! deferredOffs.isEmpty())
        {
            output().addEvents (deferredOffs, 0, -1, 0);
            deferredOffs.clear();
        }

        if (changed)
            heldNotesChangedAt (0, play);

        int position = 0;
        for (;;)
        {
            const int next = it == end ? numSamples : juce::jlimit (position, numSamples - 1, (*it).samplePosition);
            playSpan (position, next, play);
            position = next;

            if (it == end)
                break;

            if (applyInputAt (position, it, end, numSamples))
                heldNotesChangedAt (position, play);
        }

        finishBlockPlayback (play);
    }

    // A note-off for every note this plug-in has sounding, at the given sample.
    void BlockWalker::releaseEverything (juce::MidiBuffer& buffer, int channel, int sample) noexcept
    {
        arpPlayer.allNotesOff (&buffer, channel, sample);
        chordPlayer.releaseAll (&buffer, channel, sample);
    }

    // The block's input is dropped; only releases and the two "everything off" controllers leave.
    void BlockWalker::panic (int channel) noexcept
    {
        const int ch = lastOutputChannel >= 1 ? lastOutputChannel : channel;

        output().addEvents (deferredOffs, 0, -1, 0);
        deferredOffs.clear();

        releaseEverything (output(), ch, 0);
        addEverythingOff (output(), ch);

        heldNotes.clearHeldNotes();
        scheduler.heldNotesChanged();
        autoplayNote = -1;
    }

    bool BlockWalker::passBypassed (const juce::MidiBuffer& midi) noexcept
    {
        const bool entering = ! bypassed;

        if (entering)
        {
            bypassed = true;
            const int ch = lastOutputChannel >= 1 ? lastOutputChannel : 1;

            if (! outputMuted)
            {
                output().addEvents (deferredOffs, 0, -1, 0);
                releaseEverything (output(), ch, 0);
            }

            deferredOffs.clear();
            arpPlayer.allNotesOff (nullptr, ch);
            chordPlayer.releaseAll (nullptr, ch, 0);
            heldNotes.clearHeldNotes();
            autoplayNote = -1;
            step.store (-1);
            arpWasPlaying = false;
            heldStartPending = false;
        }

        for (const auto event : midi)
        {
            const auto* d = event.data;
            if (event.numBytes >= 3 && (d[0] & 0xe0) == 0x80)
            {
                auto& bits = bypassedNotes[(size_t) (d[1] & 0x7f)];
                const auto bit = (std::uint16_t) (1u << (d[0] & 0x0f));
                bits = (std::uint16_t) ((d[0] & 0xf0) == 0x90 && d[2] > 0 ? bits | bit : bits & ~bit);
            }

            output().addEvent (d, event.numBytes, event.samplePosition);
        }

        return entering;
    }

    void BlockWalker::leaveBypass() noexcept
    {
        if (! bypassed)
            return;

        bypassed = false;
        heldNotes.clearHeldNotes();
        scheduler.heldNotesChanged();
        markPatternChanged();
    }

    void BlockWalker::releaseOnChannelChange (int channel) noexcept
    {
        if (lastOutputChannel >= 1 && lastOutputChannel != channel)
        {
            // While muted nothing was sent, so there is nothing to release either.
            arpPlayer.allNotesOff (outputMuted ? nullptr : &deferredOffs, lastOutputChannel);

            chordPlayer.releaseAll (outputMuted ? nullptr : &deferredOffs, lastOutputChannel, 0);
        }

        lastOutputChannel = channel;
    }

    // The block that switches the output Off ends every note that sounds with a real note-off
    // before the all-notes-off pair, so receivers that ignore controllers 120 and 123 hang
    // nothing. The chord-mode chord is remembered, to strike it again when the output comes back.
    void BlockWalker::collectMuteReleases (int channel) noexcept
    {
        const int ch = lastOutputChannel >= 1 ? lastOutputChannel : channel;

        muteReleases.clear();
        muteReleases.addEvents (deferredOffs, 0, -1, 0);
        deferredOffs.clear();
        arpPlayer.allNotesOff (&muteReleases, ch);

        for (int note : chordPlayer.sounding())
            muteReleases.addEvent (juce::MidiMessage::noteOff (ch, note), 0);
    }

    void BlockWalker::applyChannelOff (int channelIndex, int channel) noexcept
    {
        if (channelIndex == 0)
        {
            output().clear();

            if (! outputMuted)
            {
                const int ch = lastOutputChannel >= 1 ? lastOutputChannel : channel;
                output().addEvents (muteReleases, 0, -1, 0);
                muteReleases.clear();
                addEverythingOff (output(), ch);
            }

            // Nothing the arp started while muted was sent, so it must never get a note-off later.
            arpPlayer.allNotesOff (nullptr, channel);
            outputMuted = true;
        }
        else if (outputMuted)
        {
            chordPlayer.strikeAgain (channel, output());
            outputMuted = false;
        }
    }

    // What a block settles before it plays: the mode switch, the transport's start and stop, and
    // a jump of the play position.
    void BlockWalker::startBlockPlayback (BlockPlay& play) noexcept
    {
        if (! play.settings.arpEnabled)
        {
            if (arpPlayer.hasSoundingNotes())
                arpPlayer.allNotesOff (&output(), play.channel);
            return;
        }

        if (chordPlayer.isSounding())
            chordPlayer.moveTo ({}, ChordModePlayer::restrikeVelocity, play.channel, 0, output());

        if (! transport.playing)
        {
            arpPlayer.allNotesOff (&output(), play.channel);
            step.store (-1);
            heldStartPending = false;
        }
        else if (! arpWasPlaying)
        {
            freeRate = {};
        }
        else if (positionJumped)
        {
            // Notes cut by a cycle wrap or a locate end at the jump; the loop goes on from the new
            // position. Waiting for their due times would hang them: a jump back never gets there.
            arpPlayer.allNotesOff (&output(), play.channel);
        }

        arpWasPlaying = transport.playing;
    }

    // Applies the input events at one sample (all of them, as one change) and advances the
    // iterator past them. Non-note events pass through at their own positions.
    bool BlockWalker::applyInputAt (int sample, juce::MidiBufferIterator& it, juce::MidiBufferIterator end,
                                    int numSamples) noexcept
    {
        bool changed = false;

        for (; it != end; ++it)
        {
            // Events outside the block count at its first or last sample.
            const auto event = *it;
            if (juce::jlimit (0, numSamples - 1, event.samplePosition) > sample)
                break;

            if (heldNotes.applyNoteEvent (event.data, event.numBytes, changed))
            {
                // A note-off for a key that went straight through during a bypass goes on too.
                const auto* d = event.data;
                auto& bits = bypassedNotes[(size_t) (d[1] & 0x7f)];
                const auto bit = (std::uint16_t) (1u << (d[0] & 0x0f));
                if ((bits & bit) != 0 && ((d[0] & 0xf0) == 0x80 || d[2] == 0))
                {
                    bits = (std::uint16_t) (bits & ~bit);
                    output().addEvent (d, event.numBytes, juce::jmax (0, event.samplePosition));
                }
                continue;
            }

            out.passThrough (event.data, event.numBytes, event.samplePosition);
        }

        if (changed)
            heldNotes.publishChange();

        return changed;
    }

    // Autoplay plays a key on the player's behalf: the key's tonic near middle C, or the root of
    // the arranger segment under the play position. It decides before the block's input is read
    // and its key events join that input at sample 0, after the host's own.
    BlockWalker::AutoplayKeys BlockWalker::decideAutoplay (const BlockSettings& s, bool active) noexcept
    {
        int wanted = -1;

        if (active)
        {
            wanted = autoplayNoteFor (s.rootIndex);

            if (s.arpEnabled && transport.playing)
                if (const int segmentRoot = segmentRootAtBlockStart(); segmentRoot >= 0)
                    wanted = middleC + segmentRoot;
        }

        AutoplayKeys keys;

        if (wanted != autoplayNote)
        {
            keys.release = autoplayNote;
            keys.press = wanted;
            autoplayNote = wanted;
        }
        else if (wanted != -1 && ! heldNotes.isHeld (wanted))
        {
            keys.press = wanted;
        }

        return keys;
    }

    bool BlockWalker::applyAutoplay (const AutoplayKeys& keys) noexcept
    {
        bool changed = false;
        auto apply = [this, &changed] (const juce::MidiMessage& m)
        {
            heldNotes.applyNoteEvent (m.getRawData(), m.getRawDataSize(), changed);
        };

        if (keys.release != -1)
            apply (juce::MidiMessage::noteOff (autoplayChannel, keys.release));

        if (keys.press != -1)
            apply (juce::MidiMessage::noteOn (autoplayChannel, keys.press, autoplayVelocity));

        if (changed)
            heldNotes.publishChange();

        return changed;
    }

    // The held notes changed at this sample: the loop is rendered again before it plays on, the
    // first key of an empty held set remembers where it came (for the catch-up of a late key),
    // and chord mode moves to the new chord right here.
    void BlockWalker::heldNotesChangedAt (int sample, BlockPlay& play) noexcept
    {
        markPatternChanged();
        scheduler.heldNotesChanged();

        if (heldNotes.isEmpty())
        {
            heldStartPending = false;
        }
        else if (heldWasEmpty)
        {
            const double perSixteenth = play.samplesPer16th;
            heldStartStep = transport.samplesPerBar > 0.0 && perSixteenth > 0.0
                                ? (transport.samplePosition + sample) / perSixteenth : 0.0;
            heldStartPending = true;
        }

        heldWasEmpty = heldNotes.isEmpty();
        play.chord = chordOfHeldNotes (play);

        if (! play.settings.arpEnabled)
            playChordAt (sample, play);
    }

    ChordNotes BlockWalker::chordOfHeldNotes (BlockPlay& play) noexcept
    {
        const auto& s = play.settings;
        play.baseChord = buildChord (heldNotes.heldNotes(), s.chord, s.keyRoot, s.scale, arpPlayer.previousChord);
        return transposed (play.baseChord, s.transpose);
    }

    const RenderedPattern* BlockWalker::currentPattern() noexcept
    {
        return scheduler.pattern (heldNotes.heldSnapshot());
    }

    void BlockWalker::playSpan (int from, int to, BlockPlay& play) noexcept
    {
        if (to <= from)
            return;

        if (play.settings.arpEnabled)
            playArpSpan (from, to, play);
        else
            playChordSpan (from, to, play);
    }

    void BlockWalker::playArpSpan (int from, int to, BlockPlay& play) noexcept
    {
        if (! transport.playing)
            return;

        const auto* pattern = currentPattern();
        const auto perSixteenth = play.samplesPer16th;
        if (pattern == nullptr || ! (perSixteenth > 0.0))
            return;

        const auto& s = play.settings;

        if (s.rate == choices::freeRateIndex)
        {
            FreeBlock block;
            block.hz = s.freeHz;
            block.gateFraction = freeGateFraction (s.gate, s.freeHz, transport.bpm);
            block.numSamples = to - from;
            block.sampleRate = transport.sampleRate;
            block.channel = play.channel;
            block.sampleOffset = from;
            arpPlayer.playFree (*pattern, freeRate, block, output());
            return;
        }

        SyncedBlock block;
        block.position = transport.samplePosition + from;
        block.numSamples = to - from;
        block.samplesPer16th = perSixteenth;
        block.lookBackStart = block.position / perSixteenth;
        block.swing = s.swing;
        block.channel = play.channel;
        block.notesHeld = ! heldNotes.isEmpty();
        block.sampleOffset = from;

        // A key that came a little late still plays the note it just missed: look back to 20 ms
        // (at most 0.45 of a 16th) before the first key of an empty held set.
        if (heldStartPending && ! pattern->notes.empty())
        {
            constexpr double catchUpSeconds = 0.02, maxCatchUpSixteenths = 0.45;
            heldStartPending = false;
            block.lookBackStart = heldStartStep - std::min (transport.sampleRate * catchUpSeconds / perSixteenth,
                                                            maxCatchUpSixteenths);
        }

        arpPlayer.playSynced (*pattern, block, output());
    }

    // Chord mode at one sample: the chord of the held notes, or with the arranger playing, the
    // chord of the segment under the play position. Only what differs from what sounds is sent.
    void BlockWalker::playChordAt (int sample, BlockPlay& play) noexcept
    {
        const auto& s = play.settings;
        const int velocity = s.velocityMode == 0 ? heldNotes.averageVelocity() : ChordModePlayer::restrikeVelocity;

        // The segments were rendered for the held notes in force. With every key up there are
        // none, so the chord is released at once rather than sustained.
        if (s.arrangerEnabled && transport.playing && ! heldNotes.isEmpty())
        {
            const auto* pattern = currentPattern();

            if (pattern != nullptr && ! pattern->segments.empty())
            {
                const auto stepAt = loopStepAtSample (*pattern, sample, play);
                if (stepAt >= 0)
                {
                    ChordNotes wanted;
                    if (const auto* segment = segmentAt (*pattern, stepAt))
                        wanted = segmentChord (*segment, s.transpose);

                    // A new segment strikes its whole chord again, shared notes included.
                    if (wanted != chordPlayer.sounding())
                        chordPlayer.restrike (wanted, velocity, play.channel, sample, output());
                    return;
                }
            }
        }

        if (play.chord != chordPlayer.sounding())
            chordPlayer.moveTo (play.chord, velocity, play.channel, sample, output());
    }

    // Between key changes chord mode only moves when an arranger segment starts: the chord is
    // looked at on every 16th that begins inside the span.
    void BlockWalker::playChordSpan (int from, int to, BlockPlay& play) noexcept
    {
        const auto& s = play.settings;
        if (from == 0)
            playChordAt (0, play);

        if (! (s.arrangerEnabled && transport.playing && ! heldNotes.isEmpty() && play.samplesPer16th > 0.0))
            return;

        const auto* pattern = currentPattern();
        if (pattern == nullptr || pattern->segments.empty())
            return;

        const auto sp16 = play.samplesPer16th;
        const auto start = transport.samplePosition;
        for (auto k = std::floor ((start + from) / sp16) + 1.0;; k += 1.0)
        {
            const auto at = (int) std::ceil (k * sp16 - start);
            if (at >= to)
                break;
            if (at > from)
                playChordAt (at, play);
        }
    }

    int BlockWalker::loopStepAtSample (const RenderedPattern& pattern, int sample, const BlockPlay& play) const noexcept
    {
        return loopStepAt (transport.samplePosition + sample, play.samplesPer16th, pattern.length);
    }

    // The display: the step under the play position at the block start, and the chord shown on
    // the "Playing:" line (the segment's, while an arranger segment holds that step).
    void BlockWalker::finishBlockPlayback (BlockPlay& play) noexcept
    {
        const auto& s = play.settings;
        const bool arpPlays = s.arpEnabled && transport.playing;
        const bool chordSegments = ! s.arpEnabled && s.arrangerEnabled && transport.playing && ! heldNotes.isEmpty();
        const auto* pattern = arpPlays || chordSegments ? currentPattern() : nullptr;

        int shownStep = -1;

        if (pattern != nullptr && play.samplesPer16th > 0.0 && (arpPlays || ! pattern->segments.empty()))
        {
            if (arpPlays && s.rate == choices::freeRateIndex)
            {
                // The free clock has no host position, so the display follows the clock as this
                // block left it, spread over 16 free steps.
                const auto sixteenthsPerStep = stepLength16ths (choices::freeRateIndex, s.freeHz, transport.bpm);
                shownStep = (int) std::floor (sixteenthsPerStep * std::fmod (freeRate.phase, 16.0));
            }
            else
            {
                shownStep = loopStepAtSample (*pattern, 0, play);
            }
        }

        step.store (shownStep);

        if (pattern != nullptr && shownStep >= 0)
            if (const auto* segment = segmentAt (*pattern, shownStep))
            {
                setDisplayChord (segmentChord (*segment, 0));
                return;
            }

        setDisplayChord (play.baseChord);
    }

    int BlockWalker::segmentRootAtBlockStart() noexcept
    {
        const auto* pattern = currentPattern();
        const auto perSixteenth = samplesPerSixteenth (transport);
        if (pattern == nullptr || pattern->segments.empty() || ! (perSixteenth > 0.0))
            return -1;

        const auto* segment = segmentAt (*pattern, loopStepAt (transport.samplePosition, perSixteenth, pattern->length));
        return segment != nullptr ? segment->root : -1;
    }

    void BlockWalker::setDisplayChord (const ChordNotes& notes) noexcept
    {
        NoteSnapshot s;
        s.count = juce::jlimit (0, NoteSnapshot::capacity, notes.size());

        for (int i = 0; i < s.count; ++i)
            s.notes[(size_t) i] = notes[i];

        shownChord.publish (s);
    }
}
