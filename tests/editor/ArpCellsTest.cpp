#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "editor/Theme.h"
#include "editor/arp/CcCellButton.h"
#include "editor/arp/CellPainting.h"
#include "editor/arp/GateButton.h"
#include "editor/arp/ItemPickComboBox.h"
#include "editor/arp/SceneButton.h"

using namespace zintolo;

namespace
{
    juce::Image render (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paintEntireComponent (g, true);
        return image;
    }

    bool isBarBlue (juce::Colour c)
    {
        return c.getBlue() > 200 && c.getRed() < 120 && c.getAlpha() > 200;
    }
}

TEST (ArpCells, ModulationCellReportsOnlyRealChanges)
{
    CcCellButton cell (4);
    cell.setSize (38, 38);
    int calls = 0;
    cell.onValueChange = [&] (CcCellButton& c) { ++calls; EXPECT_EQ (c.column, 4); };

    cell.setValueFromY (0);
    EXPECT_EQ (cell.getValue(), 127);
    cell.setValueFromY (0);
    EXPECT_EQ (calls, 1) << "the same value again is no change";
    cell.setValueFromY (36);
    EXPECT_EQ (cell.getValue(), -1);
    EXPECT_EQ (calls, 2);

    EXPECT_TRUE (cell.show (50, false));
    EXPECT_FALSE (cell.show (50, false));
    EXPECT_EQ (calls, 2) << "mirroring the pattern never reports back";
}

TEST (ArpCells, ModulationBarHeights)
{
    currentTheme = &darkTheme;
    CcCellButton cell (0);
    cell.setSize (40, 40);

    cell.show (127, true);
    auto image = render (cell);
    EXPECT_TRUE (isBarBlue (image.getPixelAt (20, 4))) << "127 fills the whole cell";

    cell.show (-1, true);
    const auto empty = render (cell);
    EXPECT_FALSE (isBarBlue (empty.getPixelAt (20, 37))) << "no value, no bar";

    cell.show (1, true);
    image = render (cell);
    const auto bottom = image.getPixelAt (20, 37), bottomEmpty = empty.getPixelAt (20, 37);
    EXPECT_GT ((int) bottom.getBlue() - (int) bottomEmpty.getBlue(), 40) << "a value of 1 still shows a bar";
    EXPECT_EQ (image.getPixelAt (20, 20), empty.getPixelAt (20, 20));

    cell.show (127, false);
    const auto dimmed = render (cell).getPixelAt (20, 20);
    cell.show (127, true);
    const auto lit = render (cell).getPixelAt (20, 20);
    EXPECT_LT (dimmed.getAlpha(), lit.getAlpha()) << "inactive cells are dimmed";
    EXPECT_LT (dimmed.getSaturation(), lit.getSaturation());
}

TEST (ArpCells, GateAndSceneButtonsRepaintOnlyOnChange)
{
    GateButton gate (3, 7);
    EXPECT_EQ (gate.getName(), "gate");
    EXPECT_FALSE (gate.show (0, true));
    EXPECT_TRUE (gate.show (1, true));
    EXPECT_TRUE (gate.show (1, false));
    EXPECT_FALSE (gate.show (1, false));

    int clicks = 0;
    gate.onCellClick = [&] (GateButton& b) { ++clicks; EXPECT_EQ (b.column, 7); };
    gate.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (gate.getToggleState()) << "a click does not toggle the button itself";

    SceneButton scene (5);
    EXPECT_EQ (scene.getName(), "scene");
    EXPECT_TRUE (scene.setSelected (true));
    EXPECT_FALSE (scene.setSelected (true));
}

TEST (ArpCells, LitCellsUseTheirRowColour)
{
    currentTheme = &lightTheme;
    struct Case { int row; juce::Colour colour; };
    const Case cases[] = {
        { 0, lightTheme.degreeOrange }, { 3, lightTheme.chordPurple },
        { 4, lightTheme.stepGreen }, { 5, lightTheme.rootYellow },
    };
    for (const auto& c : cases)
    {
        GateButton gate (c.row, 0);
        gate.setSize (38, 38);
        gate.show (1, true);
        const auto pixel = render (gate).getPixelAt (6, 6);
        EXPECT_NEAR (pixel.getRed(), c.colour.getRed(), 3) << "row " << c.row;
        EXPECT_NEAR (pixel.getGreen(), c.colour.getGreen(), 3) << "row " << c.row;
    }
    currentTheme = &darkTheme;
}

TEST (ArpCells, ItemPickComboReportsEveryPickAndKeepsPickOnlyItems)
{
    ItemPickComboBox box;
    for (int id = 1; id <= 15; ++id)
        box.addItem ("item " + juce::String (id), id);
    box.setSelectedId (4, juce::dontSendNotification);

    std::vector<int> picked;
    box.isPickOnly = [] (int id) { return id == 15; };
    box.onItemPicked = [&] (int id) { picked.push_back (id); };

    box.pickItem (15);
    EXPECT_EQ (box.getSelectedId(), 4) << "a pick-only item never becomes the selection";
    box.pickItem (4);
    box.pickItem (6);
    box.pickItem (0);   // menu dismissed
    EXPECT_EQ (box.getSelectedId(), 6);
    EXPECT_EQ (picked, (std::vector<int> { 15, 4, 6 })) << "picking the selected item still reports it";
}

// The cell box takes shortcuts at whole-number scales (kept corner pictures, rectangles and
// kept tiles for the straight parts); it must leave the pixels a rounded-rectangle fill and
// stroke leave, on an opaque background as in the window, whatever the cell's size, position,
// scale and colour alpha, drawn as one box or as a fill and then an outline (the lane cells).
TEST (ArpCells, CellBoxDrawsAsRoundedRectangleFillAndStroke)
{
    struct Case { juce::Rectangle<int> bounds; float scale; float fillAlpha; bool active; };
    const Case cases[] = {
        { { 0, 0, 40, 30 }, 1.0f, 1.0f, true },
        { { 0, 0, 40, 30 }, 2.0f, 1.0f, true },
        { { 3, 5, 47, 33 }, 2.0f, 0.2f, false },
        { { 2, 1, 39, 36 }, 3.0f, 0.6f, true },
        { { 0, 0, 40, 30 }, 1.5f, 1.0f, true },
        { { 1, 1, 20, 9 }, 2.0f, 1.0f, true },     // too short for straight rows
        { { 1, 1, 9, 20 }, 2.0f, 1.0f, true },     // too narrow for a straight top edge
        { { 4, 2, 41, 44 }, 4.0f, 1.0f, false },
    };
    const auto background = juce::Colour (0xff323e44);
    const auto fill = juce::Colour (0xff00d4ff);

    for (const auto& c : cases)
    {
        const auto size = (int) std::ceil (60.0f * c.scale);
        auto draw = [&] (auto&& paintCell)
        {
            juce::Image image (juce::Image::RGB, size, size, true);
            juce::Graphics g (image);
            g.fillAll (background);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            g.setOrigin (c.bounds.getPosition());
            paintCell (g, cellpaint::cellArea (c.bounds.withZeroOrigin()));
            return image;
        };
        const auto colour = fill.withAlpha (c.fillAlpha);
        const auto expected = draw ([&] (juce::Graphics& g, juce::Rectangle<float> area)
        {
            g.setColour (colour);
            g.fillRoundedRectangle (area, 3.0f);
            g.setColour (juce::Colours::black.withAlpha (c.active ? 0.4f : 0.2f));
            g.drawRoundedRectangle (area, 3.0f, 1.0f);
        });
        const auto asBox = draw ([&] (juce::Graphics& g, juce::Rectangle<float> area)
        {
            cellpaint::box (g, area, colour, c.active);
        });
        const auto asFillAndOutline = draw ([&] (juce::Graphics& g, juce::Rectangle<float> area)
        {
            cellpaint::fill (g, area, colour);
            cellpaint::outline (g, area, c.active);
        });

        for (const auto* actual : { &asBox, &asFillAndOutline })
        {
            int worst = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    const auto a = expected.getPixelAt (x, y);
                    const auto b = actual->getPixelAt (x, y);
                    worst = std::max ({ worst, std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                        std::abs (a.getBlue() - b.getBlue()) });
                }
            // A level or two where the stroke's straight edge was not quite whole coverage.
            EXPECT_LE (worst, 2) << c.bounds.toString() << " at scale " << c.scale
                                 << (actual == &asBox ? " as a box" : " as a fill and an outline");
        }
    }
}

// The corner pictures and fill tiles are kept between paints. A box of the same size drawn in
// another colour, at another scale or over another background must show that colour, never
// the pictures kept for the last one: the same place of each drawing is checked against a
// plain rounded-rectangle drawing, in a sequence that comes back to earlier colours.
TEST (ArpCells, KeptCellPicturesFollowColourScaleAndBackground)
{
    struct Step { juce::Colour fill; float scale; juce::Colour background; };
    const auto dark = juce::Colour (0xff202036), light = juce::Colour (0xffffffff);
    const Step steps[] = {
        { darkTheme.fieldFill, 2.0f, dark },
        { lightTheme.fieldFill, 2.0f, light },   // a theme switch: same size, new colours
        { darkTheme.stepGreen, 2.0f, dark },
        { darkTheme.fieldFill, 4.0f, dark },     // a larger window
        { darkTheme.fieldFill.withAlpha (0.2f), 2.0f, light },
        { darkTheme.fieldFill, 2.0f, light },    // back to a colour kept before, on a new background
    };
    const juce::Rectangle<int> bounds (0, 0, 48, 48);

    for (const auto& s : steps)
    {
        const auto size = juce::roundToInt (50.0f * s.scale);
        auto draw = [&] (bool throughCells)
        {
            juce::Image image (juce::Image::RGB, size, size, true);
            juce::Graphics g (image);
            g.fillAll (s.background);
            g.addTransform (juce::AffineTransform::scale (s.scale));
            const auto area = cellpaint::cellArea (bounds);
            if (throughCells)
            {
                cellpaint::box (g, area, s.fill, true);
                return image;
            }
            g.setColour (s.fill);
            g.fillRoundedRectangle (area, 3.0f);
            g.setColour (juce::Colours::black.withAlpha (0.4f));
            g.drawRoundedRectangle (area, 3.0f, 1.0f);
            return image;
        };
        const auto expected = draw (false), actual = draw (true);

        // In a corner's square inside the arc, on the straight top edge, and in the middle.
        for (const auto logical : { juce::Point<float> (3.5f, 3.5f), juce::Point<float> (24.0f, 2.0f),
                                    juce::Point<float> (24.0f, 24.0f), juce::Point<float> (46.5f, 46.5f) })
        {
            const auto at = (logical * s.scale).toInt();
            const auto a = expected.getPixelAt (at.x, at.y), b = actual.getPixelAt (at.x, at.y);
            EXPECT_LE (std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                   std::abs (a.getBlue() - b.getBlue()) }), 2)
                << s.fill.toDisplayString (true) << " at scale " << s.scale << " at " << logical.toString();
        }
    }
}
