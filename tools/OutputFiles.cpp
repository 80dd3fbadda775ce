#include "OutputFiles.h"

#include <cmath>

namespace zintolo::host
{
    juce::StringArray describeMidiMessage (const juce::MidiMessage& m)
    {
        const auto ch = juce::String (m.getChannel());
        const auto num = [] (int v) { return juce::String (v); };

        if (m.isNoteOn())               return { "on", ch, num (m.getNoteNumber()), num (m.getVelocity()) };
        if (m.isNoteOff())              return { "off", ch, num (m.getNoteNumber()), num (m.getVelocity()) };
        if (m.isController())           return { "cc", ch, num (m.getControllerNumber()), num (m.getControllerValue()) };
        if (m.isPitchWheel())           return { "pb", ch, num (m.getPitchWheelValue()), "-" };
        if (m.isProgramChange())        return { "pc", ch, num (m.getProgramChangeNumber()), "-" };
        if (m.isChannelPressure())      return { "pressure", ch, num (m.getChannelPressureValue()), "-" };
        if (m.isAftertouch())           return { "poly-pressure", ch, num (m.getNoteNumber()), num (m.getAfterTouchValue()) };
        if (m.isSysEx())                return { "sysex", "-", num (m.getSysExDataSize()), "-" };
        if (m.isMetaEvent())            return { "meta", "-", num (m.getMetaEventType()), "-" };

        return { "other", "-", num (m.getRawDataSize() > 0 ? m.getRawData()[0] : 0), "-" };
    }

    juce::String formatEventList (const std::vector<OutputEvent>& events, double sampleRate, double bpm, int blockSize)
    {
        juce::String out;
        out << "# zintolo-host MIDI output: " << juce::String (sampleRate, 0) << " Hz, "
            << juce::String (bpm, 3).trimCharactersAtEnd ("0").trimCharactersAtEnd (".") << " bpm, blocks of "
            << blockSize << " samples, " << (int) events.size() << " events\n"
            << "# sample block offset type channel data1 data2\n";

        for (const auto& e : events)
            out << e.sample << ' ' << e.block << ' ' << e.offset << ' '
                << describeMidiMessage (e.message).joinIntoString (" ") << '\n';

        return out;
    }

    juce::MidiFile buildMidiFile (const std::vector<OutputEvent>& events, double sampleRate, double bpm)
    {
        const auto ticksPerSample = (double) midiFileTicksPerQuarter * bpm / (60.0 * sampleRate);

        juce::MidiMessageSequence tempoTrack;
        tempoTrack.addEvent (juce::MidiMessage::textMetaEvent (3, "Tempo"), 0.0);
        tempoTrack.addEvent (juce::MidiMessage::tempoMetaEvent ((int) std::lround (60000000.0 / bpm)), 0.0);
        tempoTrack.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);

        juce::MidiMessageSequence eventTrack;
        eventTrack.addEvent (juce::MidiMessage::textMetaEvent (3, "Zintolo"), 0.0);
        double lastTick = 0.0;

        for (const auto& e : events)
        {
            if (e.message.isMetaEvent())
                continue;

            const auto tick = std::round ((double) e.sample * ticksPerSample);
            eventTrack.addEvent (e.message, tick);
            lastTick = std::max (lastTick, tick);
        }

        tempoTrack.addEvent (juce::MidiMessage::endOfTrack(), 0.0);
        eventTrack.addEvent (juce::MidiMessage::endOfTrack(), lastTick);

        juce::MidiFile file;
        file.setTicksPerQuarterNote (midiFileTicksPerQuarter);
        file.addTrack (tempoTrack);
        file.addTrack (eventTrack);
        return file;
    }
}
