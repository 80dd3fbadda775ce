#include <gtest/gtest.h>

#include "state/ParameterAccess.h"
#include "editor/arp/PatternClipboard.h"
#include "support/ParameterTreeFixture.h"

using namespace zintolo;

namespace
{
    struct ClipboardTest : ::testing::Test
    {
        zintolo::testing::ParameterTreeHost host;
        juce::AudioProcessorValueTreeState& params = host.parameters;
        SceneStore& store = host.store;

        void set (const char* id, float v) { setParameter (params, id, v); }
    };
}

TEST_F (ClipboardTest, PasteRestoresWhatCopyTook)
{
    set (ids::arpMode, 5);
    set (ids::arpRate, 6);
    set (ids::arpGate, 0.8f);
    set (ids::arpOctave, -1);
    set (ids::arpComplex, 1);
    set (ids::arpGridLength, 6);
    store.live.cells[chordRow][3] = 1;
    store.live.lane[2] = 99;
    store.followScene = true;

    const auto clip = copyPattern (params, store);
    ASSERT_TRUE (clip.valid);
    const auto copied = store.live;

    set (ids::arpMode, 0);
    set (ids::arpRate, 3);
    set (ids::arpGate, 0.2f);
    set (ids::arpOctave, 2);
    set (ids::arpComplex, 0);
    set (ids::arpGridLength, 15);
    store.live = LivePattern {};
    store.followScene = false;
    store.patternChanged = false;

    ASSERT_TRUE (pastePattern (clip, params, store));
    EXPECT_EQ (readInt (params, ids::arpMode), 5);
    EXPECT_EQ (readInt (params, ids::arpRate), 6);
    EXPECT_NEAR (readFloat (params, ids::arpGate), 0.8f, 1.0e-3f);
    EXPECT_EQ (readInt (params, ids::arpOctave), -1);
    EXPECT_TRUE (readBool (params, ids::arpComplex));
    EXPECT_EQ (readInt (params, ids::arpGridLength), 6);
    EXPECT_EQ (store.live, copied);
    EXPECT_TRUE (store.followScene.load());
    EXPECT_TRUE (store.patternChanged.load()) << "the renderer must see the new grid";
    EXPECT_GT (store.feedbackQuietUntil.load(), juce::Time::getMillisecondCounter())
        << "the burst of parameter changes stays quiet in the info bar";
}

TEST_F (ClipboardTest, PasteWithoutCopyChangesNothing)
{
    store.live.cells[rootRow][0] = 1;
    const auto before = store.live;
    store.patternChanged = false;

    EXPECT_FALSE (pastePattern (PatternClipboard {}, params, store));
    EXPECT_EQ (store.live, before);
    EXPECT_FALSE (store.patternChanged.load());
}
