#include "window/ControlSweep.h"

// Where drop-down menus open and how they look: inside the plug-in window (hosts clip or
// misplace windows of their own), in the window's theme, at the window's scale, and with the
// current entry in view.
namespace zintolo::testing
{
    namespace
    {
        struct DropDown
        {
            const char* name;
            int tab;
            std::function<juce::ComboBox* (MainView&)> find;
        };

        juce::ComboBox* settingsBox (MainView& v, const char* id)
        {
            return dynamic_cast<juce::ComboBox*> (v.getSettingsTab().findChildWithID (id));
        }

        juce::ComboBox* arpBox (MainView& v, const juce::String& title)
        {
            for (auto* c : v.getArpTab().getChildren())
                if (c->getTitle() == title)
                    return dynamic_cast<juce::ComboBox*> (c);
            return nullptr;
        }

        const std::vector<DropDown>& everyDropDown()
        {
            static const std::vector<DropDown> boxes {
                { "Root", 0, [] (MainView& v) { return &v.getRootCombo(); } },
                { "Scale", 0, [] (MainView& v) { return &v.getScaleCombo(); } },
                { "Preset", 0, [] (MainView& v) { return &v.getPresetCombo(); } },
                { "Randomize scope", 0, [] (MainView& v) { return &v.getArpTab().getScopeCombo(); } },
                { "Bass", 0, [] (MainView& v) { return arpBox (v, "Bass"); } },
                { "Chord Type", 0, [] (MainView& v) { return arpBox (v, "Chord Type"); } },
                { "Voicing", 0, [] (MainView& v) { return arpBox (v, "Voicing"); } },
                { "Mode", 0, [] (MainView& v) { return &v.getArpTab().getModeCombo(); } },
                { "Rate", 0, [] (MainView& v) { return &v.getArpTab().getRateCombo(); } },
                { "Chord", 0, [] (MainView& v) { return arpBox (v, "Chord"); } },
                { "Modulation lane target", 0, [] (MainView& v) { return &v.getArpTab().getLaneCombo(); } },
                { "Arranger scope", 1, [] (MainView& v) { return &v.getArrangerTab().getRollView().getScopeBox(); } },
                { "MIDI Channel", 2, [] (MainView& v) { return settingsBox (v, ids::midiChannel); } },
                { "Velocity", 2, [] (MainView& v) { return settingsBox (v, ids::velocityMode); } },
                { "Transpose", 2, [] (MainView& v) { return settingsBox (v, ids::globalTranspose); } },
            };
            return boxes;
        }

        class PopupMenuPlacement : public ControlSweep
        {
        protected:
            void SetUp() override
            {
                ControlSweep::SetUp();
                if (! IsSkipped() && ! HasFatalFailure())
                    setParameter (parameters(), ids::arpArrangerEnabled, 1.0f);   // its tools are live
            }

            juce::Component* openMenuOf (juce::ComboBox& box)
            {
                click (box);
                return waitForMenu();
            }

            void closeMenus()
            {
                pressEscape();
                if (! waitForNoMenu())
                    juce::PopupMenu::dismissAllActiveMenus();
                waitForNoMenu();
            }

            // Height of a row on screen over the height of its box on screen.
            float rowToBoxRatio (juce::ComboBox& box)
            {
                auto* menu = openMenuOf (box);
                if (menu == nullptr)
                    return 0.0f;
                const auto items = menuItems (*menu);
                const auto ratio = items.empty() ? 0.0f
                                                 : (float) items.back()->getScreenBounds().getHeight()
                                                       / (float) box.getScreenBounds().getHeight();
                closeMenus();
                return ratio;
            }
        };

        // Each drop-down is opened three times: a menu that opens once and then never again
        // is the fault users meet first.
        TEST_F (PopupMenuPlacement, EveryDropDownOpensEveryTimeInsideTheWindowInItsTheme)
        {
            for (const auto& d : everyDropDown())
            {
                SCOPED_TRACE (d.name);
                showTab (d.tab);
                auto* box = d.find (view());
                ASSERT_NE (box, nullptr);
                for (int round = 0; round < 3; ++round)
                {
                    auto* menu = openMenuOf (*box);
                    if (menu == nullptr)
                    {
                        ADD_FAILURE() << d.name << ": the menu did not open on click " << round + 1;
                        juce::PopupMenu::dismissAllActiveMenus();
                        continue;
                    }
                    EXPECT_TRUE (editor->isParentOf (menu)) << d.name << ": the menu is a window of its own";
                    EXPECT_TRUE (editor->getScreenBounds().contains (menu->getScreenBounds()))
                        << d.name << ": the menu at " << menu->getScreenBounds().toString() << " leaves the window at "
                        << editor->getScreenBounds().toString();
                    EXPECT_EQ (&menu->getLookAndFeel(), &editor->getZintoloLookAndFeel()) << d.name << ": the menu is not themed";
                    closeMenus();
                }
            }
        }

        // The last preset selected: the list opens inside the window, shows a screenful of
        // entries, and the current one among them.
        TEST_F (PopupMenuPlacement, PresetListWithTheLastEntrySelectedShowsItInsideTheWindow)
        {
            click (view().getPreviousButton());   // from "Default", the first entry, round to the last
            auto& box = view().getPresetCombo();
            const auto& presets = processor->getPresetLibrary().getPresets();
            ASSERT_TRUE (pumpUntil ([&] { return box.getText() == presets.back().name; }, 3000)) << "\"<\" did not go round to the last preset";

            auto* menu = openMenuOf (box);
            ASSERT_NE (menu, nullptr);
            EXPECT_TRUE (editor->getScreenBounds().contains (menu->getScreenBounds()))
                << "the list at " << menu->getScreenBounds().toString() << " leaves the window at " << editor->getScreenBounds().toString();
            EXPECT_GE (visibleItemCount (*menu), 12) << "the list shows only a sliver";
            auto* current = findItem (*menu, presets.back().name);
            ASSERT_NE (current, nullptr);
            EXPECT_TRUE (itemVisible (*menu, *current)) << "the current entry is scrolled out of view";
            closeMenus();
        }

        // At the smallest window every control is drawn at three quarters; its menu must be too,
        // not at full size beside it.
        TEST_F (PopupMenuPlacement, MenusScaleWithTheWindow)
        {
            const std::vector<DropDown> sample { everyDropDown()[0], everyDropDown()[7], everyDropDown()[12] };

            std::vector<float> opening;
            for (const auto& d : sample)
            {
                showTab (d.tab);
                opening.push_back (rowToBoxRatio (*d.find (view())));
            }

            auto* constrainer = editor->getConstrainer();
            ASSERT_NE (constrainer, nullptr);
            editor->setSize (constrainer->getMinimumWidth(), constrainer->getMinimumHeight());
            pumpUntil ([&] { return editor->getWidth() == constrainer->getMinimumWidth(); }, 3000);
            pump (50);

            for (size_t i = 0; i < sample.size(); ++i)
            {
                SCOPED_TRACE (sample[i].name);
                showTab (sample[i].tab);
                const auto smallest = rowToBoxRatio (*sample[i].find (view()));
                ASSERT_GT (opening[i], 0.0f) << "no menu at the opening size";
                ASSERT_GT (smallest, 0.0f) << "no menu at the smallest size";
                EXPECT_NEAR (smallest / opening[i], 1.0f, 0.12f)
                    << "rows are " << smallest << " box heights tall at the smallest size, " << opening[i] << " at the opening size";
            }
        }
    }
}
