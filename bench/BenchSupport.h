#pragma once

#include "core/ZintoloAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <stdexcept>
#include <string>

namespace zintolo::bench
{
    // A host transport that plays at 120 BPM; the benchmark moves it on by hand.
    struct PlayingHead : juce::AudioPlayHead
    {
        juce::int64 time = 0;

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (120.0);
            info.setTimeInSamples (time);
            info.setIsPlaying (true);
            return info;
        }
    };

    // The real processor behind a playing host transport, driven block by block as a host
    // would. The head is declared first so it outlives the processor that points at it.
    struct HostedProcessor
    {
        PlayingHead head;
        ZintoloAudioProcessor processor;

        HostedProcessor() { processor.setPlayHead (&head); }

        // A mistyped ID would otherwise benchmark the defaults without a word.
        void set (const char* id, float plainValue)
        {
            auto* param = processor.getValueTreeState().getParameter (id);
            if (param == nullptr)
                throw std::invalid_argument (std::string ("no parameter ") + id);
            param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
        }

        // One block at the transport's position, after which the transport moves past it.
        void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
        {
            processor.processBlock (audio, midi);
            head.time += audio.getNumSamples();
        }
    };
}
