// Where a tooltip goes: never over the control it describes, and never outside the view.

#include "editor/HelpTooltipWindow.h"

#include <gtest/gtest.h>

using zintolo::HelpTooltipWindow;

TEST (HelpTooltipWindow, ATipOverItsControlMovesBelowItOrAboveWhenBelowHasNoRoom)
{
    const juce::Rectangle<int> area { 0, 0, 800, 600 };
    const auto gap = HelpTooltipWindow::gap;

    struct Case { const char* what; juce::Rectangle<int> tip, control, expected; };
    const Case cases[] = {
        { "clear already: stays beside the pointer", { 300, 300, 120, 30 }, { 100, 100, 60, 60 }, { 300, 300, 120, 30 } },
        { "over a knob: just below it",              { 140, 136, 120, 30 }, { 100, 100, 60, 60 }, { 140, 160 + gap, 120, 30 } },
        { "over a knob at the bottom: just above",   { 140, 556, 120, 30 }, { 100, 520, 60, 60 }, { 140, 520 - gap - 30, 120, 30 } },
        { "below would leave the view: kept inside", { 730, 136, 120, 30 }, { 700, 100, 60, 60 }, { 680, 160 + gap, 120, 30 } },
        { "no room either way: below, inside",       { 10, 20, 120, 30 },   { 0, 0, 800, 590 },   { 10, 570, 120, 30 } },
    };

    for (const auto& c : cases)
    {
        const auto placed = HelpTooltipWindow::clearOf (c.tip, c.control, area);
        EXPECT_EQ (placed, c.expected) << c.what;
        EXPECT_TRUE (area.contains (placed)) << c.what;
    }
}
