#include "window/ControlSweep.h"

#include <array>

// Every dialog, opened the way a user opens it and answered from the keyboard alone: typed
// text goes to the field that has the focus, Return accepts, Escape leaves everything as it was.
namespace zintolo::testing
{
    namespace
    {
        struct DialogCase
        {
            const char* name;
            const char* title;
            std::function<void()> open;                      // the user's way in
            std::array<const char*, 2> typed;                // typed before Return, per round
            std::function<juce::String()> state;
            std::function<juce::String (int round)> afterReturn;
            bool undoable = true;                            // Return's change is one undo step
        };

        class DialogSweep : public ControlSweep
        {
        protected:
            // The row of a drop-down whose text starts with this (its text can carry a value).
            static juce::String itemStartingWith (const juce::ComboBox& box, const juce::String& start)
            {
                for (int i = 0; i < box.getNumItems(); ++i)
                    if (box.getItemText (i).startsWith (start))
                        return box.getItemText (i);
                return start;
            }

            void pickInto (juce::ComboBox& box, const juce::String& text)
            {
                const auto problem = pick (box, text);
                EXPECT_TRUE (problem.isEmpty()) << box.getTitle() << ": " << problem;
            }

            juce::String userPresetNames()
            {
                juce::StringArray names;
                for (const auto& p : processor->getPresetLibrary().getUserPresets())
                    names.add (p.name);
                return names.joinIntoString ("|");
            }

            // The dialog's first field must have the keyboard focus with all its text selected, so
            // typing replaces it.
            void expectFieldReadyForTyping (InlineDialog& dialog, const char* name)
            {
                auto* focused = juce::Component::getCurrentlyFocusedComponent();
                auto* field = dynamic_cast<juce::TextEditor*> (focused);
                ASSERT_TRUE (field != nullptr && dialog.isParentOf (field)) << name << ": its field does not have the keyboard focus";
                EXPECT_EQ (field->getHighlightedRegion().getLength(), field->getTotalNumChars())
                    << name << ": its text \"" << field->getText() << "\" is not all selected";
            }

            // A closed dialog hands the keyboard focus back to the window: left with nobody, keys
            // go to the standalone app's frame and Ctrl+Z does nothing until the user clicks.
            void expectFocusBackInWindow (const char* name, const char* how)
            {
                auto* focused = juce::Component::getCurrentlyFocusedComponent();
                EXPECT_TRUE (focused != nullptr && (focused == editor.get() || editor->isParentOf (focused)))
                    << name << ": after " << how << " nothing in the window has the keyboard focus";
            }

            InlineDialog* openCase (const DialogCase& c)
            {
                c.open();
                return waitForDialog (c.title);
            }

            void answer (const DialogCase& c)
            {
                const char* const rounds[] = { "first time", "second time" };
                for (int round = 0; round < 2; ++round)
                {
                    SCOPED_TRACE (rounds[round]);
                    const auto beforeOpen = c.state();
                    auto* dialog = openCase (c);
                    ASSERT_NE (dialog, nullptr) << c.name << ": the dialog did not open";
                    expectFieldReadyForTyping (*dialog, c.name);
                    // A user reads the dialog before typing: the press that opened it has settled
                    // into a step of its own by then, and Return's change cannot join it.
                    ASSERT_TRUE (pumpUntil ([&] { return ! processor->getEditHistory().hasSettlingEdit(); }, 3000));
                    type (c.typed[(size_t) round]);
                    pressReturn();
                    EXPECT_TRUE (waitForNoDialog()) << c.name << ": Return left the dialog open";
                    expectFocusBackInWindow (c.name, "Return");
                    EXPECT_TRUE (pumpUntil ([&] { return c.state() == c.afterReturn (round); }, 3000))
                        << c.name << ": after Return the state is " << c.state() << ", not " << c.afterReturn (round);

                    // Ctrl+Z takes back what Return did, as one step.
                    if (c.undoable)
                    {
                        press (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 'z'));
                        EXPECT_TRUE (pumpUntil ([&] { return c.state() == beforeOpen; }, 3000))
                            << c.name << ": after Ctrl+Z the state is " << c.state() << ", not " << beforeOpen;
                        // Ctrl+Y puts it back; the Escape round below starts from whatever is there.
                        press (juce::KeyPress ('y', juce::ModifierKeys::commandModifier, 'y'));
                        pumpUntil ([&] { return c.state() == c.afterReturn (round); }, 3000);
                    }

                    const auto before = c.state();
                    dialog = openCase (c);
                    ASSERT_NE (dialog, nullptr) << c.name << ": the dialog did not open again";
                    type ("99");
                    pressEscape();
                    EXPECT_TRUE (waitForNoDialog()) << c.name << ": Escape left the dialog open";
                    expectFocusBackInWindow (c.name, "Escape");
                    pump (30);
                    EXPECT_EQ (c.state(), before) << c.name << ": Escape changed the state";
                }
            }
        };

        TEST_F (DialogSweep, EveryDialogTakesTypedTextOnReturnAndNothingOnEscape)
        {
            const auto number = [] (float v) { return juce::String (v, 4); };
            const std::vector<DialogCase> cases {
                { "Free Rate", "Free Rate",
                  [this] { showTab (0); pickInto (arpTab().getRateCombo(), itemStartingWith (arpTab().getRateCombo(), "Free")); },
                  { "7.5", "12" },
                  [this] { return paramText (ids::arpFreeHz) + " " + paramText (ids::arpRate); },
                  [number] (int round) { return number (round == 0 ? 7.5f : 12.0f) + " " + number ((float) choices::freeRateIndex); } },
                // Picking the custom row again, with a custom number already in force, asks again.
                { "CC Number", "CC Number",
                  [this] { showTab (0); pickInto (arpTab().getLaneCombo(), itemStartingWith (arpTab().getLaneCombo(), "Custom")); },
                  { "20", "21" },
                  [this] { return paramText (ids::arpCcLaneNumber); },
                  [number] (int round) { return number (round == 0 ? 20.0f : 21.0f); } },
                // The second time a user preset is selected: the button reads "Edit", the field holds
                // its name, and Return saves a new one under the typed name.
                { "Save Preset", "Save Preset",
                  [this] { click (view().getSaveButton()); },
                  { "Sweep One", "Sweep Two" },
                  [this] { return userPresetNames() + " / " + view().getPresetCombo().getText(); },
                  [] (int round) { return juce::String (round == 0 ? "Sweep One / Sweep One" : "Sweep One|Sweep Two / Sweep Two"); },
                  false },
            };

            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.name);
                answer (c);
            }
        }

        // The delete confirmation has no field: Escape keeps the preset, Return deletes it.
        TEST_F (DialogSweep, DeleteConfirmationKeepsOnEscapeAndDeletesOnReturn)
        {
            for (const auto* name : { "Keep Me", "Delete Me", "Delete Me Too" })
            {
                click (view().getSaveButton());
                ASSERT_NE (waitForDialog ("Save Preset"), nullptr);
                press (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 'a'));   // whatever the field holds
                type (name);
                pressReturn();
                ASSERT_TRUE (waitForNoDialog());
            }
            ASSERT_EQ (userPresetNames(), "Keep Me|Delete Me|Delete Me Too");

            const auto openConfirmation = [this]() -> InlineDialog*
            {
                click (view().getSaveButton());
                auto* dialog = waitForDialog ("Save Preset");
                if (dialog == nullptr || dialog->findButton (3) == nullptr)
                    return nullptr;
                click (*dialog->findButton (3));   // "Delete"
                return waitForDialog ("Are you sure?");
            };

            for (const auto* expected : { "Keep Me|Delete Me", "Keep Me" })
            {
                SCOPED_TRACE (expected);
                const auto before = userPresetNames();
                ASSERT_NE (openConfirmation(), nullptr) << "no confirmation";
                pressEscape();
                EXPECT_TRUE (waitForNoDialog()) << "Escape left the confirmation open";
                EXPECT_EQ (userPresetNames(), before) << "Escape deleted";

                ASSERT_NE (openConfirmation(), nullptr) << "no confirmation the second time";
                pressReturn();
                EXPECT_TRUE (waitForNoDialog()) << "Return left the confirmation open";
                EXPECT_TRUE (pumpUntil ([&] { return userPresetNames() == expected; }, 3000))
                    << "after Return the user presets are " << userPresetNames();

                // The next round deletes "Delete Me", the last entry now: "<" goes round to it.
                for (int i = 0; i < 3 && userPresetNames().contains ("Delete Me") && view().getPresetCombo().getText() != "Delete Me"; ++i)
                    click (view().getPreviousButton());
            }
        }
    }
}
