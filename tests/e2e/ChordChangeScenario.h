#pragma once

// The chord-change clip the end-to-end tests play through a bundle: C minor, F minor, G minor,
// C minor, one bar each at 120 BPM and 48 kHz, the way a MIDI clip plays them, in the
// parameter variants that change how a chord change sounds.

#include "support/HostRunner.h"

#include <set>
#include <vector>

namespace zintolo::test::chordchange
{
    constexpr std::int64_t bar = 96000;

    struct Chord
    {
        std::int64_t at;
        std::set<int> pitchClasses;
    };

    inline const std::vector<Chord> chords { { 0, { 0, 3, 7 } }, { bar, { 5, 8, 0 } }, { 2 * bar, { 7, 10, 2 } }, { 3 * bar, { 0, 3, 7 } } };

    inline juce::StringArray clipEvents()
    {
        return { "at 0 on C4,Eb4,G4 100",
                 "at 1bars off C4,Eb4,G4", "at 1bars on F4,Ab4,C5 100",
                 "at 2bars off F4,Ab4,C5", "at 2bars on G4,Bb4,D5 100",
                 "at 3bars off G4,Bb4,D5", "at 3bars on C4,Eb4,G4 100",
                 "at 4bars off C4,Eb4,G4" };
    }

    struct Variant
    {
        const char* what;
        juce::StringArray sets;
        bool onTheBar = true;      // a step starts on every bar line
        bool chordMode = false;
    };

    inline const Variant variants[] = {
        { "note rate", { "arparrangerenabled=0" } },
        { "latch", { "arparrangerenabled=0", "latch=1" } },
        { "Free rate", { "arparrangerenabled=0", "arprate=Free", "arpfreehz=7" }, false },
        { "4-bar arrangement", { "arparrangerenabled=1", "arplength=4" } },
        { "chord mode", { "arpenabled=0", "arparrangerenabled=0" }, true, true },
    };

    // Host arguments for the clip at 120 BPM and 48 kHz with the variant's parameters.
    inline juce::StringArray chordChangeArgs (const Variant& v, int block, bool realtime,
                                              const juce::StringArray& extraEvents = {})
    {
        juce::StringArray args { "--bpm", "120", "--sample-rate", "48000", "--block", juce::String (block),
                                 "--length", "4.1bars" };
        if (realtime)
            args.add ("--realtime");
        for (auto& s : v.sets)
            args.addArray ({ "--set", s });
        for (auto& e : clipEvents())
            args.addArray ({ "--event", e });
        for (auto& e : extraEvents)
            args.addArray ({ "--event", e });
        return args;
    }
}
