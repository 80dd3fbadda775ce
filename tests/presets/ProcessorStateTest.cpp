#include "PresetTestRig.h"

#include "state/GlobalSettings.h"
#include "state/SessionFile.h"
#include "core/HostState.h"
#include "core/ZintoloAudioProcessor.h"

#include <cstdlib>

using namespace zintolo;
using namespace zintolo::testing;

namespace
{
    // Points every file the processor reads or writes at a temporary folder for the test's
    // lifetime, and builds processors as the plug-in or as the standalone app.
    class ProcessorStateTest : public ::testing::Test
    {
    protected:
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("zintolo-processor-state", {}, false);

        std::optional<ScopedUserDataFolder> redirect;

        void SetUp() override
        {
            folder.createDirectory();
            redirect.emplace (folder);
        }

        void TearDown() override
        {
            redirect.reset();
            folder.deleteRecursively();
        }

        static std::unique_ptr<ZintoloAudioProcessor> makeProcessor (bool standalone)
        {
            juce::AudioProcessor::setTypeOfNextNewPlugin (standalone ? juce::AudioProcessor::wrapperType_Standalone
                                                                     : juce::AudioProcessor::wrapperType_VST3);
            auto p = std::make_unique<ZintoloAudioProcessor>();
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
            return p;
        }
    };
}

TEST_F (ProcessorStateTest, StartsWithTheDefaultPreset)
{
    auto p = makeProcessor (false);
    const auto& store = p->getSceneStore();
    for (const auto& s : store.scenes)
        EXPECT_EQ (s, SceneRecord {});
    EXPECT_EQ (store.live, LivePattern {});
    EXPECT_TRUE (store.markers[0].enabled);
    for (size_t i = 1; i < store.markers.size(); ++i)
        EXPECT_FALSE (store.markers[i].enabled);

    const auto& params = p->getValueTreeState();
    EXPECT_EQ (readInt (params, ids::root), 1);
    EXPECT_FALSE (readBool (params, ids::arpArrangerEnabled));
    EXPECT_NEAR (readFloat (params, ids::synthSpace), 0.4f, 1.0e-6f);
    EXPECT_EQ (p->getPresetLibrary().getNumFactoryPresets(), 39);
    EXPECT_EQ (p->getPresetLibrary().getUserFile().getParentDirectory(), folder);
}

TEST_F (ProcessorStateTest, PluginStateRoundTripsThroughTheProcessor)
{
    auto source = makeProcessor (false);
    ASSERT_TRUE (source->getPresetLibrary().loadPresetById ("bed9ef73"));
    auto& store = source->getSceneStore();
    store.selectScene (1);
    store.live.cells[2][7] = 5;
    setParameter (source->getValueTreeState(), ids::midiChannel, 9.0f);

    juce::MemoryBlock blob;
    source->getStateInformation (blob);
    ASSERT_GT (blob.getSize(), 0u);

    auto target = makeProcessor (false);
    target->setStateInformation (blob.getData(), (int) blob.getSize());
    expectSameScenes (target->getSceneStore().scenes, store.scenes);
    expectSameMarkers (target->getSceneStore().markers, store.markers);
    EXPECT_EQ (target->getSceneStore().live, store.live);
    EXPECT_EQ (target->getSceneStore().currentSceneIndex, 1);
    for (auto* id : ids::allInHostOrder)
        EXPECT_EQ (rawParameter (target->getValueTreeState(), id), rawParameter (source->getValueTreeState(), id)) << id;
}

TEST_F (ProcessorStateTest, TheStandaloneAppKeepsItsSessionAcrossRuns)
{
    SceneBank scenes;
    LivePattern live;
    {
        auto app = makeProcessor (true);
        ASSERT_TRUE (app->isStandaloneInstance());
        app->keepSession();
        auto& params = app->getValueTreeState();
        auto& store = app->getSceneStore();
        store.live.cells[degreeRow0][3] = 4;
        store.selectScene (1);
        setParameter (params, ids::arpLength, 5.0f);   // 6 bars
        setParameter (params, ids::arpRate, 6.0f);     // 1/8, of scene 2
        setParameter (params, ids::midiChannel, 4.0f);
        setParameter (params, ids::latch, 1.0f);
        store.live.cells[chordRow][7] = 1;
        store.live.lane[2] = 99;
        scenes = store.scenes;
        scenes[1] = store.captureLiveScene();
        live = store.live;
    }   // quitting writes the session

    auto app = makeProcessor (true);
    app->keepSession();
    const auto& params = app->getValueTreeState();
    EXPECT_EQ (readInt (params, ids::arpLength), 5);
    EXPECT_EQ (readInt (params, ids::arpRate), 6);
    EXPECT_EQ (readInt (params, ids::midiChannel), 4);
    EXPECT_TRUE (readBool (params, ids::latch));
    EXPECT_EQ (app->getSceneStore().currentSceneIndex, 1);
    EXPECT_EQ (app->getSceneStore().live, live);
    expectSameScenes (app->getSceneStore().scenes, scenes);
    EXPECT_TRUE (app->takePendingInfoMessages().empty());
}

TEST_F (ProcessorStateTest, TheStandaloneAppSavesAndLoadsTheHostBlob)
{
    auto plugin = makeProcessor (false);
    plugin->getPresetLibrary().loadPresetById ("00d9f4ad");
    juce::MemoryBlock pluginBlob;
    plugin->getStateInformation (pluginBlob);

    auto app = makeProcessor (true);
    juce::MemoryBlock appBlob;
    app->getStateInformation (appBlob);
    EXPECT_GT (appBlob.getSize(), 0u) << "Options > Save current state would write nothing";

    // Before the window opens, JUCE's holder hands back its own older copy: the session wins.
    const auto scenes = app->getSceneStore().scenes;
    app->setStateInformation (pluginBlob.getData(), (int) pluginBlob.getSize());
    expectSameScenes (app->getSceneStore().scenes, scenes);

    // Options > Load a saved state, with the window open.
    app->editorOpened();
    app->setStateInformation (pluginBlob.getData(), (int) pluginBlob.getSize());
    expectSameScenes (app->getSceneStore().scenes, plugin->getSceneStore().scenes);
    EXPECT_TRUE (app->takePendingInfoMessages().empty());

    const juce::String notAState ("<html/>");
    app->setStateInformation (notAState.toRawUTF8(), (int) notAState.getNumBytesAsUTF8());
    expectSameScenes (app->getSceneStore().scenes, plugin->getSceneStore().scenes);
    const auto messages = app->takePendingInfoMessages();
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].text, "This file holds no Zintolo state; nothing was loaded");
}

TEST_F (ProcessorStateTest, ACorruptSessionIsSetAsideAndTheDefaultsApply)
{
    SessionFile (folder).getFile().replaceWithText ("<PARAMS><broken");
    auto app = makeProcessor (true);
    app->keepSession();
    EXPECT_EQ (app->getSceneStore().live, LivePattern {});
    EXPECT_TRUE (folder.getChildFile ("Zintolo.session.bak").existsAsFile());
    const auto messages = app->takePendingInfoMessages();
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].text, "The saved session could not be read (kept as Zintolo.session.bak); the defaults apply");

    // The plug-in in a host never touches the session, and neither does a plug-in asked to.
    folder.getChildFile ("Zintolo.session.bak").deleteFile();
    app.reset();
    ASSERT_TRUE (SessionFile (folder).getFile().deleteFile());
    {
        auto plugin = makeProcessor (false);
        plugin->keepSession();
        setParameter (plugin->getValueTreeState(), ids::arpRate, 6.0f);
    }
    EXPECT_FALSE (SessionFile (folder).getFile().exists());
}

TEST_F (ProcessorStateTest, TheStandaloneAppReadsItsSettingsClamped)
{
    {
        GlobalSettings settings (folder);
        settings.writeInternalBpm (500.0);
        settings.writeThemeIndex (0);
    }
    auto app = makeProcessor (true);
    EXPECT_DOUBLE_EQ (app->getInternalBpm(), 300.0);
    EXPECT_EQ (readInt (app->getValueTreeState(), ids::theme), 0);

    // The tempo setter stores what it is given and persists it.
    app->setInternalBpm (512.0);
    EXPECT_DOUBLE_EQ (app->getInternalBpm(), 512.0);
    EXPECT_DOUBLE_EQ (GlobalSettings (folder).readInternalBpm(), 300.0);

    // A plug-in instance never opens the file.
    const auto modified = GlobalSettings (folder).getFile().getLastModificationTime();
    auto plugin = makeProcessor (false);
    plugin->setInternalBpm (90.0);
    setParameter (plugin->getValueTreeState(), ids::theme, 1.0f);
    EXPECT_EQ (GlobalSettings (folder).getFile().getLastModificationTime(), modified);
    EXPECT_DOUBLE_EQ (GlobalSettings (folder).readInternalBpm(), 300.0);
}

TEST (GlobalSettingsFile, DefaultsClampsAndPlace)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("zintolo-settings-test", {}, false);
    {
        GlobalSettings fresh (folder);
        EXPECT_EQ (fresh.readThemeIndex(), 1);
        EXPECT_DOUBLE_EQ (fresh.readInternalBpm(), 120.0);
        EXPECT_FALSE (fresh.getFile().exists());
        EXPECT_EQ (fresh.getFile(), folder.getChildFile ("Zintolo.settings"));
    }

    struct Case { juce::String stored; double bpm; };
    for (const auto& c : { Case { "500", 300.0 }, Case { "5", 20.0 }, Case { "133.5", 133.5 }, Case { "nan", 120.0 },
                           Case { "-inf", 120.0 }, Case { "abc", 20.0 } })
    {
        SCOPED_TRACE (c.stored.toStdString());
        GlobalSettings settings (folder);
        settings.writeInternalBpm (0.0);
        juce::PropertiesFile file (settings.getFile(), GlobalSettings::options());
        file.setValue ("internalBpm", c.stored);
        file.saveIfNeeded();
        EXPECT_DOUBLE_EQ (GlobalSettings (folder).readInternalBpm(), c.bpm);
    }

    for (const auto& [stored, expected] : { std::pair<int, int> { 7, 2 }, { -3, 0 }, { 0, 0 }, { 2, 2 } })
    {
        GlobalSettings (folder).writeThemeIndex (stored);
        EXPECT_EQ (GlobalSettings (folder).readThemeIndex(), expected);
    }

    // The file is XML, as JUCE writes it for these options.
    EXPECT_TRUE (folder.getChildFile ("Zintolo.settings").loadFileAsString().trimStart().startsWith ("<?xml"));

    // With the environment variable the default constructor uses the named folder.
    {
        const ScopedUserDataFolder redirect (folder);
        EXPECT_EQ (GlobalSettings().getFile(), folder.getChildFile ("Zintolo.settings"));
    }

    // Without it, the file lies where JUCE puts it for these options (only the place is
    // checked: the user's real file is neither opened nor written).
    {
        const ScopedUserDataFolder none (std::nullopt);
        EXPECT_EQ (GlobalSettings::redirectedUserDataFolder(), juce::File());
    }
    const auto jucePlace = GlobalSettings::options().getDefaultFile();
    EXPECT_EQ (jucePlace.getFileName(), "Zintolo.settings");
    EXPECT_EQ (jucePlace.getParentDirectory().getFileName(), "Quobble Audio");

    folder.deleteRecursively();
}
