#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace zintolo
{
    // A question drawn inside the plug-in window instead of a separate window: title, optional
    // wrapped message, named text fields and a row of buttons with result codes. It covers its
    // whole parent; a press outside the panel, Escape or a button answers through onResult.
    // The dialog never closes itself: whoever handles the result removes and deletes it.
    class InlineDialog : public juce::Component,
                         private juce::FocusChangeListener
    {
    public:
        InlineDialog (const juce::String& title, const juce::String& message);
        ~InlineDialog() override;

        std::function<void (int result, InlineDialog* dialog)> onResult;

        void addButton (const juce::String& text, int result);
        void addTextField (const juce::String& name, const juce::String& initialText, const juce::String& labelText);
        juce::String getTextValue (const juce::String& name) const;
        void setButtonColour (int result, juce::Colour colour);
        void setMessageEmphasis (bool shouldEmphasise);

        // Says why an answer was refused, in a line of its own above the buttons, and hands the
        // keys back to the first field with its text selected for another try. The line stays
        // until the next refusal or until the field is edited; an empty text removes it.
        void showError (const juce::String& text);
        const juce::String& getErrorText() const noexcept { return error; }

        // Answers with a result code, as a button, Return or Escape would.
        void sendResult (int result);

        // The dialog on top of the others open in parent, if one is showing.
        static InlineDialog* topDialogOf (const juce::Component& parent);

        // Hands the keys to the first field (or to the dialog), unless a field or button of
        // the dialog holds them already.
        void takeKeyboardFocus();

        // The panel the dialog draws, in its own coordinates (valid after layout).
        juce::Rectangle<int> getPanelBounds() const noexcept { return panel; }

        juce::TextButton* findButton (int result) const;
        juce::TextEditor* findTextEditor (const juce::String& name) const;
        int getNumButtons() const noexcept { return (int) buttons.size(); }

        void mouseDown (const juce::MouseEvent&) override;
        void parentHierarchyChanged() override;
        void paint (juce::Graphics&) override;
        bool keyPressed (const juce::KeyPress&) override;
        void resized() override;

        static constexpr int panelWidth = 390;

        // The message's line width and font: a caller shortens a long name to fit one line.
        static constexpr int messageWidth = panelWidth - 32;
        static juce::Font messageFont (bool emphasised);

    private:
        struct Field
        {
            juce::String name;
            juce::Label label;
            juce::TextEditor editor;
        };

        struct ButtonEntry
        {
            int result = 0;
            juce::TextButton button;
        };

        juce::TextLayout makeMessageLayout (float width) const;
        juce::TextLayout makeErrorLayout (float width) const;
        int messageHeight() const;
        int errorHeight() const;
        juce::StringArray fieldTexts() const;
        void relayoutIfShown();
        bool isTopDialog() const;
        void globalFocusChanged (juce::Component* focused) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        juce::String title, message, error;
        juce::StringArray refusedTexts;   // the fields' texts when the error was shown
        std::vector<std::unique_ptr<Field>> fields;
        std::vector<std::unique_ptr<ButtonEntry>> buttons;
        bool messageEmphasis = false;
        juce::Rectangle<int> panel, errorArea;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineDialog)
    };
}
