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
