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
        // Set on the scaled view that popup menus open inside.
        static constexpr const char* menuHostProperty = "menuHost";

        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                                   bool isMouseOverButton, bool isButtonDown) override;
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

        void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

        juce::Font getPopupMenuFont() override;
        juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;

        void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                           int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
        juce::Font getComboBoxFont (juce::ComboBox&) override;
        void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
        juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

        juce::Font getLabelFont (juce::Label&) override;

        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

        int getTabButtonOverlap (int tabDepth) override;
        void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
        juce::Font getTabButtonFont (juce::TabBarButton&, float height) override;
        void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int w, int h) override;

        // The outline of one tab of the segmented control, in the button's coordinates.
        static juce::Path tabShape (juce::Rectangle<int> buttonBounds, int index, int numTabs);

        static bool hasFlag (const juce::Component&, const char* property);

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZintoloLookAndFeel)
    };
}
