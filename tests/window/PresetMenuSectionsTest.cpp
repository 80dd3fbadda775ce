#include "window/ControlSweep.h"

#include "presets/PresetSections.h"

#include <algorithm>

// The preset list as a user meets it: opened with a click inside the window, its factory
// presets under headings by kind, the current entry ticked and in view, a pick loading the
// preset, and "<" and ">" crossing from one section into the next.
namespace zintolo::testing
{
    namespace
    {
        class PresetMenuSections : public ControlSweep
        {
        protected:
            static bool ticked (juce::Component& item)
            {
                auto* handler = item.getAccessibilityHandler();
                return handler != nullptr && handler->getCurrentState().isChecked();
            }

            // The menu's rows top to bottom, scrolled into view or not: "[Heading]" for a
            // section heading, else the entry's text.
            static juce::StringArray rowsOf (juce::Component& menu)
            {
                std::vector<std::pair<int, juce::String>> rows;
                for (auto* child : menu.getChildren())
                {
                    juce::String heading;
                    for (auto* inner : child->getChildren())
                        if (dynamic_cast<juce::PopupMenu::CustomComponent*> (inner) != nullptr && inner->getName().isNotEmpty())
                            heading = inner->getName();
                    const auto text = heading.isNotEmpty() ? "[" + heading + "]" : itemText (*child);
                    if (text.isNotEmpty())
                        rows.emplace_back (child->getY(), text);
                }
                std::stable_sort (rows.begin(), rows.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
                juce::StringArray texts;
                for (const auto& row : rows)
                    texts.add (row.second);
                return texts;
            }

            // Every entry sits under the heading of its kind, and the headings come in order.
            void expectSections (juce::Component& menu)
            {
                juce::StringArray headings;
                juce::String heading;
                int entries = 0;
                for (const auto& row : rowsOf (menu))
                {
                    if (row.startsWith ("["))
                    {
                        heading = row.substring (1, row.length() - 1);
                        headings.add (heading);
                        continue;
                    }
                    ++entries;
                    PresetEntry entry;
                    entry.factory = true;
                    entry.name = row;
                    EXPECT_EQ (heading, presetSectionHeading (entry)) << "\"" << row << "\" is under the wrong heading";
                }
                EXPECT_EQ (headings.joinIntoString ("|"), "Basics|Arrangements|Scenes");
                EXPECT_EQ (entries, processor->getPresetLibrary().getNumPresets());
            }

            // Exactly one entry is ticked, the one the box shows, and it is in view.
            void expectCurrentTicked (juce::Component& menu)
            {
                const auto current = view().getPresetCombo().getText();
                juce::StringArray tickedNames;
                for (auto* item : menuItems (menu))
                    if (ticked (*item))
                        tickedNames.add (itemText (*item));
                EXPECT_EQ (tickedNames.joinIntoString ("|"), current);
                if (auto* item = findItem (menu, current))
                    EXPECT_TRUE (itemVisible (menu, *item)) << "the current entry \"" << current << "\" is out of view";
            }
        };

        TEST_F (PresetMenuSections, TheListIsSectionedTicksTheCurrentEntryAndTheArrowsCrossSections)
        {
            struct Round { bool dark; const char* pickName; const char* next; };
            const Round rounds[] {
                { true, "ARR - Mirror", "SCENE - Crocodile" },   // last arrangement, first scene
                { false, "Empty", "ARR - Assembly" },            // last basic, first arrangement
            };

            auto& box = view().getPresetCombo();
            for (const auto& r : rounds)
            {
                SCOPED_TRACE (r.pickName);
                showTheme (r.dark);
                click (box);
                auto* menu = waitForMenu();
                ASSERT_NE (menu, nullptr) << "the list did not open";
                EXPECT_TRUE (editor->getScreenBounds().contains (menu->getScreenBounds())) << "the list leaves the window";
                expectSections (*menu);
                expectCurrentTicked (*menu);

                ASSERT_TRUE (clickMenuItem (*menu, r.pickName)) << menuProblem;
                EXPECT_EQ (box.getText(), r.pickName);
                const auto loaded = "Preset loaded: \"" + juce::String (r.pickName) + "\"";
                EXPECT_TRUE (pumpUntil ([&] { return info() == loaded; }, 3000)) << "after the pick the info bar says " << info();

                // Open again: the pick is the ticked entry now. This is the picture to look at.
                click (box);
                menu = waitForMenu();
                ASSERT_NE (menu, nullptr) << "the list did not open again";
                expectCurrentTicked (*menu);
                saveScreenshot (juce::String ("preset-menu-") + (r.dark ? "dark" : "light"));
                pressEscape();
                ASSERT_TRUE (waitForNoMenu());

                click (view().getNextButton());
                EXPECT_TRUE (pumpUntil ([&] { return box.getText() == r.next; }, 3000)) << "\">\" went to " << box.getText();
                click (view().getPreviousButton());
                EXPECT_TRUE (pumpUntil ([&] { return box.getText() == r.pickName; }, 3000)) << "\"<\" went to " << box.getText();
            }
        }
    }
}
