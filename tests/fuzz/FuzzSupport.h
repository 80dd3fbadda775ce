#pragma once

#include "support/ParameterTreeFixture.h"

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>

// The entry point libFuzzer calls; each target defines it.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

// What every fuzz target needs once per process: JUCE's message manager (parameter trees start
// timers), the plug-in's parameter set with a scene store, and a private scratch folder that
// stands in for the user's data folder.
namespace zintolo::fuzz
{
    struct FuzzRig
    {
        FuzzRig()
        {
            scratch.createDirectory();
        }

        ~FuzzRig()
        {
            scratch.deleteRecursively();
        }

        juce::ScopedJuceInitialiser_GUI juceInit;
        juce::File scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("zintolo-fuzz-" + juce::String (juce::Time::currentTimeMillis())
                                                + "-" + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30)));
        testing::ParameterTreeHost host;
    };

    inline FuzzRig& rig()
    {
        static FuzzRig instance;
        return instance;
    }

    // Writes the input as a file in the scratch folder, replacing whatever was there.
    inline juce::File writeScratchFile (const char* name, const std::uint8_t* data, std::size_t size)
    {
        auto& folder = rig().scratch;
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false))
            f.deleteFile();

        const auto file = folder.getChildFile (name);
        file.replaceWithData (data, size);
        return file;
    }
}
