#pragma once

#include "engine/RenderedPattern.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace zintolo::exporttest
{
    inline PatternNote note (double start, double playLength, int pitch, int velocity)
    {
        PatternNote n;
        n.start = start;
        n.playLength = playLength;
        n.displayLength = playLength;
        n.note = pitch;
        n.velocity = (std::uint8_t) velocity;
        n.step = (int) start;
        return n;
    }

    inline PatternCc controller (double position, int number, int value)
    {
        PatternCc c;
        c.position = position;
        c.controller = number;
        c.value = (std::uint8_t) value;
        c.step = (int) position;
        return c;
    }

    inline RenderedPattern pattern (int length, std::vector<PatternNote> notes, std::vector<PatternCc> ccs = {})
    {
        RenderedPattern p;
        p.length = length;
        p.notes = std::move (notes);
        p.controllers = std::move (ccs);
        return p;
    }

    // A sixteen-bar loop with a six-note chord arpeggiated in sixteenths and a controller on
    // every beat: the size of the largest export.
    inline RenderedPattern sixteenBars()
    {
        RenderedPattern p;
        p.length = 256;
        constexpr int chord[] = { 36, 48, 55, 64, 72, 84 };
        for (int s = 0; s < p.length; ++s)
            p.notes.push_back (note (s, 0.5, chord[s % 6], 90 + s % 30));
        for (int s = 0; s < p.length; s += 4)
            p.controllers.push_back (controller (s, 74, s % 128));
        return p;
    }

    // The records of a file as midicsv, an independent reader, prints them. A missing midicsv
    // fails the test (and gives no records) rather than letting a check pass on nothing.
    inline std::vector<std::string> readWithMidicsv (const juce::File& file)
    {
        juce::ChildProcess reader;
        if (! reader.start (juce::StringArray { "midicsv", file.getFullPathName() }))
        {
            ADD_FAILURE() << "midicsv could not be run (is it installed and on PATH?)";
            return {};
        }

        const auto text = reader.readAllProcessOutput();
        reader.waitForProcessToFinish (10000);

        std::vector<std::string> lines;
        for (auto& line : juce::StringArray::fromLines (text))
            if (line.trim().isNotEmpty())
                lines.push_back (line.trim().toStdString());
        if (lines.empty())
            ADD_FAILURE() << "midicsv printed nothing for " << file.getFullPathName();
        return lines;
    }
}
