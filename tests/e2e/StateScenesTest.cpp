// The bundle's state blob carries the whole set-up (scene bank, markers, live pattern and every
// parameter), and every factory preset survives a trip through it and plays.

#include "support/HostRunner.h"
#include "presets/PresetTestRig.h"

#include "state/GlobalSettings.h"
#include "core/HostState.h"
#include "presets/PresetLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace zintolo;
using namespace zintolo::test;
using namespace zintolo::testing;

namespace
{
    class StateThroughBundle : public ::testing::Test
    {
    protected:
        HostRunner host { builtHostProgram(), builtPluginBundle() };

        // The bundle's preset library and settings look in a scratch folder, never in the
        // user's own application data.
        void SetUp() override
        {
            ::setenv (GlobalSettings::userDataFolderVariable, host.file ("user").getFullPathName().toRawUTF8(), 1);
        }

        void TearDown() override { ::unsetenv (GlobalSettings::userDataFolderVariable); }

        // Hands the rig's state to the bundle, lets it save its own state again, and reads
        // that back into a second rig. Extra host arguments (a held chord) may come along.
        HostRun passThroughBundle (StateRig& source, StateRig& back, const juce::StringArray& extra = {})
        {
            juce::MemoryBlock blob;
            saveHostState (source.parameters, source.store, blob);
            const auto in = host.file ("in.bin");
            const auto out = host.file ("out.bin");
            out.deleteFile();
            EXPECT_TRUE (in.replaceWithData (blob.getData(), blob.getSize()));

            juce::StringArray args { "--state", in.getFullPathName(), "--save-plugin-state", out.getFullPathName() };
            args.addArray (extra);
            if (! extra.contains ("--settle-ms"))
                args.addArray ({ "--settle-ms", "0" });
            auto run = host.run (args);

            juce::MemoryBlock saved;
            EXPECT_TRUE (out.loadFileAsData (saved)) << run.output;
            EXPECT_TRUE (restoreHostState (saved.getData(), (int) saved.getSize(), back.parameters, back.store));
            return run;
        }

        static void expectSameState (const StateRig& actual, const StateRig& expected)
        {
            expectSameScenes (actual.store.scenes, expected.store.scenes);
            expectSameMarkers (actual.store.markers, expected.store.markers);
            EXPECT_EQ (actual.store.live, expected.store.live);
            EXPECT_EQ (actual.store.currentSceneIndex, expected.store.currentSceneIndex);
            for (size_t i = 0; i < ids::allInHostOrder.size(); ++i)
                EXPECT_EQ (actual.allParameters()[i], expected.allParameters()[i]) << ids::allInHostOrder[i];
        }
    };
}

TEST_F (StateThroughBundle, EverySceneMarkerLiveCellAndParameterComesBack)
{
    for (int seed : { 101, 102 })
    {
        SCOPED_TRACE (seed);
        StateRig source, back;
        fillDistinctState (source, seed);
        const auto run = passThroughBundle (source, back);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        expectSameState (back, source);
    }
}

TEST_F (StateThroughBundle, EveryFactoryPresetSurvivesTheBundleAndPlaysAHeldChord)
{
    const auto folder = host.file ("user");
    StateRig rig;
    PresetLibrary library (rig.parameters, rig.store, folder);
    ASSERT_EQ (library.getNumFactoryPresets(), 39);

    for (int i = 0; i < library.getNumFactoryPresets(); ++i)
    {
        const auto& name = library.getPresets()[(size_t) i].name;
        SCOPED_TRACE (name.toStdString());
        ASSERT_TRUE (library.loadPresetByIndex (i));

        StateRig back;
        const auto run = passThroughBundle (rig, back, { "--hold", "C4,E4,G4", "--length", "1bar", "--settle-ms", "20" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        expectSameState (back, rig);

        const auto noteOns = eventsOfType (run.events, "on");
        if (name == "Empty")
            EXPECT_TRUE (noteOns.empty());
        else
            EXPECT_FALSE (noteOns.empty());
    }
}
