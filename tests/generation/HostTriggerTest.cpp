#include <gtest/gtest.h>

#include "state/ParameterAccess.h"
#include "model/ParameterIds.h"
#include "core/ZintoloAudioProcessor.h"
#include "generation/SceneOperations.h"

#include "SeededRandom.h"

using namespace zintolo;

namespace
{
    struct RunningProcessor
    {
        ZintoloAudioProcessor processor;
        juce::AudioBuffer<float> audio { 2, 256 };
        juce::MidiBuffer midi;

        RunningProcessor() { processor.prepareToPlay (48000.0, 256); }

        void blocks (int count)
        {
            for (int i = 0; i < count; ++i)
            {
                midi.clear();
                processor.processBlock (audio, midi);
            }
        }

        void set (const char* id, float value) { setParameter (processor.getValueTreeState(), id, value); }

        std::vector<InfoMessage> consume()
        {
            return consumeTriggerRequests (processor.randomizeRequested, processor.mutateRequested,
                                           processor.getValueTreeState(), processor.getSceneStore());
        }
    };
}

// The host automates "arprandomize"; with no editor open the request waits, and the editor's
// first update carries it out exactly once.
TEST (HostTriggers, APulseWaitsForTheEditorAndRunsOnce)
{
    RunningProcessor p;
    p.set (ids::arpRandomizeScope, 1);    // "Step Grid"
    p.set (ids::arpSpice, 0.0f);
    p.processor.getSceneStore().live.cells = GridCells {};
    zintolo::testing::seedSystemRandom (1);

    p.set (ids::arpRandomize, 1.0f);
    p.blocks (8);
    EXPECT_TRUE (p.processor.randomizeRequested.load());
    EXPECT_FALSE (p.processor.mutateRequested.load());

    const auto messages = p.consume();
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0], (InfoMessage { "Randomized", "action.randomize" }));
    EXPECT_EQ (p.processor.getSceneStore().live.cells, defaultGridCells());
    EXPECT_FALSE (readBool (p.processor.getValueTreeState(), ids::arpRandomize));

    // The parameter fell back, so only a fresh rise asks again.
    p.blocks (2);
    EXPECT_TRUE (p.consume().empty());

    p.set (ids::arpMutate, 1.0f);
    p.blocks (1);
    const auto again = p.consume();
    ASSERT_EQ (again.size(), 1u);
    EXPECT_EQ (again[0].text, "Mutated");
    EXPECT_FALSE (readBool (p.processor.getValueTreeState(), ids::arpMutate));
}
