#pragma once

#include "state/SceneStore.h"
#include "core/ZintoloParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace zintolo::testing
{
    // A bare processor holding only the plug-in's real parameter set and a scene store on it,
    // so parameter, scene, generation and preset code can run against the parameters the
    // plug-in ships without the engine, timers or the real processor.
    struct ParameterTreeHost : juce::AudioProcessor
    {
        const juce::String getName() const override { return "ParameterTreeHost"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        using juce::AudioProcessor::processBlock;
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return true; }
        bool producesMidi() const override { return true; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}

        juce::AudioProcessorValueTreeState parameters { *this, nullptr, "PARAMS", createParameterLayout() };
        SceneStore store { parameters };
    };
}
