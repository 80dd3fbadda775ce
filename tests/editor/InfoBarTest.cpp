#include "editor/EditorFixture.h"

#include "model/ParameterIds.h"
#include "editor/HelpText.h"

using namespace zintolo;
using namespace zintolo::testing;

TEST (HelpText, LooksUpKeysAndSuffixes)
{
    EXPECT_EQ (helpText ("arpgate"), "How much of each step the note holds. 100 percent is fully legato; lower values stutter.");
    EXPECT_EQ (helpText ("scale.blues"), "Six-note scale: minor pentatonic plus a flat-5 \"blue note\" for a gritty sound.");
    EXPECT_EQ (helpText ("scale"), "");   // only "scale.major" etc. exist
    EXPECT_EQ (helpText (""), "");
    EXPECT_EQ (helpText ("_comment"), "");

    struct Case { const char* text; const char* suffix; };
    for (auto c : { Case { "Harm. Minor", "harm.-minor" }, Case { "Phryg. Dom.", "phryg.-dom." },
                    Case { "Triad + Bass", "triad-+-bass" }, Case { "Root+Fifth", "root+fifth" },
                    Case { "Match Chord Type", "match-chord-type" } })
        EXPECT_EQ (helpKeySuffix (c.text), c.suffix);
}

TEST_F (EditorTest, InfoBarShowsMessagesWithTheirHelpTail)
{
    EXPECT_EQ (view().getInfoText(), MainView::welcomeMessage);

    editor->showInfo ("Gate: 50%", "arpgate");
    EXPECT_EQ (view().getInfoLabel().getText(),
               "Gate: 50% - How much of each step the note holds. 100 percent is fully legato; lower values stutter.");

    editor->showInfo ("Copied");
    EXPECT_EQ (view().getInfoText(), "Copied");
    editor->showInfo ("Unknown", "no.such.key");
    EXPECT_EQ (view().getInfoText(), "Unknown");
}

TEST_F (EditorTest, InfoExpiresAfterThreeSeconds)
{
    editor->showInfo ("Copied");
    const auto now = juce::Time::currentTimeMillis();
    view().expireInfo (now + 2900);
    EXPECT_EQ (view().getInfoLabel().getText(), "Copied");

    // A second message restarts the three seconds.
    editor->showInfo ("Cleared");
    view().expireInfo (juce::Time::currentTimeMillis() + 2900);
    EXPECT_EQ (view().getInfoLabel().getText(), "Cleared");
    view().expireInfo (juce::Time::currentTimeMillis() + 3100);
    EXPECT_EQ (view().getInfoText(), "");
    EXPECT_EQ (view().getInfoLabel().getText(), "");
}

TEST_F (EditorTest, MessagesInsideTheQuietWindowAreDropped)
{
    editor->showInfo ("Before");
    processor->getSceneStore().quietFeedback();
    editor->showInfo ("Gate: 60%", "arpgate");
    EXPECT_EQ (view().getInfoText(), "Before");

    endQuietWindow();
    editor->showInfo ("After");
    EXPECT_EQ (view().getInfoText(), "After");
}

TEST_F (EditorTest, DelayedConfirmationArrivesAfterTheQuietWindow)
{
    processor->getSceneStore().quietFeedback();
    view().showInfoAfterQuietWindow ("Scene 3", "action.scene");
    EXPECT_NE (view().getInfoText().substring (0, 7), "Scene 3");
    EXPECT_TRUE (pumpUntil ([&] { return view().getInfoText().startsWith ("Scene 3 - Each of the 16 slots"); }))
        << view().getInfoText();
}

TEST_F (EditorTest, RootAndScaleCombosPostTheirMessages)
{
    auto& root = view().getRootCombo();
    auto& scale = view().getScaleCombo();

    root.setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_TRUE (view().getInfoText().startsWith ("Root: Off - No key lock.")) << view().getInfoText();
    view().updateScaleEnablement();
    EXPECT_FALSE (scale.isEnabled());

    root.setSelectedItemIndex (3, juce::sendNotificationSync);
    EXPECT_EQ (view().getInfoText(), "Root: " + root.getText() + " - Anchors the scale; held notes are read relative to it.");
    view().updateScaleEnablement();
    EXPECT_TRUE (scale.isEnabled());

    int harmonic = -1;
    for (int i = 0; i < scale.getNumItems(); ++i)
        if (scale.getItemText (i) == "Harm. Minor")
            harmonic = i;
    ASSERT_GE (harmonic, 0);
    scale.setSelectedItemIndex (harmonic, juce::sendNotificationSync);
    EXPECT_EQ (view().getInfoText(), "Scale: Harm. Minor - Minor with a raised 7th for a dramatic, exotic sound.");
}

TEST_F (EditorTest, ArrangerOverrideShowsOnTheCombosWithoutWritingParameters)
{
    auto& store = processor->getSceneStore();
    setParameter (processor->getValueTreeState(), ids::root, 5.0f);
    auto& marker = store.markers[1];
    marker.enabled = true;
    marker.stepPos = 0;
    MarkerAction action;
    action.kind = ActionKind::param;
    action.paramKind = ParamKind::root;
    action.paramValue = 0;    // "Off"
    marker.actions = { action };

    // Stopped: nothing is in force.
    view().syncRootScaleDisplay();
    EXPECT_FALSE (view().isRootScaleOverridden());
    EXPECT_EQ (view().getRootCombo().getSelectedItemIndex(), 5);

    // Playing past the marker: the combo shows "Off", the parameter keeps its value.
    const MarkerSlot rootOff = marker;
    open (true);
    auto& playing = processor->getSceneStore();
    setParameter (processor->getValueTreeState(), ids::root, 5.0f);
    playing.markers[1] = rootOff;
    setParameter (processor->getValueTreeState(), ids::arpArrangerEnabled, 1.0f);
    processor->prepareToPlay (48000.0, 512);
    processor->setStandalonePlaying (true);
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    for (int i = 0; i < 4; ++i)
        processor->processBlock (audio, midi);
    ASSERT_GE (processor->getCurrentStep(), 0);

    view().syncRootScaleDisplay();
    view().updateScaleEnablement();
    EXPECT_TRUE (view().isRootScaleOverridden());
    EXPECT_EQ (view().getRootCombo().getText(), "Off");
    EXPECT_FALSE (view().getScaleCombo().isEnabled());
    EXPECT_EQ (readInt (processor->getValueTreeState(), ids::root), 5);

    // Stopping restores the parameter's value on the next pass.
    processor->setStandalonePlaying (false);
    processor->processBlock (audio, midi);
    ASSERT_EQ (processor->getCurrentStep(), -1);
    view().syncRootScaleDisplay();
    EXPECT_FALSE (view().isRootScaleOverridden());
    EXPECT_EQ (view().getRootCombo().getSelectedItemIndex(), 5);
}
