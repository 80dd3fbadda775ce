#include "editor/EditorFixture.h"
#include "editor/EditorFont.h"
#include "editor/ZintoloLookAndFeel.h"
#include "editor/arp/ArpTab.h"
#include "editor/arranger/ArrangerTab.h"

#include <cmath>

using zintolo::testing::EditorTest;
using namespace zintolo;

// The look and feel's own drawing of the tab bar, a drop-down without its arrow and the spice
// knob, read back from the pixels of the real controls painted into transparent images.
namespace
{
    juce::Image paintAlone (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paintEntireComponent (g, true);
        return image;
    }

    bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }

    class LookAndFeelPaintingTest : public EditorTest {};
}

// The three tabs form one segmented control: 8 pixels free at its outer ends and 10 above it,
// rounded only at those outer ends, square where two tabs meet.
TEST_F (LookAndFeelPaintingTest, OnlyTheTabBarsOuterCornersAreRoundedWithEightPixelMargins)
{
    auto& bar = view().getTabs().getTabbedButtonBar();
    ASSERT_EQ (bar.getNumTabs(), 3);

    for (const auto dark : { true, false })
    {
        showTheme (dark);
        for (int index = 0; index < 3; ++index)
        {
            SCOPED_TRACE (juce::String (dark ? "dark, " : "light, ") + bar.getTabButton (index)->getButtonText());
            auto& button = *bar.getTabButton (index);
            const auto image = paintAlone (button);
            const bool first = index == 0, last = index == 2;
            const auto left = first ? 8 : 0;
            const auto right = button.getWidth() - (last ? 8 : 0);
            const auto top = 10, bottom = 10 + juce::jmin (button.getHeight() - 10, 26);

            // Nothing in the margins: the outline's half pixel reaches one pixel into them.
            for (int y = 0; y < image.getHeight(); ++y)
            {
                for (int x = 0; x < left - 1; ++x)
                    ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
                for (int x = right + 1; x < image.getWidth(); ++x)
                    ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
            }
            for (int y = 0; y < top - 1; ++y)
                ASSERT_EQ (image.getPixelAt (button.getWidth() / 2, y).getAlpha(), 0) << y;

            // A square corner fills its corner pixel; a rounded one (6 pixels) leaves it empty.
            const auto corner = [&] (int x, int y) { return (int) image.getPixelAt (x, y).getAlpha(); };
            EXPECT_EQ (corner (left, top), first ? 0 : 255) << "top left";
            EXPECT_EQ (corner (left, bottom - 1), first ? 0 : 255) << "bottom left";
            EXPECT_EQ (corner (right - 1, top), last ? 0 : 255) << "top right";
            EXPECT_EQ (corner (right - 1, bottom - 1), last ? 0 : 255) << "bottom right";

            // The straight edges run on into the rounded corners' space: the rounding is 6.
            EXPECT_GE (corner (left, top + 6), 250);
            EXPECT_GE (corner (right - 1, top + 6), 250);
            EXPECT_GE (corner (left + 6, top), 250);
            EXPECT_GE (corner (right - 7, top), 250);
        }
    }
}

// Without "showArrow" a drop-down draws no arrow and gives its text the arrow's 20 pixels: a
// text that just fits a box without arrow is drawn whole, as wide as the same text drawn on its
// own, into the space an arrow would take; the same box with the arrow keeps the text out of it.
TEST_F (LookAndFeelPaintingTest, ADropDownWithoutArrowGivesItsTextTheFullWidth)
{
    const juce::String text ("Random Walk Up and Down");
    const auto font = editorFont (15.0f);
    const auto width = (int) std::ceil (textWidth (font, text)) + 2 + 6 + 4;
    const auto fill = currentTheme->controlFill;

    // Leftmost and rightmost columns of text (or arrow) pixels: inside the outline, away from the fill.
    const auto inkColumns = [fill] (const juce::Image& image, int x0, int x1) {
        int leftmost = x1, rightmost = -1;
        for (int y = 4; y < image.getHeight() - 4; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const auto p = image.getPixelAt (x, y);
                if (std::abs (p.getRed() - fill.getRed()) + std::abs (p.getGreen() - fill.getGreen())
                        + std::abs (p.getBlue() - fill.getBlue()) >= 60)
                {
                    leftmost = juce::jmin (leftmost, x);
                    rightmost = juce::jmax (rightmost, x);
                }
            }
        return std::pair { leftmost, rightmost };
    };

    // The text drawn on its own over the fill, for its width in pixels.
    juce::Image alone (juce::Image::ARGB, width, 26, true);
    {
        juce::Graphics g (alone);
        g.fillAll (fill);
        g.setColour (currentTheme->text);
        g.setFont (font);
        g.drawText (text, 4, 0, width, 26, juce::Justification::centredLeft, false);
    }
    const auto [aloneLeft, aloneRight] = inkColumns (alone, 0, width);

    for (const auto arrow : { false, true })
    {
        SCOPED_TRACE (arrow ? "with arrow" : "without arrow");
        juce::ComboBox box;
        box.setLookAndFeel (&editor->getZintoloLookAndFeel());
        box.getProperties().set (ZintoloLookAndFeel::showArrowProperty, arrow);
        box.addItem (text, 1);
        box.addItem ("Up", 2);
        box.setBounds (0, 0, width, 26);

        box.setSelectedId (2, juce::dontSendNotification);
        EXPECT_EQ (inkColumns (paintAlone (box), width - 16, width - 4).second >= 0, arrow) << "an arrow where the arrow goes";

        box.setSelectedId (1, juce::dontSendNotification);
        const auto image = paintAlone (box);
        box.setLookAndFeel (nullptr);

        if (arrow)
        {
            // Nothing between the text's box and the arrow.
            EXPECT_LT (inkColumns (image, width - 21, width - 16).second, 0);
        }
        else
        {
            const auto [left, right] = inkColumns (image, 3, width - 3);
            EXPECT_GT (right, width - 20);
            EXPECT_NEAR (right - left, aloneRight - aloneLeft, 1);
        }
    }
}

// Spice past 0.8 draws the knob's ring in red and thicker (2.5 instead of 1.5 pixels), with a
// red pointer; at 0.8 the knob is drawn as usual. The same on the Arp tab and the roll.
TEST_F (LookAndFeelPaintingTest, TheSpiceKnobsRingTurnsRedAndThickerPastEightyPercent)
{
    for (const auto dark : { true, false })
    {
        showTheme (dark);
        const auto& theme = *currentTheme;
        for (auto* knob : { &view().getArpTab().getSpiceKnob(), &view().getArrangerTab().getRollView().getSpiceKnob() })
            for (const auto spice : { 0.8f, 0.81f })
            {
                SCOPED_TRACE (juce::String (dark ? "dark, " : "light, ") + (knob == &view().getArpTab().getSpiceKnob() ? "Arp tab, " : "roll, ")
                              + juce::String (spice));
                // The knob's own tab shown, as the user sees it.
                view().getTabs().setCurrentTabIndex (knob == &view().getArpTab().getSpiceKnob() ? 0 : 1);
                setParameter (processor->getValueTreeState(), ids::arpSpice, spice);
                ASSERT_NEAR (knob->getValue(), spice, 1e-6);
                const auto danger = spice > 0.8f;
                const auto image = paintAlone (*knob);

                const auto inner = knob->getLocalBounds().toFloat().reduced (4.0f);
                const auto r = juce::jmin (inner.getWidth(), inner.getHeight()) * 0.5f;
                const auto centre = inner.getCentre();
                const auto y = (int) std::floor (centre.y);

                // Along the line through the centre, left of it: the body's radius plus the
                // ring's outer half.
                double ink = 0.0;
                for (int x = 0; x < (int) std::floor (centre.x); ++x)
                    ink += image.getPixelAt (x, y).getFloatAlpha();
                ink += centre.x - std::floor (centre.x);
                EXPECT_NEAR (ink - r, danger ? 1.25 : 0.75, 0.1);

                // The ring's outermost solid pixel shows its colour.
                juce::Colour ring;
                for (int x = 0; x < (int) centre.x && ring.isTransparent(); ++x)
                    if (image.getPixelAt (x, y).getAlpha() > 150)
                        ring = image.getPixelAt (x, y);
                EXPECT_TRUE (near (ring, danger ? dangerRed : theme.controlOutline, 6)) << ring.toDisplayString (false);

                // The pointer dot, at 70 % of the radius along the knob's angle.
                const auto angle = juce::MathConstants<float>::pi * (1.2f + 1.6f * spice) - juce::MathConstants<float>::halfPi;
                const auto dot = image.getPixelAt ((int) std::floor (centre.x + 0.7f * r * std::cos (angle)),
                                                   (int) std::floor (centre.y + 0.7f * r * std::sin (angle)));
                EXPECT_TRUE (near (dot, danger ? theme.dangerText : theme.accent, 6)) << dot.toDisplayString (false);
            }
    }
}
