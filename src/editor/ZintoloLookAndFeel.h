#pragma once

#include "editor/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zintolo
{
    // Flat, rounded drawing for the standard widgets, coloured from a Theme. Views opt into a
    // few extras through component properties: "showArrow" and "scrollToSelected" on combo
    // boxes, "dangerMode" on rotary sliders.
    class ZintoloLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        ZintoloLookAndFeel();

        // Sets the base colour scheme and the widget colour ids from the theme.
        void applyTheme (const Theme& theme);

        static constexpr const char* showArrowProperty = "showArrow";
        static constexpr const char* scrollToSelectedProperty = "scrollToSelected";
        static constexpr const char* dangerModeProperty = "dangerMode";
        // A label that must stay on one line: too long a text ends in an ellipsis instead of
        // wrapping or being squeezed.
        static constexpr const char* singleLineProperty = "singleLine";
        // Set on the scaled view that popup menus open inside.
        static constexpr const char* menuHostProperty = "menuHost";

        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                                   bool isMouseOverButton, bool isButtonDown) override;
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool isMouseOverButton, bool isButtonDown) override;

        // What a text button's body is filled with in each state.
        static juce::Colour buttonFill (juce::Colour background, bool enabled, bool hovered, bool down) noexcept;
        // A text button's label colour, faded when disabled.
        static juce::Colour buttonTextColour (juce::Colour text, bool enabled) noexcept;

        void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

        juce::Font getPopupMenuFont() override;
        juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;

        void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                           int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
        juce::Font getComboBoxFont (juce::ComboBox&) override;
        void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
        juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

        juce::Font getLabelFont (juce::Label&) override;
        void drawLabel (juce::Graphics&, juce::Label&) override;

        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

        // The knob's pointer dot; in danger mode a red that still stands off the knob body.
        static juce::Colour knobPointerColour (const Theme&, bool danger) noexcept;

        int getTabButtonOverlap (int tabDepth) override;
        void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
        juce::Font getTabButtonFont (juce::TabBarButton&, float height) override;
        void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int w, int h) override;

        // A tab's fill: the front tab on the panel, the others a control fill, lit on hover.
        static juce::Colour tabFill (const Theme&, bool front, bool hovered) noexcept;

        // The outline of one tab of the segmented control, in the button's coordinates.
        static juce::Path tabShape (juce::Rectangle<int> buttonBounds, int index, int numTabs);

        static bool hasFlag (const juce::Component&, const char* property);

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZintoloLookAndFeel)
    };
}
