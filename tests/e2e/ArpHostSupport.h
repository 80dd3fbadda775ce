#pragma once

// Shared by the arp and arranger end-to-end tests: timing constants of the host runs, a way to
// give the plug-in a grid, a lane and markers (through a restored state blob, as a host would),
// and small views on the event list.

#include "support/HostRunner.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace zintolo::test::arp
{
    // 120 BPM at 48 kHz: a 16th is 6000 samples, a bar 96000.
    constexpr std::int64_t sixteenth = 6000;
    constexpr std::int64_t bar = 16 * sixteenth;
    constexpr int blockSize = 512;

    inline juce::String dump (const HostRun& run)
    {
        juce::String text = run.output.substring (0, 2000) + "\nevents:\n";
        int shown = 0;
        for (auto& e : run.events)
        {
            if (++shown > 200)
                break;
            text << e.sample << ' ' << e.type << ' ' << e.channel << ' ' << e.data1 << ' ' << e.data2 << '\n';
        }
        return text;
    }

    inline std::vector<HostMidiEvent> between (const std::vector<HostMidiEvent>& events, std::int64_t from, std::int64_t to)
    {
        std::vector<HostMidiEvent> out;
        for (auto& e : events)
            if (e.sample >= from && e.sample < to)
                out.push_back (e);
        return out;
    }

    inline std::vector<std::int64_t> timesOf (const std::vector<HostMidiEvent>& events)
    {
        std::vector<std::int64_t> out;
        for (auto& e : events)
            out.push_back (e.sample);
        return out;
    }

    inline std::vector<int> sortedUnique (std::vector<int> notes)
    {
        std::sort (notes.begin(), notes.end());
        notes.erase (std::unique (notes.begin(), notes.end()), notes.end());
        return notes;
    }

    // Note-ons minus note-offs per note; empty when every note-on got its note-off.
    inline std::map<int, int> openNotes (const std::vector<HostMidiEvent>& events)
    {
        std::map<int, int> open;
        for (auto& e : events)
        {
            if (e.type == "on")  ++open[e.data1];
            if (e.type == "off") --open[e.data1];
        }
        for (auto it = open.begin(); it != open.end();)
            it = it->second == 0 ? open.erase (it) : std::next (it);
        return open;
    }

    struct MarkerSetup
    {
        struct Action
        {
            int kind = 0;               // 0 Scene, 1 Param, 2 Transpose, 3 Degree
            int sceneTarget = 0;
            bool sceneContinue = false;
            int paramKind = 2;
            int paramValue = 4;
            int transposeAmount = 0;
            int transposeUnit = 1;
        };

        int slot = 0;
        int stepPos = 0;
        std::vector<Action> actions;
    };

    inline MarkerSetup::Action scene (int degree = 0, bool carryOn = false, int target = 0)
    {
        MarkerSetup::Action a;
        a.sceneTarget = target;
        a.sceneContinue = carryOn;
        a.transposeAmount = degree;
        return a;
    }

    inline MarkerSetup::Action param (int kind, int value)
    {
        MarkerSetup::Action a;
        a.kind = 1;
        a.paramKind = kind;
        a.paramValue = value;
        return a;
    }

    inline MarkerSetup::Action transpose (int amount, int unit)
    {
        MarkerSetup::Action a;
        a.kind = 2;
        a.transposeAmount = amount;
        a.transposeUnit = unit;
        return a;
    }

    inline void replaceMarkers (juce::XmlElement& root, const std::vector<MarkerSetup>& markers)
    {
        root.deleteAllChildElementsWithTagName ("Markers");
        auto* list = root.createNewChildElement ("Markers");
        for (auto& m : markers)
        {
            auto* marker = list->createNewChildElement ("Marker");
            marker->setAttribute ("slot", m.slot);
            marker->setAttribute ("stepPos", m.stepPos);
            for (auto& a : m.actions)
            {
                auto* action = marker->createNewChildElement ("Action");
                action->setAttribute ("action", a.kind);
                action->setAttribute ("sceneTarget", a.sceneTarget);
                action->setAttribute ("sceneContinue", a.sceneContinue ? 1 : 0);
                action->setAttribute ("paramKind", a.paramKind);
                action->setAttribute ("paramValue", a.paramValue);
                action->setAttribute ("transposeAmount", a.transposeAmount);
                action->setAttribute ("transposeUnit", a.transposeUnit);
            }
        }
    }

    // Saves the plug-in's state after the given parameter settings, lets `edit` change its XML
    // (live grid rows "cells_r0".."cells_r5", lane "cc_lane_0", "Markers", "Scenes") and
    // writes the edited blob for --state. Returns a non-existing file when saving failed.
    inline juce::File editedState (const HostRunner& host, const juce::String& name, const juce::StringArray& sets,
                                   const std::function<void (juce::XmlElement&)>& edit)
    {
        const auto base = host.file (name + "-base.bin");
        juce::StringArray args { "--settle-ms", "0", "--length", "1", "--save-plugin-state", base.getFullPathName() };
        for (auto& s : sets)
            args.addArray ({ "--set", s });
        if (host.run (args).exitCode != 0)
            return {};

        juce::MemoryBlock blob;
        if (! base.loadFileAsData (blob))
            return {};

        auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        if (xml == nullptr)
            return {};

        edit (*xml);

        juce::MemoryBlock out;
        juce::AudioProcessor::copyXmlToBinary (*xml, out);
        const auto file = host.file (name + ".bin");
        if (! file.replaceWithData (out.getData(), out.getSize()))
            return {};
        return file;
    }

    // A grid row (missing cells off) or, with fill -1, a lane (missing steps without a value).
    inline juce::String row (std::vector<int> cells, int fill = 0)
    {
        cells.resize (16, fill);
        juce::StringArray parts;
        for (auto c : cells)
            parts.add (juce::String (c));
        return parts.joinIntoString (",");
    }

    // Host arguments for a run at 120 BPM, 48 kHz and blockSize, with the given extras.
    inline juce::StringArray hostArgs (const juce::StringArray& sets, const juce::StringArray& events,
                                       const juce::String& length, int block = blockSize,
                                       const juce::File& state = {})
    {
        juce::StringArray args { "--bpm", "120", "--sample-rate", "48000", "--block", juce::String (block),
                                 "--settle-ms", "60", "--length", length };
        if (state != juce::File())
            args.addArray ({ "--state", state.getFullPathName() });
        for (auto& s : sets)
            args.addArray ({ "--set", s });
        for (auto& e : events)
            args.addArray ({ "--event", e });
        return args;
    }

    // Arranger on, four bars, "Up" 16ths of the default scene in the key of C major, with the
    // given markers and parameters; C4 held from the start and the transport stopped after
    // `bars` bars.
    inline HostRun playArrangement (const HostRunner& host, const std::vector<MarkerSetup>& markers,
                                    const juce::StringArray& sets = {}, int bars = 4,
                                    const std::function<void (juce::XmlElement&)>& moreEdits = {})
    {
        juce::StringArray all { "arparrangerenabled=1", "arplength=#3", "root=C", "scale=Major" };
        all.addArray (sets);
        const auto state = editedState (host, "arranger", all, [&] (juce::XmlElement& root)
        {
            replaceMarkers (root, markers);
            if (moreEdits)
                moreEdits (root);
        });
        if (! state.existsAsFile())
            return {};

        return host.run (hostArgs ({}, { "at 0 on C4", "at " + juce::String (bars * 4) + " transport stop" },
                                   juce::String (bars * 4 + 1), blockSize, state));
    }
}
