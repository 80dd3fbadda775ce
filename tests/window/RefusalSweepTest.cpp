#include "window/ControlSweep.h"

#include <typeinfo>

// Answers a dialog cannot take are refused out loud: the dialog stays open, says why in its
// error line, and leaves everything as it was until the user enters something it can take.
// Each dialog is opened twice, in the dark theme and then the light one, and each refusal is
// made from the keyboard (Return) and with the mouse (its button).
namespace zintolo::testing
{
    namespace
    {
        class RefusalSweep : public ControlSweep
        {
        protected:
            juce::String userPresetNames()
            {
                juce::StringArray names;
                for (const auto& p : processor->getPresetLibrary().getUserPresets())
                    names.add (p.name);
                return names.joinIntoString ("|");
            }

            // Xvfb without a window manager now and then hands the window a late focus event,
            // and JUCE then gives the keys to the window itself, as it does when a user clicks
            // back into it. A user would click into the field and type again; so does the test.
            bool keysInDialog()
            {
                auto* dialog = topDialog();
                return dialog != nullptr && dialog->isParentOf (juce::Component::getCurrentlyFocusedComponent());
            }

            void selectAllAndType (const juce::String& text)
            {
                for (int attempt = 0; attempt < 3; ++attempt)
                {
                    if (auto* dialog = topDialog(); dialog != nullptr && ! keysInDialog())
                        for (auto* child : dialog->getChildren())
                            if (auto* field = dynamic_cast<juce::TextEditor*> (child))
                            {
                                click (*field);
                                break;
                            }
                    press (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 'a'));
                    if (text.isEmpty())
                        press (juce::KeyPress (juce::KeyPress::backspaceKey));
                    else
                        type (text);
                    if (keysInDialog())
                        return;
                }
            }

            // The dialog is still there, still the top one, and says why it refused.
            void expectRefused (const juce::String& title, const juce::String& reason, const juce::String& entry)
            {
                pump (20);
                auto* dialog = topDialog();
                ASSERT_TRUE (dialog != nullptr && dialog->getTitle() == title) << "\"" << entry << "\" closed the dialog";
                EXPECT_EQ (dialog->getErrorText(), reason) << "\"" << entry << "\" was refused without a word";
                // The refused text is selected, so the next try replaces it.
                // The keys stay with the field, not with the button that was clicked (the window
                // itself may have taken them from a late focus event, see above).
                auto* focused = juce::Component::getCurrentlyFocusedComponent();
                if (focused == editor.get())
                    return;
                auto* field = dynamic_cast<juce::TextEditor*> (focused);
                ASSERT_TRUE (field != nullptr && dialog->isParentOf (field))
                    << "after \"" << entry << "\" the field lost the keys to "
                    << (focused == nullptr ? juce::String ("nobody") : focused->getTitle() + " " + typeid (*focused).name());
                EXPECT_EQ (field->getHighlightedRegion().getLength(), field->getTotalNumChars());
            }

            // A dialog takes the keys once it is on screen; a user reads it before typing.
            bool waitForFieldFocus (InlineDialog& dialog)
            {
                return pumpUntil ([&] { return dialog.isParentOf (juce::Component::getCurrentlyFocusedComponent()); }, 3000);
            }

            juce::String customLaneItem()
            {
                auto& box = arpTab().getLaneCombo();
                for (int i = 0; i < box.getNumItems(); ++i)
                    if (box.getItemText (i).startsWith ("Custom"))
                        return box.getItemText (i);
                return "Custom...";
            }
        };

        TEST_F (RefusalSweep, TheCcNumberDialogRefusesAnythingButAWholeNumberFrom0To127)
        {
            const juce::String reason = "Only whole numbers from 0 to 127 are CC numbers.";
            for (int round = 0; round < 2; ++round)
            {
                SCOPED_TRACE (round == 0 ? "first time" : "second time");
                showTheme (round == 0);
                showTab (0);
                const auto problem = pick (arpTab().getLaneCombo(), customLaneItem());
                ASSERT_TRUE (problem.isEmpty()) << problem;
                auto* dialog = waitForDialog ("CC Number");
                ASSERT_NE (dialog, nullptr) << "the dialog did not open";
                ASSERT_TRUE (waitForFieldFocus (*dialog)) << "the dialog's field never got the keys";
                const auto before = paramText (ids::arpCcLaneNumber);

                for (const auto* entry : { "abc", "128", "-1", "12.5", "" })
                {
                    selectAllAndType (entry);
                    pressReturn();
                    expectRefused ("CC Number", reason, entry);
                    EXPECT_EQ (paramText (ids::arpCcLaneNumber), before) << "\"" << entry << "\" changed the controller";
                }
                saveScreenshot (juce::String ("refusal-cc-number-") + (round == 0 ? "dark" : "light"));

                selectAllAndType ("300");
                click (*dialog->findButton (1));   // "OK" with the mouse
                expectRefused ("CC Number", reason, "300 and OK");

                const auto number = round == 0 ? 20 : 127;
                selectAllAndType (juce::String (number));
                pressReturn();
                EXPECT_TRUE (waitForNoDialog()) << number << " did not close the dialog";
                EXPECT_TRUE (pumpUntil ([&] { return paramText (ids::arpCcLaneNumber) == juce::String ((float) number, 4); }, 3000))
                    << "the controller is " << paramText (ids::arpCcLaneNumber);
            }
        }

        TEST_F (RefusalSweep, TheSavePresetDialogRefusesAnEmptyName)
        {
            const juce::String reason = "A preset needs a name. Spaces alone are not one.";
            for (int round = 0; round < 2; ++round)
            {
                SCOPED_TRACE (round == 0 ? "first time" : "second time");
                showTheme (round == 0);
                const auto before = userPresetNames();
                click (view().getSaveButton());
                auto* dialog = waitForDialog ("Save Preset");
                ASSERT_NE (dialog, nullptr) << "the dialog did not open";
                ASSERT_TRUE (waitForFieldFocus (*dialog)) << "the dialog's field never got the keys";

                selectAllAndType ({});
                pressReturn();
                expectRefused ("Save Preset", reason, "");
                saveScreenshot (juce::String ("refusal-preset-name-") + (round == 0 ? "dark" : "light"));

                selectAllAndType ("   ");
                click (*dialog->findButton (1));   // "Save As" with the mouse
                expectRefused ("Save Preset", reason, "three spaces and Save As");
                EXPECT_EQ (userPresetNames(), before) << "a nameless preset was saved";

                const auto name = juce::String (round == 0 ? "Named" : "Named Too");
                selectAllAndType (name);
                pressReturn();
                EXPECT_TRUE (waitForNoDialog()) << "a good name did not close the dialog";
                EXPECT_TRUE (userPresetNames().endsWith (name)) << "saved: " << userPresetNames();
            }
        }
    }
}
