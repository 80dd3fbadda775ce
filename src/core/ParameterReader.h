#pragma once

#include "engine/ChordBuilder.h"
#include "engine/RenderSnapshot.h"
#include "synth/AuditionSynth.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>

namespace zintolo
{
    // The settings one audio block plays with, converted by the shared reading conventions.
    struct BlockSettings
    {
        ChordSettings chord;
        bool arpEnabled = true;
        int rate = 3;
        float freeHz = 2.0f;
        float gate = 0.5f;
        float swing = 0.0f;
        int rootIndex = 1;      // 0 "Off", 1..12 pitch class + 1
        int keyRoot = 0;        // -1 without key lock
        int scale = 1;
        bool arrangerEnabled = true;
        bool autoplay = false;
        int velocityMode = 0;
        int transpose = 0;      // semitones
        int midiChannelIndex = 1;   // 0 "Off", 1..16
        bool latch = false;
        bool synthEnabled = false;
    };

    // Reads the parameter values the processor works with, from raw values looked up once, so
    // no reader ever searches the parameter tree. One place converts them, with the reading
    // conventions every part of the program shares: a switch is on above 0.5, a choice or int is
    // the raw value truncated toward zero, a value that is not a number reads as 0 (floats fall
    // back to their defaults) and huge values are limited before any conversion.
    //
    // Any thread may read: the audio thread once per block, the message thread for the editor's
    // copy of the loop.
    class ParameterReader
    {
    public:
        explicit ParameterReader (juce::AudioProcessorValueTreeState& parameters);

        BlockSettings blockSettings() const noexcept;

        // The values a render of the loop reads, at the given tempo and host scene request.
        SnapshotParameters snapshotParameters (double tempo, int hostSceneRequest) const noexcept;

        // The audition synth's knobs and switch (tempo, controllers and arp flag are the
        // caller's).
        AuditionSettings synthSettings() const noexcept;

        // The two trigger parameters, 0 for anything that is not a number.
        float randomizeTrigger() const noexcept;
        float mutateTrigger() const noexcept;

    private:
        struct Raw
        {
            const std::atomic<float>* chordType;
            const std::atomic<float>* voicing;
            const std::atomic<float>* addBass;
            const std::atomic<float>* octave;
            const std::atomic<float>* inputEnabled;
            const std::atomic<float>* chordRowType;
            const std::atomic<float>* mode;
            const std::atomic<float>* octaves;
            const std::atomic<float>* length;
            const std::atomic<float>* gridLength;
            const std::atomic<float>* ccLaneNumber;
            const std::atomic<float>* arpEnabled;
            const std::atomic<float>* rate;
            const std::atomic<float>* freeHz;
            const std::atomic<float>* gate;
            const std::atomic<float>* swing;
            const std::atomic<float>* root;
            const std::atomic<float>* scale;
            const std::atomic<float>* randomize;
            const std::atomic<float>* mutate;
            const std::atomic<float>* arrangerEnabled;
            const std::atomic<float>* autoplay;
            const std::atomic<float>* latch;
            const std::atomic<float>* velocityMode;
            const std::atomic<float>* globalTranspose;
            const std::atomic<float>* midiChannel;
            const std::atomic<float>* synthEnabled;
            const std::atomic<float>* synthCutoff;
            const std::atomic<float>* synthCharacter;
            const std::atomic<float>* synthEnvAmt;
            const std::atomic<float>* synthAmpDecay;
            const std::atomic<float>* synthSpace;
        };

        static Raw lookUp (juce::AudioProcessorValueTreeState& parameters);

        const Raw raw;
    };
}
