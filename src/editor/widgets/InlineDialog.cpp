#include "editor/widgets/InlineDialog.h"

#include "editor/EditorFont.h"
#include "editor/Theme.h"

#include <cmath>

namespace zintolo
{
    namespace
    {
        constexpr int titleArea = 46;
        constexpr int fieldPitch = 52;
        constexpr int buttonRow = 44;
        constexpr int buttonWidth = 80;
        constexpr int buttonHeight = 28;
        constexpr int buttonGap = 10;
        constexpr int contentWidth = 358;
        constexpr float messageFontHeight = 15.0f;
        constexpr float errorFontHeight = 14.0f;
        constexpr int errorGap = 8;   // between the error line and the buttons

        juce::TextLayout wrappedText (const juce::String& content, const juce::Font& font, juce::Colour colour,
                                      float lineSpacing, float width)
        {
            juce::AttributedString text;
            text.setJustification (juce::Justification::topLeft);
            text.setWordWrap (juce::AttributedString::byWord);
            text.setLineSpacing (lineSpacing);
            text.append (content, font, colour);

            juce::TextLayout layout;
            layout.createLayout (text, width);
            return layout;
        }
    }

    InlineDialog::InlineDialog (const juce::String& t, const juce::String& m)
        : title (t), message (m)
    {
        setWantsKeyboardFocus (true);
        setAlwaysOnTop (true);
        setInterceptsMouseClicks (true, true);
        setTitle (title);
        setDescription (message);
        juce::Desktop::getInstance().addFocusChangeListener (this);
    }

    InlineDialog::~InlineDialog()
    {
        juce::Desktop::getInstance().removeFocusChangeListener (this);
    }

    void InlineDialog::sendResult (int result)
    {
        // The handler usually deletes this dialog, so it runs from a copy.
        if (auto handler = onResult)
            handler (result, this);
    }

    void InlineDialog::addButton (const juce::String& text, int result)
    {
        auto entry = std::make_unique<ButtonEntry>();
        entry->result = result;
        entry->button.setButtonText (text);
        entry->button.setTitle (text);
        entry->button.onClick = [this, result] { sendResult (result); };
        addAndMakeVisible (entry->button);
        buttons.push_back (std::move (entry));
        relayoutIfShown();
    }

    void InlineDialog::addTextField (const juce::String& name, const juce::String& initialText, const juce::String& labelText)
    {
        const auto& theme = *currentTheme;
        auto field = std::make_unique<Field>();
        field->name = name;

        field->label.setText (labelText, juce::dontSendNotification);
        field->label.setColour (juce::Label::textColourId, theme.text.withAlpha (0.85f));
        field->label.setBorderSize ({});   // its text lines up with the field below
        addAndMakeVisible (field->label);

        auto& editor = field->editor;
        editor.setText (initialText, false);
        editor.setTitle (labelText.upToLastOccurrenceOf (":", false, false).trim());
        editor.setColour (juce::TextEditor::backgroundColourId, theme.fieldFill);
        editor.setColour (juce::TextEditor::textColourId, theme.text);
        editor.setColour (juce::TextEditor::outlineColourId, theme.controlOutline);
        editor.setColour (juce::TextEditor::focusedOutlineColourId, theme.controlOutline);
        editor.setColour (juce::CaretComponent::caretColourId, theme.text);
        editor.setFont (editorFont (messageFontHeight));
        editor.onReturnKey = [this]
        {
            if (! buttons.empty())
                sendResult (buttons.front()->result);
        };
        editor.onEscapeKey = [this] { sendResult (0); };
        // Once the user changes the entry, the old reason no longer applies. A field reports
        // changes late, by message, so a keystroke just before the refusal must not clear it:
        // only a text other than the refused one does.
        editor.onTextChange = [this]
        {
            if (fieldTexts() != refusedTexts)
                showError ({});
        };
        addAndMakeVisible (editor);

        // The first field's text is selected, so typing replaces it.
        if (fields.empty())
            editor.selectAll();

        fields.push_back (std::move (field));
        relayoutIfShown();
    }

    juce::String InlineDialog::getTextValue (const juce::String& name) const
    {
        if (auto* editor = findTextEditor (name))
            return editor->getText();
        return {};
    }

    juce::TextEditor* InlineDialog::findTextEditor (const juce::String& name) const
    {
        for (auto& f : fields)
            if (f->name == name)
                return &f->editor;
        return nullptr;
    }

    juce::TextButton* InlineDialog::findButton (int result) const
    {
        for (auto& b : buttons)
            if (b->result == result)
                return &b->button;
        return nullptr;
    }

    void InlineDialog::setButtonColour (int result, juce::Colour colour)
    {
        if (auto* button = findButton (result))
        {
            button->setColour (juce::TextButton::textColourOffId, colour);
            button->setColour (juce::TextButton::textColourOnId, colour);
        }
    }

    void InlineDialog::setMessageEmphasis (bool shouldEmphasise)
    {
        messageEmphasis = shouldEmphasise;
        relayoutIfShown();
        repaint();
    }

    void InlineDialog::showError (const juce::String& text)
    {
        refusedTexts = fieldTexts();
        if (text != error)
        {
            error = text;
            setDescription (error.isEmpty() ? message : message + " " + error);
            relayoutIfShown();
            repaint();
        }
        if (error.isEmpty())
            return;

        // Every refusal is said again, even one with the same reason as the last.
        juce::AccessibilityHandler::postAnnouncement (error, juce::AccessibilityHandler::AnnouncementPriority::high);
        if (! fields.empty())
        {
            fields.front()->editor.grabKeyboardFocus();
            fields.front()->editor.selectAll();
        }
    }

    juce::StringArray InlineDialog::fieldTexts() const
    {
        juce::StringArray texts;
        for (auto& f : fields)
            texts.add (f->editor.getText());
        return texts;
    }

    void InlineDialog::relayoutIfShown()
    {
        if (getParentComponent() != nullptr)
            resized();
    }

    //==============================================================================
    void InlineDialog::mouseDown (const juce::MouseEvent& e)
    {
        if (e.eventComponent == this && ! panel.contains (e.getPosition()))
            sendResult (0);
    }

    void InlineDialog::parentHierarchyChanged()
    {
        if (auto* parent = getParentComponent())
        {
            setBounds (parent->getLocalBounds());

            // A dialog opened from a menu's answer appears while that menu still holds the
            // keys; once it has gone, ask again.
            juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<InlineDialog> (this)]
            {
                if (safe != nullptr)
                    safe->takeKeyboardFocus();
            });
        }
    }

    void InlineDialog::takeKeyboardFocus()
    {
        // Keys go to the first field, or to the dialog itself so Return and Escape answer.
        // A field or button the user moved to keeps the keys; the dialog itself holds them
        // only until its first field exists.
        if (! isShowing())
            return;

        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused != nullptr && focused != this && isParentOf (focused))
            return;

        if (! fields.empty())
            fields.front()->editor.grabKeyboardFocus();
        else
            grabKeyboardFocus();
    }

    InlineDialog* InlineDialog::topDialogOf (const juce::Component& parent)
    {
        for (int i = parent.getNumChildComponents(); --i >= 0;)
            if (auto* dialog = dynamic_cast<InlineDialog*> (parent.getChildComponent (i)))
                return dialog->isShowing() ? dialog : nullptr;
        return nullptr;
    }

    bool InlineDialog::isTopDialog() const
    {
        auto* parent = getParentComponent();
        return parent != nullptr && topDialogOf (*parent) == this;
    }

    void InlineDialog::globalFocusChanged (juce::Component* focused)
    {
        // The window's own focus event can arrive after the dialog took the keys (the menu that
        // opened it hands the window back late) and give them to whatever held them before: the
        // window, or a control under the dialog, where Return would press a button the user
        // cannot see. The keys come back here; a component outside the window keeps them.
        auto* parent = getParentComponent();
        if (focused == nullptr || focused == this || isParentOf (focused) || parent == nullptr
            || ! isShowing() || ! isTopDialog())
            return;

        if (focused->isParentOf (this) || parent->isParentOf (focused))
            takeKeyboardFocus();
    }

    bool InlineDialog::keyPressed (const juce::KeyPress& key)
    {
        if (key == juce::KeyPress::escapeKey)
        {
            sendResult (0);
            return true;
        }

        if (key == juce::KeyPress::returnKey && ! buttons.empty() && onResult)
        {
            sendResult (buttons.front()->result);
            return true;
        }

        return false;
    }

    //==============================================================================
    juce::Font InlineDialog::messageFont (bool emphasised)
    {
        return editorFont (messageFontHeight, emphasised ? juce::Font::bold : juce::Font::plain);
    }

    juce::TextLayout InlineDialog::makeMessageLayout (float width) const
    {
        return wrappedText (message, messageFont (messageEmphasis), currentTheme->text.withAlpha (0.85f), 4.0f, width);
    }

    juce::TextLayout InlineDialog::makeErrorLayout (float width) const
    {
        return wrappedText (error, editorFont (errorFontHeight, juce::Font::bold), currentTheme->dangerText, 2.0f, width);
    }

    int InlineDialog::errorHeight() const
    {
        if (error.isEmpty())
            return 0;
        return (int) std::ceil (makeErrorLayout ((float) contentWidth).getHeight()) + 1;
    }

    int InlineDialog::messageHeight() const
    {
        if (message.isEmpty())
            return 0;
        return juce::jmax (18, (int) makeMessageLayout ((float) contentWidth).getHeight() + 1);
    }

    void InlineDialog::resized()
    {
        const auto b = getLocalBounds();
        const int mh = messageHeight();

        int a = titleArea;
        if (message.isNotEmpty())
            a = titleArea + mh + (fields.empty() ? 20 : 6);
        a += fieldPitch * (int) fields.size();
        const int eh = errorHeight();
        if (eh > 0)
            a += eh + errorGap;

        const int h = a + buttonRow;
        panel = { b.getX() + b.getWidth() / 2 - panelWidth / 2, (b.getHeight() - h) / 2, panelWidth, h };

        int e = panel.getY() + titleArea + (message.isNotEmpty() ? mh + 6 : 0);
        for (auto& f : fields)
        {
            f->label.setBounds (panel.getX() + 16, e, contentWidth, 18);
            f->editor.setBounds (panel.getX() + 16, e + 18, contentWidth, 28);
            e += fieldPitch;
        }
        errorArea = { panel.getX() + 16, panel.getBottom() - buttonRow - errorGap - eh, contentWidth, eh };

        const int n = (int) buttons.size();
        const int rowWidth = n * (buttonWidth + buttonGap) - buttonGap;
        int x = n == 1 ? panel.getX() + panelWidth / 2 - buttonWidth / 2
                       : panel.getRight() - 16 - rowWidth;
        for (auto& entry : buttons)
        {
            entry->button.setBounds (x, panel.getBottom() - buttonRow, buttonWidth, buttonHeight);
            x += buttonWidth + buttonGap;
        }

        takeKeyboardFocus();
    }

    void InlineDialog::paint (juce::Graphics& g)
    {
        const auto& theme = *currentTheme;
        const auto p = panel.toFloat();

        g.setColour (theme.panel);
        g.fillRoundedRectangle (p, 8.0f);
        g.setColour (theme.panelOutline);
        g.drawRoundedRectangle (p, 8.0f, 1.5f);

        g.setColour (theme.text);
        g.setFont (boldEditorFont (17.0f));
        g.drawText (title, panel.getX() + 16, panel.getY() + 16, panel.getWidth() - 32, 30,
                    juce::Justification::centredLeft, true);

        if (message.isNotEmpty())
        {
            const int w = panel.getWidth() - 32;
            makeMessageLayout ((float) w).draw (g, juce::Rectangle<int> (panel.getX() + 16, panel.getY() + titleArea,
                                                                         w, messageHeight()).toFloat());
        }

        if (error.isNotEmpty())
            makeErrorLayout ((float) errorArea.getWidth()).draw (g, errorArea.toFloat());
    }

    std::unique_ptr<juce::AccessibilityHandler> InlineDialog::createAccessibilityHandler()
    {
        return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::dialogWindow);
    }
}
