#include <gtest/gtest.h>

#include "editor/EditorSizeLimits.h"

using namespace zintolo;

TEST (EditorSizeLimits, LargestSizeFitsTheDisplayWithTheWindowFrame)
{
    struct Case
    {
        const char* what;
        int designHeight;
        juce::Rectangle<int> area;
        juce::Point<int> frame;
        int maxWidth, maxHeight;
    };

    const Case cases[] = {
        // Twice the canvas fits: the limit is twice the canvas.
        { "4k display", 750, { 0, 0, 3840, 2160 }, { 8, 34 }, 1656, 1500 },
        { "unknown display", 830, {}, {}, 1656, 1660 },
        // 1200 high, less a 40 px panel and the standalone's 34 px title and options bars.
        { "1920x1200 with a panel", 750, { 0, 40, 1920, 1160 }, { 8, 34 }, 1243, 1126 },
        { "expanded grid", 830, { 0, 0, 1920, 1200 }, { 0, 0 }, 1197, 1200 },
        // A narrow display limits the width; the height follows the aspect ratio.
        { "portrait", 750, { 0, 0, 1080, 1920 }, { 8, 34 }, 1072, 971 },
        // Smaller than the smallest size: the largest size is the smallest.
        { "tiny display", 750, { 0, 0, 640, 480 }, { 8, 34 }, 621, 562 },
    };

    for (const auto& c : cases)
    {
        const auto limits = editorSizeLimits (828, c.designHeight, c.area, c.frame);
        EXPECT_EQ (limits.minWidth, 621) << c.what;
        EXPECT_EQ (limits.minHeight, (int) (c.designHeight * 0.75)) << c.what;
        EXPECT_EQ (limits.maxWidth, c.maxWidth) << c.what;
        EXPECT_EQ (limits.maxHeight, c.maxHeight) << c.what;

        if (! c.area.isEmpty() && limits.maxWidth > limits.minWidth)
        {
            EXPECT_LE (limits.maxWidth + c.frame.x, c.area.getWidth()) << c.what;
            EXPECT_LE (limits.maxHeight + c.frame.y, c.area.getHeight()) << c.what;
        }
    }
}
