#include "export/ExportMidiFile.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zintolo
{
    namespace
    {
        juce::MidiMessage at (juce::MidiMessage message, double tick)
        {
            message.setTimeStamp (tick);
            return message;
        }

        juce::MidiMessageSequence tempoTrack (double bpm, double endTick)
        {
            // std::round rounds halves away from zero. The file stores the tempo in three
            // bytes, so tempos below about 3.58 BPM are held at the slowest one it can express
            // rather than wrapping round to a fast one.
            constexpr double slowestMicrosPerQuarter = 0xffffff;
            const auto microsPerQuarter = (int) juce::jlimit (1.0, slowestMicrosPerQuarter,
                                                              std::round (60000000.0 / std::max (bpm, 1.0)));
            juce::MidiMessageSequence track;
            track.addEvent (at (juce::MidiMessage::tempoMetaEvent (microsPerQuarter), 0.0));
            track.addEvent (at (juce::MidiMessage::endOfTrack(), endTick));
            return track;
        }

        juce::MidiMessageSequence noteTrack (const RenderedPattern& pattern, double endTick)
        {
            // The events are ordered here and then appended, which gives the order that
            // inserting them one by one would (time order, equal times in insertion order)
            // without searching the sequence for every insertion.
            std::vector<juce::MidiMessage> events;
            events.reserve (pattern.notes.size() * 2 + pattern.controllers.size());
            for (const auto& n : pattern.notes)
            {
                const auto note = juce::jlimit (0, 127, n.note);
                const auto velocity = (juce::uint8) juce::jlimit (1, 127, (int) n.velocity);
                const auto on = n.start * exportTicksPerStep;
                // Notes running past the loop are cut at its end; nothing wraps round.
                const auto off = std::min (endTick, (n.start + n.playLength) * exportTicksPerStep);
                events.push_back (at (juce::MidiMessage::noteOn (1, note, velocity), on));
                events.push_back (at (juce::MidiMessage::noteOff (1, note, (juce::uint8) 0), off));
            }

            for (const auto& cc : pattern.controllers)
            {
                const auto number = juce::jlimit (0, 127, cc.controller);
                const auto value = std::min ((int) cc.value, 127);
                events.push_back (at (juce::MidiMessage::controllerEvent (1, number, value),
                                      cc.position * exportTicksPerStep));
            }

            std::stable_sort (events.begin(), events.end(), [] (const juce::MidiMessage& a, const juce::MidiMessage& b) {
                return a.getTimeStamp() < b.getTimeStamp();
            });

            juce::MidiMessageSequence track;
            for (const auto& e : events)
                track.addEvent (e);
            track.updateMatchedPairs();
            track.addEvent (at (juce::MidiMessage::endOfTrack(), endTick));
            return track;
        }
    }

    juce::MidiFile buildExportMidiFile (const RenderedPattern* pattern, double bpm)
    {
        juce::MidiFile file;
        file.setTicksPerQuarterNote (exportTicksPerQuarter);

        const auto steps = exportLengthInSteps (pattern);
        const auto endTick = (double) steps * exportTicksPerStep;

        file.addTrack (tempoTrack (bpm, endTick));

        if (pattern != nullptr)
        {
            file.addTrack (noteTrack (*pattern, endTick));
        }
        else
        {
            juce::MidiMessageSequence silence;
            silence.addEvent (at (juce::MidiMessage::endOfTrack(), endTick));
            file.addTrack (silence);
        }
        return file;
    }
}
