#include "window/ControlSweep.h"

// The header and the preset bar, worked through the window's peer.
namespace zintolo::testing
{
    namespace
    {
        class HeaderSweep : public ControlSweep
        {
        protected:
            // Every parameter's value: a preset load moves some of them.
            juce::String allParameters()
            {
                juce::String s;
                for (const auto* id : ids::allInHostOrder)
                    s << paramText (id) << " ";
                return s;
            }

            juce::String presetName (int index)
            {
                const auto& presets = processor->getPresetLibrary().getPresets();
                return index < (int) presets.size() ? presets[(size_t) index].name : juce::String();
            }
        };

        TEST_F (HeaderSweep, EveryHeaderAndPresetBarControlWorksEveryTime)
        {
            sweep ({
                { "Root drop-down", Gesture::pick, [this] { return &view().getRootCombo(); },
                  [this] { return paramText (ids::root); }, {},
                  [] (int round) { return juce::String (round == 0 ? "D" : "A"); } },
                { "Scale drop-down", Gesture::pick, [this] { return &view().getScaleCombo(); },
                  [this] { return paramText (ids::scale); } },
                { "Preset drop-down", Gesture::pick, [this] { return &view().getPresetCombo(); },
                  [this] { return allParameters(); }, {},
                  [this] (int round) { return presetName (round == 0 ? 3 : 1); } },
                { "Next preset", Gesture::click, [this] { return &view().getNextButton(); },
                  [this] { return view().getPresetCombo().getText() + allParameters(); } },
                { "Previous preset", Gesture::click, [this] { return &view().getPreviousButton(); },
                  [this] { return view().getPresetCombo().getText() + allParameters(); } },
                { "Play", Gesture::toggle, [this] { return &view().getPlayButton(); },
                  [this] { return juce::String (processor->isStandalonePlaying() ? "playing" : "stopped"); } },
            });
        }

        // The root box names a black key as its key writes it, as the playing line beside it
        // does: a user picking from the menu sees the name the key takes.
        TEST_F (HeaderSweep, TheRootBoxNamesItsBlackKeysAsTheKeyWritesThem)
        {
            struct Step { const char* scale; const char* root; const char* shown; int pitchClass; };
            const Step steps[] {
                { "Minor", "Bb", "Bb", 10 },    // Bb minor: five flats
                { "Major", nullptr, "Bb", 10 },
                { "Minor", "Db", "C#", 1 },     // C# minor (four sharps), not Db minor
                { "Major", nullptr, "Db", 1 },  // Db major (five flats), not C# major
                { nullptr, "B", "B", 11 },
                { nullptr, "D#", "Eb", 3 },     // from B major's sharp names to Eb major
                { "Minor", "Ab", "G#", 8 },     // G# minor (five sharps)
                { "Dorian", "Gb", "F#", 6 },    // F# Dorian: E major's notes
            };

            auto& root = view().getRootCombo();
            for (const auto& step : steps)
            {
                SCOPED_TRACE (juce::String (step.scale != nullptr ? step.scale : "-") + " / " + (step.root != nullptr ? step.root : "-"));
                if (step.scale != nullptr)
                    ASSERT_EQ (pick (view().getScaleCombo(), step.scale), juce::String());
                if (step.root != nullptr)
                    ASSERT_EQ (pick (root, step.root), juce::String());
                pump (30);
                EXPECT_EQ (root.getText(), step.shown);
                EXPECT_EQ (juce::roundToInt (param (ids::root)) - 1, step.pitchClass);
                if (step.root != nullptr)
                    EXPECT_TRUE (info().startsWith (juce::String ("Root: ") + step.shown + " - ")) << info();
            }
        }

        TEST_F (HeaderSweep, EveryTabComesToTheFrontWhenItsButtonIsClicked)
        {
            auto& tabs = view().getTabs();
            for (const int index : { 1, 2, 0, 2, 1, 0 })
            {
                click (*tabs.getTabbedButtonBar().getTabButton (index));
                EXPECT_TRUE (pumpUntil ([&] { return tabs.getCurrentTabIndex() == index; }, 3000))
                    << "tab " << index << " did not come to the front";
                EXPECT_TRUE (tabs.getCurrentContentComponent() != nullptr && tabs.getCurrentContentComponent()->isShowing());
            }
        }
    }
}
