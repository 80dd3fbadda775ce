#include "engine/ArpPlayer.h"

#include "engine/StepTiming.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace zintolo
{
    namespace
    {
        constexpr std::uint8_t noteOnStatus = 0x90, noteOffStatus = 0x80, controllerStatus = 0xb0;

        int clampChannel (int channel) noexcept { return std::clamp (channel, 1, 16); }

        void addMessage (juce::MidiBuffer& out, std::uint8_t status, int channel, int data1, int data2, int offset) noexcept
        {
            const std::uint8_t bytes[3] = { (std::uint8_t) (status | (channel - 1)),
                                            (std::uint8_t) std::clamp (data1, 0, 127),
                                            (std::uint8_t) std::clamp (data2, 0, 127) };
            out.addEvent (bytes, 3, offset);
        }

        // Any position whose swung time can fall in [lo, hi] (16ths) lies in [lo - 0.5, hi],
        // because swing delays by at most half a 16th.
        constexpr double maxSwingDelay = 0.5;
        constexpr double searchSlack = 1.0e-9;
    }

    // One block on the host time line. An event at time T (samples, fractional) sounds at the
    // whole sample nearest to T, and belongs to the block that holds that sample. The block
    // start is an integer sample position and T - start is exact, so consecutive blocks tile
    // the time line: every event lands in exactly one block, whatever the block sizes.
    struct ArpPlayer::Window
    {
        const RenderedPattern* pattern = nullptr;
        double start = 0.0;
        int numSamples = 0;
        double sp16 = 0.0;
        double loop16 = 1.0;
        double loopSamples = 0.0;
        long long firstLoop = 0, lastLoop = 0;
        float swing = 0.0f;
        int channel = 1;
        bool notesHeld = false;
        double lookBack = 0.0;

        double timeOf (long long loop, double loopPosition) const noexcept
        {
            return (double) loop * loopSamples + swingWarp (*pattern, loopPosition, swing) * sp16;
        }

        // Sample of a time, relative to the block start.
        double sampleOf (double time) const noexcept { return std::floor (time - start + 0.5); }

        bool contains (double time) const noexcept
        {
            const auto s = sampleOf (time);
            return s >= 0.0 && s < (double) numSamples;
        }

        bool endsBefore (double time) const noexcept { return sampleOf (time) >= (double) numSamples; }

        int offsetOf (double time) const noexcept
        {
            return (int) std::clamp (sampleOf (time), 0.0, (double) (numSamples - 1));
        }

        // 16th range of loop `loop` that can hold events of this block.
        double searchFrom (long long loop) const noexcept
        {
            return (start - 1.0 - (double) loop * loopSamples) / sp16 - maxSwingDelay - searchSlack;
        }

        double searchTo (long long loop) const noexcept
        {
            return (start + numSamples + 1.0 - (double) loop * loopSamples) / sp16 + searchSlack;
        }

        // A loop position reduced below the loop length, counting the loops it skipped.
        void reduce (double& position, long long& loop) const noexcept
        {
            while (position >= loop16)
            {
                position -= loop16;
                ++loop;
            }
        }
    };

    int ArpPlayer::soundingCount (int note) const noexcept
    {
        return note >= 0 && note < 128 ? sounding[(size_t) note] : 0;
    }

    void ArpPlayer::noteOn (juce::MidiBuffer& out, int channel, int note, int velocity, int offset) noexcept
    {
        // A key struck while an earlier note of it still sounds (loops that wrap inside a note,
        // long gates on fast steps) ends that note first: a receiver would otherwise double the
        // voice or cut it at the earlier note's note-off.
        if (sounding[(size_t) note] > 0)
            endEarlier (out, channel, note, offset);

        addMessage (out, noteOnStatus, channel, note, std::clamp (velocity, 1, 127), eventOffset + offset);
        ++sounding[(size_t) note];
    }

    void ArpPlayer::endEarlier (juce::MidiBuffer& out, int channel, int note, int offset) noexcept
    {
        // A note ending inside this block before the new strike keeps its own end; one that
        // would end later is cut at the strike.
        int kept = 0;
        for (int i = 0; i < numSyncedOffs; ++i)
        {
            const auto& p = syncedOffs[(size_t) i];
            if (p.note != note)
                syncedOffs[(size_t) kept++] = p;
            else if (p.offsetInBlock >= 0 && p.offsetInBlock <= offset)
                noteOff (out, channel, note, p.offsetInBlock);
        }
        numSyncedOffs = kept;

        kept = 0;
        for (int i = 0; i < numFreeOffs; ++i)
            if (freeOffs[(size_t) i].note != note)
                freeOffs[(size_t) kept++] = freeOffs[(size_t) i];
        numFreeOffs = kept;

        while (sounding[(size_t) note] > 0)
            noteOff (out, channel, note, offset);
    }

    void ArpPlayer::noteOff (juce::MidiBuffer& out, int channel, int note, int offset) noexcept
    {
        addMessage (out, noteOffStatus, channel, note, 0, eventOffset + offset);
        if (sounding[(size_t) note] > 0)
            --sounding[(size_t) note];
    }

    void ArpPlayer::allNotesOff (juce::MidiBuffer* out, int channel, int sampleOffset) noexcept
    {
        const auto ch = clampChannel (channel);

        for (int note = 0; note < 128; ++note)
        {
            if (out != nullptr)
                for (int i = 0; i < sounding[(size_t) note]; ++i)
                    addMessage (*out, noteOffStatus, ch, note, 0, std::max (sampleOffset, 0));
            sounding[(size_t) note] = 0;
        }

        numSyncedOffs = 0;
        numFreeOffs = 0;
    }

    // A switch between a note rate and "Free" leaves the other player's notes without anyone
    // to release them; they end at the start of the block that switched.
    void ArpPlayer::releaseSyncedOffs (juce::MidiBuffer& out, int channel) noexcept
    {
        for (int i = 0; i < numSyncedOffs; ++i)
            noteOff (out, channel, syncedOffs[(size_t) i].note, 0);
        numSyncedOffs = 0;
    }

    void ArpPlayer::releaseFreeOffs (juce::MidiBuffer& out, int channel) noexcept
    {
        for (int i = 0; i < numFreeOffs; ++i)
            noteOff (out, channel, freeOffs[(size_t) i].note, 0);
        numFreeOffs = 0;
    }

    void ArpPlayer::flushBeyondLoop (juce::MidiBuffer& out, int channel, double loopLength) noexcept
    {
        int kept = 0;
        for (int i = 0; i < numSyncedOffs; ++i)
        {
            const auto& p = syncedOffs[(size_t) i];
            if (p.loopTime >= loopLength)
                noteOff (out, channel, p.note, 0);
            else
                syncedOffs[(size_t) kept++] = p;
        }
        numSyncedOffs = kept;
    }

    // Marks the notes that end in this block; fireOffsInBlock sends their note-offs once the
    // block's strikes are known.
    void ArpPlayer::markOffsInBlock (const Window& w) noexcept
    {
        for (int i = 0; i < numSyncedOffs; ++i)
        {
            auto& p = syncedOffs[(size_t) i];

            // The loop position comes round, or the time line reaches the due time, whichever
            // is first: the loop position alone would hold a note for a whole new loop after
            // the loop got longer, the due time alone would hang a note after a jump back.
            auto fire = ! w.endsBefore (p.dueSample);
            auto fireAt = p.dueSample;
            for (auto loop = w.firstLoop; loop <= w.lastLoop; ++loop)
            {
                const auto t = w.timeOf (loop, p.loopTime);
                if (w.contains (t))
                {
                    fireAt = fire ? std::min (fireAt, t) : t;
                    fire = true;
                    break;
                }
            }

            if (fire)
                p.offsetInBlock = w.offsetOf (fireAt);
        }
    }

    void ArpPlayer::startNote (const RenderedPattern&, const Window& w, const PatternNote& note,
                               long long loop, double onTime, int offset, juce::MidiBuffer& out) noexcept
    {
        auto offPosition = note.start + note.playLength;
        auto offLoop = loop;
        w.reduce (offPosition, offLoop);

        const auto offTime = std::max (w.timeOf (offLoop, offPosition), onTime);

        // A note that ends inside the block it starts in is released at the end of this block's
        // pass, not when its loop position comes round again.
        const auto endsHere = ! w.endsBefore (offTime);

        if (numSyncedOffs >= maxPendingOffs)
        {
            // No room to remember its end. One that ends in this block still plays, released
            // at once; a longer one is better not started at all.
            if (endsHere)
            {
                noteOn (out, w.channel, note.note, note.velocity, offset);
                noteOff (out, w.channel, note.note, std::max (offset, w.offsetOf (offTime)));
            }
            return;
        }

        noteOn (out, w.channel, note.note, note.velocity, offset);
        syncedOffs[(size_t) numSyncedOffs++] = { offPosition, offTime, note.note,
                                                 endsHere ? std::max (offset, w.offsetOf (offTime)) : -1 };
    }

    // Note-offs wait until every strike of the block is sent: a strike of the same key can fall
    // before a due note-off (a loop that wraps inside a note, a new pattern whose steps are
    // shorter than the old gate), and endEarlier then cuts the earlier note at the strike.
    void ArpPlayer::fireOffsInBlock (juce::MidiBuffer& out, int channel) noexcept
    {
        int kept = 0;
        for (int i = 0; i < numSyncedOffs; ++i)
        {
            const auto& p = syncedOffs[(size_t) i];
            if (p.offsetInBlock >= 0)
                noteOff (out, channel, p.note, p.offsetInBlock);
            else
                syncedOffs[(size_t) kept++] = p;
        }
        numSyncedOffs = kept;
    }

    void ArpPlayer::catchUp (const RenderedPattern& pattern, const Window& w, juce::MidiBuffer& out) noexcept
    {
        const auto a = w.start / w.sp16;
        if (! w.notesHeld || ! (a > w.lookBack))
            return;

        const auto lambda = w.loop16;
        const auto from = a - std::min (lambda, a - w.lookBack);

        for (const auto& n : pattern.notes)
        {
            // First occurrence of the note at or after `from` in the looped pattern.
            const auto loop = (long long) std::ceil ((from - n.start) / lambda);
            const auto begin = n.start + lambda * (double) loop;

            if (! (from <= begin && begin < a && a < begin + n.playLength))
                continue;

            // Swing can push a note that began on the grid before this block into this block
            // or a later one; the windows strike it there, so catching it up would strike it
            // twice.
            if (w.sampleOf (w.timeOf (loop, n.start)) >= 0.0)
                continue;

            startNote (pattern, w, n, loop, w.start, 0, out);
        }
    }

    void ArpPlayer::startNotes (const RenderedPattern& pattern, const Window& w, juce::MidiBuffer& out) noexcept
    {
        if (! w.notesHeld)
            return;

        const auto& notes = pattern.notes;

        for (auto loop = w.firstLoop; loop <= w.lastLoop; ++loop)
        {
            const auto from = w.searchFrom (loop), to = w.searchTo (loop);
            auto it = std::lower_bound (notes.begin(), notes.end(), from,
                                        [] (const PatternNote& n, double x) { return n.start < x; });

            for (; it != notes.end() && it->start <= to; ++it)
            {
                const auto t = w.timeOf (loop, it->start);
                if (w.contains (t))
                    startNote (pattern, w, *it, loop, t, w.offsetOf (t), out);
            }
        }
    }

    void ArpPlayer::sendControllers (const RenderedPattern& pattern, const Window& w, juce::MidiBuffer& out) noexcept
    {
        const auto& ccs = pattern.controllers;

        for (auto loop = w.firstLoop; loop <= w.lastLoop; ++loop)
        {
            const auto from = w.searchFrom (loop), to = w.searchTo (loop);
            auto it = std::lower_bound (ccs.begin(), ccs.end(), from,
                                        [] (const PatternCc& c, double x) { return c.position < x; });

            for (; it != ccs.end() && it->position <= to; ++it)
            {
                const auto t = w.timeOf (loop, it->position);
                if (w.contains (t))
                    addMessage (out, controllerStatus, w.channel, it->controller, it->value, eventOffset + w.offsetOf (t));
            }
        }
    }

    void ArpPlayer::playSynced (const RenderedPattern& pattern, const SyncedBlock& block, juce::MidiBuffer& out) noexcept
    {
        if (! (block.samplesPer16th > 0.0) || block.numSamples <= 0 || ! std::isfinite (block.position))
            return;

        eventOffset = std::max (block.sampleOffset, 0);

        Window w;
        w.pattern = &pattern;
        w.start = block.position;
        w.numSamples = block.numSamples;
        w.sp16 = block.samplesPer16th;
        w.loop16 = (double) std::max (pattern.length, 1);
        w.loopSamples = w.loop16 * w.sp16;
        w.firstLoop = (long long) std::floor (w.start / w.loopSamples) - 1;
        w.lastLoop = (long long) std::floor ((w.start + (double) block.numSamples) / w.loopSamples);
        w.swing = block.swing;
        w.channel = clampChannel (block.channel);
        w.notesHeld = block.notesHeld;
        w.lookBack = block.lookBackStart;

        releaseFreeOffs (out, w.channel);
        flushBeyondLoop (out, w.channel, w.loop16);
        markOffsInBlock (w);
        catchUp (pattern, w, out);
        startNotes (pattern, w, out);
        fireOffsInBlock (out, w.channel);
        sendControllers (pattern, w, out);
    }

    void ArpPlayer::playFree (const RenderedPattern& pattern, FreeRateState& clock, const FreeBlock& block,
                              juce::MidiBuffer& out) noexcept
    {
        if (block.numSamples <= 0 || ! (block.sampleRate > 0.0))
            return;

        eventOffset = std::max (block.sampleOffset, 0);
        const auto channel = clampChannel (block.channel);
        const auto stepCount = std::max (pattern.stepCount, 1);

        if (clock.patternVersion != pattern.version)
        {
            clock.stepCounter = ((clock.stepCounter % stepCount) + stepCount) % stepCount;
            clock.patternVersion = pattern.version;
        }

        releaseSyncedOffs (out, channel);

        const auto hz = (double) clampedFreeHz (block.hz);
        const auto phase0 = clock.phase;
        const auto phase1 = phase0 + (double) block.numSamples * hz / block.sampleRate;
        const auto samplesPerStep = block.sampleRate / hz;

        // An event sounds at the sample nearest its phase, so the block holds the phases
        // [phase0 - half a sample, phase1 - half a sample); consecutive blocks tile the phase
        // and each tick and each off falls in exactly one block.
        const auto halfSample = 0.5 * hz / block.sampleRate;
        const auto lo = phase0 - halfSample, hi = phase1 - halfSample;

        auto offsetOf = [&] (double phase)
        {
            const auto o = std::floor ((phase - phase0) * samplesPerStep + 0.5);
            return (int) std::clamp (o, 0.0, (double) (block.numSamples - 1));
        };

        int kept = 0;
        for (int i = 0; i < numFreeOffs; ++i)
        {
            const auto p = freeOffs[(size_t) i];
            if (p.phase < hi)
                noteOff (out, channel, p.note, offsetOf (p.phase));
            else
                freeOffs[(size_t) kept++] = p;
        }
        numFreeOffs = kept;

        const auto& notes = pattern.notes;

        // Ticks fall on whole phases from 1: the first step sounds one tick after the start.
        for (auto tick = std::max (std::ceil (lo), 1.0); tick < hi; tick += 1.0)
        {
            const auto onOffset = offsetOf (tick);
            const auto offPhase = tick + (double) block.gateFraction;

            const auto first = std::lower_bound (notes.begin(), notes.end(), clock.stepCounter,
                                                 [] (const PatternNote& n, int i) { return n.stepIndex < i; });
            const auto last = std::upper_bound (first, notes.end(), clock.stepCounter,
                                                [] (int i, const PatternNote& n) { return i < n.stepIndex; });

            for (auto it = first; it != last; ++it)
            {
                if (it->note < 0 || it->note > 127)
                    continue;

                if (offPhase < hi)
                {
                    noteOn (out, channel, it->note, it->velocity, onOffset);
                    noteOff (out, channel, it->note, std::max (onOffset, offsetOf (offPhase)));
                }
                else if (numFreeOffs < maxPendingOffs)
                {
                    noteOn (out, channel, it->note, it->velocity, onOffset);
                    freeOffs[(size_t) numFreeOffs++] = { offPhase, it->note };
                }
            }

            clock.stepCounter = (clock.stepCounter + 1) % stepCount;
        }

        clock.phase = phase1;
    }
}
