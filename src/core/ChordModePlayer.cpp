#include "core/ChordModePlayer.h"

namespace zintolo
{
    namespace
    {
        bool hasNoteOn (const juce::MidiBuffer& midi, int channel, int note) noexcept
        {
            const auto status = (juce::uint8) (0x90 | ((channel - 1) & 0x0f));

            for (const auto e : midi)
                if (e.numBytes >= 3 && e.data[0] == status && e.data[1] == note && e.data[2] > 0)
                    return true;

            return false;
        }
    }

    void ChordModePlayer::moveTo (const ChordNotes& notes, int velocity, int channel, int sample,
                                  juce::MidiBuffer& out) noexcept
    {
        const auto v = (juce::uint8) juce::jlimit (1, 127, velocity);

        for (int note : chord)
            if (! notes.contains (note))
                out.addEvent (juce::MidiMessage::noteOff (channel, note), sample);

        for (int note : notes)
            if (! chord.contains (note))
                out.addEvent (juce::MidiMessage::noteOn (channel, note, v), sample);

        chord = notes;
    }

    void ChordModePlayer::restrike (const ChordNotes& notes, int velocity, int channel, int sample,
                                    juce::MidiBuffer& out) noexcept
    {
        moveTo ({}, velocity, channel, sample, out);
        moveTo (notes, velocity, channel, sample, out);
    }

    void ChordModePlayer::releaseAll (juce::MidiBuffer* out, int channel, int sample) noexcept
    {
        if (out != nullptr)
            for (int note : chord)
                out->addEvent (juce::MidiMessage::noteOff (channel, note), sample);

        chord.clear();
    }

    void ChordModePlayer::strikeAgain (int channel, juce::MidiBuffer& out) const noexcept
    {
        // Notes this block already struck (a chord that changed meanwhile) are not doubled.
        for (int note : chord)
            if (! hasNoteOn (out, channel, note))
                out.addEvent (juce::MidiMessage::noteOn (channel, note, restrikeVelocity), 0);
    }
}
