#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace zintolo
{
    // JUCE's Synthesiser with its voice stealing made allocation-free. JUCE 7 clears its list
    // of steal candidates with Array::clear(), which frees the storage, so every stolen voice
    // costs a malloc on the audio thread. This override applies the same rules to a
    // fixed-size list: the oldest voice already on this note; else the oldest released one;
    // else the oldest without a key down; else the oldest; the lowest and highest held notes
    // are kept as long as anything else can go.
    class PluckSynthesiser : public juce::Synthesiser
    {
    public:
        static constexpr int maxVoices = 32;

    protected:
        juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int midiChannel,
                                                  int midiNoteNumber) const override;
    };
}
