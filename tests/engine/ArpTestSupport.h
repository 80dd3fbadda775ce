#pragma once

#include "engine/ArpPlayer.h"
#include "engine/PatternRender.h"
#include "engine/RenderSnapshot.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>
#include <vector>

namespace zintolo::test
{
    // The parameters' defaults (key C minor, default scene, "Up", "1/16", gate 0.5) with the
    // given notes held; the arranger is off unless a test switches it on.
    inline RenderSnapshot snapshotHolding (std::vector<int> held, bool arranger = false)
    {
        SnapshotSources src;
        LivePattern live;
        SceneBank scenes {};
        MarkerTable markers = RenderSnapshot::defaultMarkers();
        src.livePattern = &live;
        src.scenes = &scenes;
        src.markers = &markers;
        src.parameters.arranger = arranger;
        src.heldNotes = held;
        src.heldVelocities.assign (held.size(), 100);
        return buildRenderSnapshot (src);
    }

    inline RenderedPattern render (const RenderSnapshot& snapshot)
    {
        RenderedPattern p;
        renderPatternInto (p, snapshot, 0);
        return p;
    }

    struct MidiEvent
    {
        long long time = 0;     // on the time line, in samples
        int kind = 0;           // 0x90 note-on, 0x80 note-off, 0xb0 controller
        int channel = 1;
        int data1 = 0;
        int data2 = 0;

        bool operator== (const MidiEvent& o) const
        {
            return time == o.time && kind == o.kind && channel == o.channel && data1 == o.data1 && data2 == o.data2;
        }
    };

    inline void collect (const juce::MidiBuffer& buffer, long long blockStart, std::vector<MidiEvent>& events)
    {
        for (const auto meta : buffer)
        {
            const auto m = meta.getMessage();
            MidiEvent e;
            e.time = blockStart + meta.samplePosition;
            e.channel = m.getChannel();
            if (m.isNoteOn())           { e.kind = 0x90; e.data1 = m.getNoteNumber(); e.data2 = m.getVelocity(); }
            else if (m.isNoteOff())     { e.kind = 0x80; e.data1 = m.getNoteNumber(); }
            else if (m.isController())  { e.kind = 0xb0; e.data1 = m.getControllerNumber(); e.data2 = m.getControllerValue(); }
            else continue;
            events.push_back (e);
        }
    }

    // Note-ons minus note-offs per note: all zero when every note-on got its note-off.
    inline std::map<int, int> openNotes (const std::vector<MidiEvent>& events)
    {
        std::map<int, int> open;
        for (const auto& e : events)
        {
            if (e.kind == 0x90) ++open[e.data1];
            if (e.kind == 0x80) --open[e.data1];
        }
        for (auto it = open.begin(); it != open.end();)
            it = it->second == 0 ? open.erase (it) : std::next (it);
        return open;
    }

    // True when no note-off comes before a matching note-on (per note, in time order).
    inline bool offsNeverPrecedeOns (const std::vector<MidiEvent>& events)
    {
        std::map<int, int> open;
        for (const auto& e : events)
        {
            if (e.kind == 0x90) ++open[e.data1];
            if (e.kind == 0x80 && --open[e.data1] < 0)
                return false;
        }
        return true;
    }

    // Note-ons of a key that still sounds from an earlier note-on, in time order: a receiver
    // would double that voice, and the earlier note-off would cut the new note.
    inline int strikesWhileSounding (const std::vector<MidiEvent>& events)
    {
        std::map<int, int> open;
        int strikes = 0;
        for (const auto& e : events)
        {
            if (e.kind == 0x90 && open[e.data1]++ > 0)
                ++strikes;
            if (e.kind == 0x80 && open[e.data1] > 0)
                --open[e.data1];
        }
        return strikes;
    }

    inline std::vector<MidiEvent> ofKind (const std::vector<MidiEvent>& events, int kind)
    {
        std::vector<MidiEvent> out;
        for (const auto& e : events)
            if (e.kind == kind)
                out.push_back (e);
        return out;
    }

    // Plays a pattern with a note rate from sample `start` for `total` samples in blocks of
    // `blockSize`, ending with allNotesOff, and returns every event on the time line.
    struct SyncedRun
    {
        double samplesPer16th = 6000.0;     // 120 BPM at 48 kHz
        float swing = 0.0f;
        bool notesHeld = true;
        long long start = 0;
        long long total = 0;
        int blockSize = 512;
        bool releaseAtEnd = true;
    };

    inline std::vector<MidiEvent> playSynced (ArpPlayer& player, const RenderedPattern& pattern, const SyncedRun& run)
    {
        std::vector<MidiEvent> events;
        juce::MidiBuffer buffer;
        buffer.ensureSize (1 << 16);

        for (long long pos = run.start; pos < run.start + run.total; pos += run.blockSize)
        {
            const auto n = (int) std::min<long long> (run.blockSize, run.start + run.total - pos);
            buffer.clear();
            SyncedBlock block;
            block.position = (double) pos;
            block.numSamples = n;
            block.samplesPer16th = run.samplesPer16th;
            block.lookBackStart = (double) pos / run.samplesPer16th;
            block.swing = run.swing;
            block.channel = 1;
            block.notesHeld = run.notesHeld;
            player.playSynced (pattern, block, buffer);
            collect (buffer, pos, events);
        }

        if (run.releaseAtEnd)
        {
            buffer.clear();
            player.allNotesOff (&buffer, 1);
            collect (buffer, run.start + run.total, events);
        }
        return events;
    }
}
