#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace zintolo::host
{
    // One MIDI message the plug-in produced, placed on the render timeline.
    struct OutputEvent
    {
        std::int64_t sample = 0; // absolute sample on the render timeline
        int block = 0;           // index of the block that produced it
        int offset = 0;          // sample offset inside that block
        juce::MidiMessage message;
    };

    // The columns of the readable list for one message: type, channel, data1, data2; "-" where a
    // column does not apply. Types: on, off, cc, pb, pc, pressure, poly-pressure, sysex, meta, other.
    juce::StringArray describeMidiMessage (const juce::MidiMessage& message);

    // The readable list: a commented header, then one line per event:
    //   sample block offset type channel data1 data2
    juce::String formatEventList (const std::vector<OutputEvent>& events, double sampleRate, double bpm, int blockSize);

    // Type 1 Standard MIDI File at 960 ticks per quarter note: track 0 holds the tempo and a 4/4
    // time signature, track 1 the events, placed by their sample on the render timeline.
    juce::MidiFile buildMidiFile (const std::vector<OutputEvent>& events, double sampleRate, double bpm);

    inline constexpr int midiFileTicksPerQuarter = 960;
}
