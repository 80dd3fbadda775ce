#include "editor/arranger/RollGeometry.h"
#include "editor/arranger/RollPalette.h"

#include <gtest/gtest.h>

using namespace zintolo;

TEST (RollGeometry, PagesSpanTheArrangementOrThePatternWhenTheArrangerIsOff)
{
    RenderedPattern p;
    p.length = 24;
    const struct { bool arranger; const RenderedPattern* pattern; int bars; int total; int pages; } cases[] = {
        { true, &p, 4, 64, 1 },
        { true, &p, 6, 96, 2 },
        { true, nullptr, 16, 256, 4 },
        { false, &p, 6, 24, 1 },
        { false, nullptr, 5, 80, 2 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (rollTotalSteps (c.arranger, c.pattern, c.bars), c.total);
        EXPECT_EQ (rollPageCount (c.total), c.pages);
    }
    p.length = 1000;
    EXPECT_EQ (rollTotalSteps (false, &p, 4), 256);
    EXPECT_EQ (rollPageCount (0), 1);
}

TEST (RollGeometry, FlagsSitOnTheirStepRoundedAndCutAtTheLanesEnd)
{
    RollGeometry g;
    g.grid = { 30, 80, 100, 120 };   // 1.5625 pixels a step
    g.lane = { 30, 58, 100, 18 };
    g.bars = 6;
    MarkerSlot m;
    m.enabled = true;

    m.stepPos = 2;    // 3.125 -> 33
    EXPECT_EQ (g.flagBounds (m), juce::Rectangle<int> (33, 58, 18, 18));
    m.stepPos = 63;   // 98.4 -> 128, cut to 2 pixels
    EXPECT_EQ (g.flagBounds (m), juce::Rectangle<int> (128, 58, 2, 18));
    m.stepPos = 64;   // next page
    EXPECT_TRUE (g.flagBounds (m).isEmpty());
    g.viewPage = 1;
    EXPECT_EQ (g.flagBounds (m).getX(), 30);
    m.stepPos = 96;   // beyond the arrangement
    EXPECT_TRUE (g.flagBounds (m).isEmpty());
    m.stepPos = 70;
    m.enabled = false;
    EXPECT_TRUE (g.flagBounds (m).isEmpty());
}

TEST (RollGeometry, StepAtXStopsAtTheArrangementsEndOnItsLastPage)
{
    RollGeometry g;
    g.grid = { 0, 0, 640, 120 };
    g.bars = 6;
    EXPECT_EQ (g.stepAtX (-50), 0);
    EXPECT_EQ (g.stepAtX (635), 63);
    g.viewPage = 1;
    EXPECT_EQ (g.stepAtX (635), 31);
    g.viewPage = 2;
    EXPECT_EQ (g.stepAtX (100), -1);
    g.grid = {};
    EXPECT_EQ (g.stepAtX (10), -1);
}

TEST (RollPalette, NotesAreShadedByOctaveAndBassRole)
{
    PatternNote n;
    n.note = 45;
    EXPECT_EQ (rollNoteColour (n, true), juce::Colour (90, 130, 208));
    EXPECT_EQ (rollNoteColour (n, false), juce::Colour (26, 48, 104));
    n.note = 127;
    EXPECT_EQ (rollNoteColour (n, true), juce::Colour (234, 244, 255));
    n.note = 60;
    EXPECT_EQ (rollNoteColour (n, false), juce::Colour (42, 78, 160));
    n.bassIndex = 0;
    EXPECT_EQ (rollNoteColour (n, true), juce::Colour (255, 158, 94));
    EXPECT_EQ (rollNoteColour (n, false), juce::Colour (0, 0, 0));
    n.bassIndex = 2;
    EXPECT_EQ (rollNoteColour (n, true), juce::Colour (224, 184, 144));
    EXPECT_EQ (rollNoteColour (n, false), juce::Colour (85, 85, 85));

    EXPECT_EQ (rollRowOf (45, 2), 7);
    EXPECT_EQ (rollRowOf (1, 5), 8);
}

TEST (RollPalette, RowsAreLabelledWithTheScaleDegree)
{
    // Major on D: D=1, E=2, F#=3, G=4, A=5, B=6, C#=7, the rest unlabelled.
    const char* expected[] = { "1", "", "2", "", "3", "4", "", "5", "", "6", "", "7" };
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (rollRowLabel (i, 2, 0), expected[i]) << i;
}

TEST (RollGeometry, FlagsThatWouldCoverEachOtherAreSetSideBySide)
{
    RollGeometry g;
    g.grid = { 30, 80, 640, 120 };   // 10 pixels a step, flags 18 wide
    g.lane = { 30, 58, 640, 18 };
    g.bars = 4;

    const auto on = [] (int step) {
        MarkerSlot m;
        m.enabled = true;
        m.stepPos = step;
        m.actions = { MarkerAction {} };
        return m;
    };

    struct Case { const char* what; std::vector<std::pair<int, int>> slotSteps; };
    const Case cases[] = {
        { "alone, at their steps", { { 0, 0 }, { 1, 16 }, { 2, 40 } } },
        { "on the start marker", { { 0, 0 }, { 1, 0 } } },
        { "a run of neighbouring steps", { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 5 } } },
        { "at the lane's end", { { 0, 0 }, { 3, 63 }, { 4, 63 }, { 5, 62 } } },
    };
    for (const auto& c : cases)
    {
        MarkerTable t;
        for (const auto& [slot, step] : c.slotSteps)
            t[(size_t) slot] = on (step);
        const auto layout = g.flagLayout (t);

        for (const auto& [slot, step] : c.slotSteps)
        {
            const auto& flag = layout[(size_t) slot];
            EXPECT_FALSE (flag.isEmpty()) << c.what << ", slot " << slot;
            EXPECT_TRUE (g.lane.contains (flag)) << c.what << ", slot " << slot;
            for (const auto& [other, otherStep] : c.slotSteps)
                if (other != slot)
                    EXPECT_FALSE (flag.intersects (layout[(size_t) other])) << c.what << ", slots " << slot << ", " << other;
        }
    }

    // A flag with room keeps its place; at one step the higher slot, the one in force, does.
    MarkerTable t;
    t[0] = on (0);
    t[1] = on (16);
    t[2] = on (0);
    const auto layout = g.flagLayout (t);
    EXPECT_EQ (layout[1], g.flagBounds (t[1]));
    EXPECT_EQ (layout[2], g.flagBounds (t[2]));
    EXPECT_GE (layout[0].getX(), layout[2].getRight());
    EXPECT_LE (layout[0].getX(), layout[2].getRight() + 4);
}
