#pragma once

#include "state/GlobalSettings.h"
#include "state/ParameterAccess.h"
#include "model/ParameterIds.h"
#include "support/ParameterTreeFixture.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

namespace zintolo::testing
{
    // The plug-in's parameter set and scene store with the accessors the state and preset
    // tests share.
    struct StateRig : ParameterTreeHost
    {
        void set (const char* id, float value)      { zintolo::setParameter (parameters, id, value); }
        float raw (const char* id) const            { return rawParameter (parameters, id); }

        std::array<float, ids::allInHostOrder.size()> allParameters() const
        {
            std::array<float, ids::allInHostOrder.size()> values {};
            for (size_t i = 0; i < values.size(); ++i)
                values[i] = raw (ids::allInHostOrder[i]);
            return values;
        }
    };

    // Points Zintolo's user-data folder at the given folder (or, with none, lifts the
    // redirect) for the holder's lifetime, then puts back whatever was set before. The test
    // main redirects every test program to a private folder; a test that merely unset the
    // variable would send all later tests to the user's real files.
    class ScopedUserDataFolder
    {
    public:
        explicit ScopedUserDataFolder (const std::optional<juce::File>& folder)
        {
            if (const auto* previous = std::getenv (name))
                saved = previous;

            if (folder.has_value())
                ::setenv (name, folder->getFullPathName().toRawUTF8(), 1);
            else
                ::unsetenv (name);
        }

        ~ScopedUserDataFolder()
        {
            if (saved.has_value())
                ::setenv (name, saved->c_str(), 1);
            else
                ::unsetenv (name);
        }

        ScopedUserDataFolder (const ScopedUserDataFolder&) = delete;
        ScopedUserDataFolder& operator= (const ScopedUserDataFolder&) = delete;

    private:
        static constexpr const char* name = GlobalSettings::userDataFolderVariable;
        std::optional<std::string> saved;
    };

    // Fills scenes, markers, live pattern and many parameters with distinct, deterministic
    // content inside the ranges the parameters accept, so a lossy round trip shows.
    inline void fillDistinctState (StateRig& rig, int seed)
    {
        juce::Random r (seed);
        auto& s = rig.store;

        for (int i = 0; i < numScenes; ++i)
        {
            auto& scene = s.scenes[(size_t) i];
            scene.inputEnabled = r.nextBool();
            scene.bass = r.nextInt (6);
            scene.chordType = r.nextInt (10);
            scene.voicing = r.nextInt (7);
            scene.octave = r.nextInt (5) - 2;
            scene.arpEnabled = r.nextBool();
            scene.mode = r.nextInt (16);
            scene.chordRowType = r.nextInt (9);
            scene.rate = r.nextInt (15);
            scene.freeHz = 0.1f + r.nextFloat() * 40.0f;
            scene.octaves = 1 + r.nextInt (6);
            scene.gate = 0.05f + r.nextFloat() * 0.95f;
            for (auto& row : scene.cells)
                for (auto& c : row)
                    c = r.nextInt (9);
            for (auto& v : scene.lane)
                v = r.nextInt (129) - 1;
        }

        s.resetMarkers();
        const std::array<int, 4> slots { 0, 2, 5, 10 };
        for (size_t k = 0; k < slots.size(); ++k)
        {
            auto& m = s.markers[(size_t) slots[k]];
            m.enabled = true;
            m.stepPos = slots[k] == 0 ? 0 : 16 * (int) k + r.nextInt (16);
            m.actions.clear();
            MarkerAction first;
            first.sceneTarget = r.nextInt (17);
            first.sceneContinue = r.nextBool();
            first.transposeAmount = r.nextInt (7);
            m.actions.push_back (first);
            for (int a = 0; a < (int) k + 1 && (int) m.actions.size() < maxMarkerActions; ++a)
            {
                MarkerAction extra;
                extra.kind = r.nextBool() ? ActionKind::param : ActionKind::transpose;
                extra.paramKind = (ParamKind) r.nextInt (numParamKinds);
                extra.paramValue = r.nextInt (14);
                extra.transposeAmount = r.nextInt (49) - 24;
                extra.transposeUnit = r.nextInt (2);
                m.actions.push_back (extra);
            }
        }

        s.currentSceneIndex = 1 + r.nextInt (15);
        s.applySceneToParameters (s.scenes[(size_t) s.currentSceneIndex]);
        for (auto& row : s.live.cells)
            for (auto& c : row)
                c = r.nextInt (9);
        for (auto& v : s.live.lane)
            v = r.nextInt (129) - 1;

        rig.set (ids::root, (float) r.nextInt (13));
        rig.set (ids::scale, (float) r.nextInt (14));
        rig.set (ids::velocityMode, 1.0f);
        rig.set (ids::globalTranspose, 4.0f);
        rig.set (ids::synthCutoff, 3456.0f);
        rig.set (ids::synthCharacter, 0.77f);
        rig.set (ids::synthEnvAmt, 0.12f);
        rig.set (ids::synthAmpDecay, 1.234f);
        rig.set (ids::synthSpace, 0.66f);
        rig.set (ids::arpLength, 6.0f);
        rig.set (ids::arpGridLength, 11.0f);
        rig.set (ids::arpComplex, 1.0f);
        rig.set (ids::arpSwing, 0.37f);
        rig.set (ids::arpCcLaneNumber, 71.0f);
        rig.set (ids::arpArrangerEnabled, 0.0f);
        rig.set (ids::arpSpice, 0.9f);
        rig.set (ids::midiChannel, 7.0f);
        rig.set (ids::latch, 1.0f);
    }

    inline void expectSameMarkers (const MarkerTable& actual, const MarkerTable& expected)
    {
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_EQ (actual[i], expected[i]) << "marker slot " << i;
    }

    inline void expectSameScenes (const SceneBank& actual, const SceneBank& expected)
    {
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_EQ (actual[i], expected[i]) << "scene slot " << i;
    }
}
