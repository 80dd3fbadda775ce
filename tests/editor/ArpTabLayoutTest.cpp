#include <gtest/gtest.h>

#include "editor/arp/ArpTabLayout.h"

using namespace zintolo::arplayout;

namespace
{
    // The tab's size inside the editor's 804-wide view: the height between the 48-pixel
    // header and footer, less the 38-pixel tab bar.
    constexpr int tabWidth = 804;
    constexpr int compactTabHeight = 750 - 48 - 48 - 38;
    constexpr int expandedTabHeight = 830 - 48 - 48 - 38;

    ArpLayout layoutFor (int height, bool complex)
    {
        return computeLayout ({ 0, 0, tabWidth, height }, complex, 1u << 3, (1u << 2) | (1u << 3));
    }
}

TEST (ArpTabLayout, TheGridAndSceneStripFitBothEditorHeights)
{
    for (const auto& [height, complex] : { std::pair { compactTabHeight, false }, std::pair { expandedTabHeight, true } })
    {
        const auto l = layoutFor (height, complex);
        EXPECT_EQ (l.pitch, 40);
        EXPECT_EQ (l.displayRows, complex ? 7 : 5);
        EXPECT_EQ (l.gridPanel.getHeight(), 40 * l.displayRows + 60) << "the grid panel is not squeezed";
        EXPECT_EQ (l.sceneStrip.getHeight(), 34) << "the scene strip keeps its full height";
        EXPECT_LE (l.sceneStrip.getBottom(), height);
        EXPECT_LE (l.cell (l.displayRows - 1, 15).getBottom(), l.gridPanel.getBottom());
        EXPECT_LE (l.cell (0, 15).getRight(), l.gridPanel.getRight());
    }
}

TEST (ArpTabLayout, PanelsColumnsAndHeader)
{
    const auto l = layoutFor (compactTabHeight, false);
    EXPECT_EQ (l.topPanel, juce::Rectangle<int> (8, 8, 788, 40));
    EXPECT_EQ (l.inputPanel, juce::Rectangle<int> (8, 58, 788, 116));
    EXPECT_EQ (l.arpPanel.getY(), 184);
    EXPECT_EQ (l.gridPanel.getY(), 310);

    // An 80-wide title column, then five field columns of (760 - 80 - 5 * 10) / 5 = 126: a
    // combo spans its column, a knob is 70 x 70 centred.
    EXPECT_EQ (l.input.title, juce::Rectangle<int> (22, 72, 80, 14));
    EXPECT_EQ (l.input.controls[0], juce::Rectangle<int> (112, 112, 126, 26));
    EXPECT_EQ (l.input.controls[3], juce::Rectangle<int> (112 + 3 * 136 + 28, 90, 70, 70));
    EXPECT_EQ (l.arp.controls[4].getRight(), 112 + 4 * 136 + 126);
    EXPECT_LE (l.arp.controls[4].getRight(), l.arpPanel.getRight() - 14);
    EXPECT_EQ (l.input.toggle.getWidth(), 28);
    EXPECT_EQ (l.input.toggle.getCentreX(), 62);

    EXPECT_EQ (l.top.spiceLabel, juce::Rectangle<int> (22, 12, 38, 32));
    EXPECT_EQ (l.top.spice, juce::Rectangle<int> (62, 12, 32, 32));
    EXPECT_EQ (l.top.randomize, juce::Rectangle<int> (100, 15, 90, 26));
    EXPECT_LT (l.top.scope.getRight(), l.top.swingLabel.getX());
    EXPECT_EQ (l.top.paste.getRight(), 782);
    EXPECT_EQ (l.top.copy.getRight(), 782 - 70 - 4);

    EXPECT_EQ (l.header.lengthLabel.getX(), 22 + 120);
    EXPECT_EQ (l.header.clear, juce::Rectangle<int> (782 - 70 + 1, 324, 68, 26));
    EXPECT_EQ (l.gridTop, 310 + 14 + 26 + 6);
    EXPECT_EQ (l.gridLeft, 22 + 120);
    EXPECT_EQ (l.cell (1, 2), juce::Rectangle<int> (142 + 80 + 1, 356 + 40 + 1, 38, 38));
    EXPECT_EQ (l.playheadColumn (2), juce::Rectangle<int> (142 + 80 - 3, 353, 46, 5 * 40 + 6));
    EXPECT_EQ (l.cell (0, 15).getRight(), 782 - 1);

    // The lane combo reaches into the panel's inset and up to 2 pixels before the grid.
    EXPECT_EQ (l.laneCombo(), juce::Rectangle<int> (12, 356 + 7, 128, 26));

    // Scene buttons: 16 equal shares of 782 pixels, 2 pixels apart.
    EXPECT_EQ (l.scenes[0], juce::Rectangle<int> (12, 581, 47, 32));
    EXPECT_EQ (l.scenes[15].getRight(), 8 + 4 + 782 - 2);
}

TEST (ArpTabLayout, DisplayRowsOfTheGridRows)
{
    EXPECT_EQ (displayRowOf (0, true), 1);
    EXPECT_EQ (displayRowOf (5, true), 6);
    EXPECT_EQ (displayRowOf (0, false), -1);
    EXPECT_EQ (displayRowOf (1, false), -1);
    EXPECT_EQ (displayRowOf (2, false), 1);
    EXPECT_EQ (displayRowOf (5, false), 4);
    EXPECT_EQ (displayRowOf (6, true), -1);
}
