#include "editor/ZintoloLookAndFeel.h"

#include "editor/EditorFont.h"

namespace zintolo
{
    namespace
    {
        constexpr float cornerRadius = 6.0f;
        constexpr float standardFontHeight = 15.0f;
        constexpr int arrowSpace = 20;
        constexpr int textMargin = 3;
    }

    ZintoloLookAndFeel::ZintoloLookAndFeel()
    {
        applyTheme (*currentTheme);
    }

    void ZintoloLookAndFeel::applyTheme (const Theme& theme)
    {
        setColourScheme (theme.isDark ? getDarkColourScheme() : getLightColourScheme());

        for (int id : { (int) juce::Label::textColourId, (int) juce::TextButton::textColourOnId, (int) juce::TextButton::textColourOffId,
                        (int) juce::ComboBox::textColourId, (int) juce::ToggleButton::textColourId })
            setColour (id, theme.text);

        setColour (juce::ComboBox::outlineColourId, theme.controlOutline);
        setColour (juce::TextButton::buttonColourId, theme.controlFill);
        setColour (juce::ComboBox::backgroundColourId, theme.controlFill);
        setColour (juce::PopupMenu::backgroundColourId, theme.panel);
        setColour (juce::PopupMenu::textColourId, theme.text);
        setColour (juce::PopupMenu::highlightedBackgroundColourId, theme.accent);
        setColour (juce::PopupMenu::highlightedTextColourId, theme.onAccentText);
        setColour (juce::TooltipWindow::backgroundColourId, theme.panel);
        setColour (juce::TooltipWindow::textColourId, theme.text);
        setColour (juce::TooltipWindow::outlineColourId, theme.accent);

        // JUCE's light scheme draws selected field text white on pale grey: selected text
        // takes the accent like a highlighted menu item.
        setColour (juce::TextEditor::backgroundColourId, theme.fieldFill);
        setColour (juce::TextEditor::textColourId, theme.text);
        setColour (juce::TextEditor::highlightColourId, theme.accent);
        setColour (juce::TextEditor::highlightedTextColourId, theme.onAccentText);
        setColour (juce::TextEditor::outlineColourId, theme.controlOutline);
        setColour (juce::CaretComponent::caretColourId, theme.text);
    }

    bool ZintoloLookAndFeel::hasFlag (const juce::Component& c, const char* property)
    {
        return (bool) c.getProperties().getWithDefault (property, false);
    }

    //==============================================================================
    void ZintoloLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                                   bool isMouseOverButton, bool isButtonDown)
    {
        const auto base = buttonFill (backgroundColour, button.isEnabled(), isMouseOverButton, isButtonDown);
        const auto b = button.getLocalBounds().toFloat();
        const juce::Rectangle<float> r (b.getX() + 0.5f, b.getY() + 0.5f,
                                        juce::jmax (0.0f, b.getWidth() - 1.0f), juce::jmax (0.0f, b.getHeight() - 1.0f));
        g.setColour (base);
        g.fillRoundedRectangle (r, cornerRadius);
        // Disabled, the body fades and the text stays readable: the faded outline is what
        // tells the state.
        g.setColour (button.findColour (juce::ComboBox::outlineColourId)
                         .withMultipliedAlpha (button.isEnabled() ? 1.0f : disabledFillAlpha));
        g.drawRoundedRectangle (r, cornerRadius, 1.0f);
    }

    juce::Colour ZintoloLookAndFeel::buttonFill (juce::Colour background, bool enabled, bool hovered, bool down) noexcept
    {
        auto base = background.withMultipliedSaturation (0.9f).withMultipliedAlpha (enabled ? 1.0f : disabledFillAlpha);

        if (down)
            base = base.contrasting (0.1f);   // 0.2 lit the dark theme's button past its text
        else if (hovered)
            base = base.contrasting (0.05f);
        return base;
    }

    juce::Colour ZintoloLookAndFeel::buttonTextColour (juce::Colour text, bool enabled) noexcept
    {
        return enabled ? text : disabledTextColour (text);
    }

    juce::Font ZintoloLookAndFeel::getTextButtonFont (juce::TextButton&, int)
    {
        return editorFont (standardFontHeight);
    }

    void ZintoloLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
    {
        // JUCE's own layout, with our fade for a disabled button.
        const auto font = getTextButtonFont (button, button.getHeight());
        g.setFont (font);
        g.setColour (buttonTextColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                                                   : juce::TextButton::textColourOffId),
                                       button.isEnabled()));

        const int yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
        const int cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
        const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
        const int leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
        const int rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
        const int textWidth = button.getWidth() - leftIndent - rightIndent;

        if (textWidth > 0)
            g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth, button.getHeight() - yIndent * 2,
                              juce::Justification::centred, 2);
    }

    //==============================================================================
    void ZintoloLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
    {
        if (! editor.isEnabled())
            return;

        const bool focused = editor.hasKeyboardFocus (true) && ! editor.isReadOnly();
        g.setColour (editor.findColour (focused ? juce::TextEditor::focusedOutlineColourId
                                                : juce::TextEditor::outlineColourId));
        g.drawRect (0, 0, width, height, 1);
    }

    //==============================================================================
    juce::Font ZintoloLookAndFeel::getPopupMenuFont()
    {
        return editorFont (standardFontHeight);
    }

    juce::Component* ZintoloLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
    {
        // Menus stay inside the plug-in window: hosts may clip or mis-place separate windows.
        // Inside the scaled view they scale with it and keep off anything a host or the
        // standalone app draws around the view (a title bar, an options bar).
        if (auto* target = options.getTargetComponent())
        {
            for (auto* c = target; c != nullptr; c = c->getParentComponent())
                if (hasFlag (*c, menuHostProperty))
                    return c;

            if (auto* top = target->getTopLevelComponent())
                return top;
        }

        return options.getParentComponent();
    }

    //==============================================================================
    void ZintoloLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
    {
        const bool insideProperty = box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr;
        const float corner = insideProperty ? 0.0f : cornerRadius;
        const auto w = (float) width, h = (float) height;

        const auto fade = box.isEnabled() ? 1.0f : disabledFillAlpha;
        g.setColour (box.findColour (juce::ComboBox::backgroundColourId).withMultipliedAlpha (fade));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, corner);
        g.setColour (box.findColour (juce::ComboBox::outlineColourId).withMultipliedAlpha (fade));
        g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, corner, 1.0f);

        if (hasFlag (box, showArrowProperty))
        {
            juce::Path arrow;
            arrow.startNewSubPath (w - 14.0f, h * 0.5f - 2.0f);
            arrow.lineTo (w - 10.0f, h * 0.5f + 2.0f);
            arrow.lineTo (w - 6.0f, h * 0.5f - 2.0f);
            const auto arrowColour = box.findColour (juce::ComboBox::textColourId);
            g.setColour (box.isEnabled() ? arrowColour : disabledTextColour (arrowColour));
            g.strokePath (arrow, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
    }

    juce::Font ZintoloLookAndFeel::getComboBoxFont (juce::ComboBox&)
    {
        return editorFont (standardFontHeight);
    }

    void ZintoloLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
    {
        const int arrow = hasFlag (box, showArrowProperty) ? arrowSpace : 0;
        label.setBounds (1, 1, juce::jmax (0, box.getWidth() - 2 - arrow), juce::jmax (0, box.getHeight() - 2));
        // A narrower margin than a plain label's, so the longer choices fit their boxes.
        label.setBorderSize ({ 1, textMargin, 1, textMargin });
        label.setFont (getComboBoxFont (box));
    }

    juce::PopupMenu::Options ZintoloLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
    {
        auto options = juce::PopupMenu::Options().withTargetComponent (&box)
                                                 .withInitiallySelectedItem (box.getSelectedId())
                                                 .withMinimumWidth (box.getWidth())
                                                 .withMaximumNumColumns (1)
                                                 .withStandardItemHeight (label.getHeight());

        if (hasFlag (box, scrollToSelectedProperty))
            options = options.withItemThatMustBeVisible (box.getSelectedId());

        return options;
    }

    juce::Font ZintoloLookAndFeel::getLabelFont (juce::Label& label)
    {
        return editorFont (standardFontHeight, label.getFont().getStyleFlags());
    }

    void ZintoloLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
    {
        g.fillAll (label.findColour (juce::Label::backgroundColourId));

        if (! label.isBeingEdited())
        {
            const auto font = getLabelFont (label);
            const auto colour = label.findColour (juce::Label::textColourId);
            g.setColour (label.isEnabled() ? colour : disabledTextColour (colour));
            g.setFont (font);

            const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
            if (hasFlag (label, singleLineProperty))
                g.drawText (label.getText(), area, label.getJustificationType(), true);
            else
                g.drawFittedText (label.getText(), area, label.getJustificationType(),
                                  juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                                  label.getMinimumHorizontalScale());

            const auto outline = label.findColour (juce::Label::outlineColourId);
            g.setColour (label.isEnabled() ? outline : outline.withMultipliedAlpha (disabledFillAlpha));
        }
        else if (label.isEnabled())
        {
            g.setColour (label.findColour (juce::Label::outlineColourId));
        }

        g.drawRect (label.getLocalBounds());
    }

    //==============================================================================
    void ZintoloLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                               float startAngle, float endAngle, juce::Slider& slider)
    {
        const auto& theme = *currentTheme;
        const bool danger = hasFlag (slider, dangerModeProperty);

        const juce::Rectangle<float> inner ((float) x + 4.0f, (float) y + 4.0f,
                                            juce::jmax (0.0f, (float) width - 8.0f), juce::jmax (0.0f, (float) height - 8.0f));
        const float r = juce::jmin (inner.getWidth(), inner.getHeight()) * 0.5f;
        const auto centre = inner.getCentre();

        g.setColour (theme.controlFill);
        g.fillEllipse (centre.x - r, centre.y - r, 2.0f * r, 2.0f * r);
        g.setColour (danger ? dangerRed : theme.controlOutline);
        g.drawEllipse (centre.x - r, centre.y - r, 2.0f * r, 2.0f * r, danger ? 2.5f : 1.5f);

        const float angle = startAngle + position * (endAngle - startAngle) - juce::MathConstants<float>::halfPi;
        const float dot = 0.22f * r;
        const juce::Point<float> p (centre.x + 0.7f * r * std::cos (angle), centre.y + 0.7f * r * std::sin (angle));
        g.setColour (knobPointerColour (theme, danger));
        g.fillEllipse (p.x - dot, p.y - dot, 2.0f * dot, 2.0f * dot);
    }

    juce::Colour ZintoloLookAndFeel::knobPointerColour (const Theme& theme, bool danger) noexcept
    {
        // dangerRed on the dark knob body was below 3:1.
        return danger ? theme.dangerText : theme.accent;
    }

    //==============================================================================
    int ZintoloLookAndFeel::getTabButtonOverlap (int)
    {
        return 0;
    }

    juce::Path ZintoloLookAndFeel::tabShape (juce::Rectangle<int> r, int index, int numTabs)
    {
        const bool first = index == 0;
        const bool last = index == numTabs - 1;

        const int left = first ? r.getX() + 8 : r.getX();
        int width = first ? juce::jmax (0, r.getWidth() - 8) : r.getWidth();
        if (last)
            width = juce::jmax (0, width - 8);

        const int topInset = juce::jmin (r.getHeight(), 10);
        const int top = r.getY() + topInset;
        const int height = juce::jmin (r.getHeight() - topInset, 26);

        juce::Path p;
        p.addRoundedRectangle ((float) left, (float) top, (float) width, (float) height, 6.0f, 6.0f,
                               first, last, first, last);
        return p;
    }

    juce::Colour ZintoloLookAndFeel::tabFill (const Theme& theme, bool front, bool hovered) noexcept
    {
        if (front)
            return theme.panel;
        const auto fill = theme.controlFill.withMultipliedSaturation (0.9f);
        return hovered ? fill.contrasting (0.05f) : fill;
    }

    void ZintoloLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool)
    {
        const auto& theme = *currentTheme;
        const auto shape = tabShape (button.getLocalBounds(), button.getIndex(),
                                     button.getTabbedButtonBar().getNumTabs());

        g.setColour (tabFill (theme, button.isFrontTab(), isMouseOver));
        g.fillPath (shape);
        g.setColour (theme.isDark ? theme.controlOutline : theme.panelOutline);
        g.strokePath (shape, juce::PathStrokeType (1.0f));

        // In the light theme the front tab and the others are both white, so the front
        // tab's name is what marks it: accent-coloured and bold, in both themes alike.
        const bool front = button.isFrontTab();
        g.setColour (front ? theme.accent : theme.text);
        g.setFont (front ? boldEditorFont (standardFontHeight) : getTabButtonFont (button, 0.0f));
        g.drawText (button.getButtonText(), shape.getBounds().toNearestInt(), juce::Justification::centred, false);
    }

    juce::Font ZintoloLookAndFeel::getTabButtonFont (juce::TabBarButton&, float)
    {
        return editorFont (standardFontHeight);
    }

    void ZintoloLookAndFeel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int, int)
    {
        // A segmented control: nothing joins the front tab to the page.
    }
}
