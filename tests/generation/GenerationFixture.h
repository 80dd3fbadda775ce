#pragma once

#include <gtest/gtest.h>

#include "core/ParameterAccess.h"
#include "core/ParameterIds.h"
#include "core/SceneStore.h"
#include "core/ZintoloParameters.h"
#include "SeededRandom.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <string>

namespace zintolo::testing
{
    // A bare processor holding only the plug-in's parameter set, so the generators can run
    // against real parameters and a real scene store without the engine or timers.
    struct ParameterHost : juce::AudioProcessor
    {
        const juce::String getName() const override { return "GenerationTest"; }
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
    };

    using ParameterSnapshot = std::map<std::string, float>;

    class GenerationTest : public ::testing::Test
    {
    protected:
        ParameterHost host;
        juce::AudioProcessorValueTreeState& params = host.parameters;
        SceneStore store { host.parameters };

        static void seed (juce::int64 value) { seedSystemRandom (value); }

        void set (const char* id, float value) { setParameter (params, id, value); }
        int readI (const char* id) const { return readInt (params, id); }
        float readF (const char* id) const { return readFloat (params, id); }

        ParameterSnapshot snapshot() const
        {
            ParameterSnapshot values;
            for (auto* id : ids::allInHostOrder)
                values[id] = rawParameter (params, id);
            return values;
        }

        // The IDs whose values differ between two snapshots.
        static std::vector<std::string> changedIds (const ParameterSnapshot& before, const ParameterSnapshot& after)
        {
            std::vector<std::string> changed;
            for (const auto& [id, value] : before)
                if (after.at (id) != value)
                    changed.push_back (id);
            return changed;
        }
    };
}
