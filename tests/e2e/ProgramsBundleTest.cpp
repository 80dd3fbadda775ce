// The host's program list through the real bundle: JUCE's VST3 hosting (the headless host)
// lists the factory presets as programs, and choosing program k leaves the plug-in in the
// state that loading factory preset k through the preset library gives.

#include "support/HostRunner.h"

#include "core/ZintoloAudioProcessor.h"

#include <gtest/gtest.h>

using namespace zintolo::test;

namespace
{
    class ProgramsThroughTheBundle : public ::testing::Test
    {
    protected:
        // The plug-in's own state blob, as the preset bar leaves it after loading `before`
        // and then `k`.
        static juce::MemoryBlock stateAfterPresetBarLoads (int before, int k)
        {
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
            ZintoloAudioProcessor processor;
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
            processor.getPresetLibrary().loadPresetByIndex (before);
            processor.getPresetLibrary().loadPresetByIndex (k);

            juce::MemoryBlock blob;
            processor.getStateInformation (blob);
            return blob;
        }

        static juce::String readable (const juce::MemoryBlock& blob)
        {
            if (auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize()))
                return xml->toString();
            return blob.toBase64Encoding();
        }

        HostRunner host { builtHostProgram(), builtPluginBundle() };
    };
}

TEST_F (ProgramsThroughTheBundle, TheHostListsTheFactoryPresets)
{
    const auto info = host.run ({ "--info" });
    ASSERT_EQ (info.exitCode, 0) << info.output;

    ZintoloAudioProcessor processor;
    const auto& presets = processor.getPresetLibrary().getPresets();
    const int factory = processor.getPresetLibrary().getNumFactoryPresets();
    ASSERT_EQ (infoField (info.output, "programs"), juce::String (factory));

    juce::StringArray listed;
    for (const auto& line : juce::StringArray::fromLines (info.output))
        if (line.startsWith ("program\t"))
            listed.add (line.fromLastOccurrenceOf ("\t", false, false));
    ASSERT_EQ (listed.size(), factory);
    for (int i = 0; i < factory; ++i)
        EXPECT_EQ (listed[i], presets[(size_t) i].name) << i;
}

// Each run first chooses another program, so that a program that loaded nothing, or only part
// of its preset, would leave a state that differs. Every program is compared in process by the
// presets tests; through the bundle each run waits for the plug-in's message thread, so a
// sample of every third program and the last one stands for the list.
TEST_F (ProgramsThroughTheBundle, ChoosingProgramKGivesTheStateOfFactoryPresetK)
{
    const int n = ZintoloAudioProcessor().getNumPrograms();
    for (int k = 0; k < n; k = (k + 3 < n || k == n - 1) ? k + 3 : n - 1)
    {
        const int before = k == 1 ? 0 : 1;
        const auto saved = host.file ("program.bin");
        saved.deleteFile();
        const auto run = host.run ({ "--program", juce::String (before), "--program", juce::String (k),
                                     "--save-plugin-state", saved.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;

        juce::MemoryBlock fromBundle;
        ASSERT_TRUE (saved.loadFileAsData (fromBundle)) << run.output;
        const auto expected = stateAfterPresetBarLoads (before, k);
        EXPECT_TRUE (fromBundle == expected) << "program " << k << "\nbundle:\n" << readable (fromBundle)
                                             << "\npreset library:\n" << readable (expected);
    }
}
