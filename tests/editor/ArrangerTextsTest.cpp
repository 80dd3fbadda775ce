#include "editor/arranger/ArrangerTexts.h"

#include <gtest/gtest.h>

using namespace zintolo;

namespace
{
    const juce::String minus (juce::CharPointer_UTF8 ("\xe2\x88\x92"));

    MarkerAction action (ActionKind kind)
    {
        MarkerAction a;
        a.kind = kind;
        return a;
    }
}

TEST (ArrangerTexts, BarStepNamesBarAndSixteenthCountingFromOne)
{
    const struct { int step; const char* text; } cases[] = {
        { 0, "Bar 1.1" }, { 20, "Bar 2.5" }, { 79, "Bar 5.16" }, { 255, "Bar 16.16" },
        { -7, "Bar 1.1" }, { 300, "Bar 16.16" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (formatBarStep (c.step), c.text) << c.step;

    EXPECT_EQ (formatBarDotStep (20), "2.5");
}

TEST (ArrangerTexts, SignedAmountUsesPlusAndTheTypographicMinus)
{
    EXPECT_EQ (formatSignedAmount (5), "+5");
    EXPECT_EQ (formatSignedAmount (-3), minus + "3");
    EXPECT_EQ (formatSignedAmount (0), "0");
    EXPECT_EQ (formatSignedAmount (std::numeric_limits<int>::min()), minus + "2147483648");
}

TEST (ArrangerTexts, ActionSummaryPerKind)
{
    auto selected = action (ActionKind::scene);
    selected.sceneTarget = 16;
    selected.sceneContinue = true;
    auto scene3 = action (ActionKind::scene);
    scene3.sceneTarget = 2;
    auto gate = action (ActionKind::param);
    gate.paramKind = ParamKind::gate;
    gate.paramValue = 9;
    auto octavesTooHigh = action (ActionKind::param);
    octavesTooHigh.paramKind = ParamKind::octaves;
    octavesTooHigh.paramValue = 40;
    auto upSemis = action (ActionKind::transpose);
    upSemis.transposeAmount = 12;
    upSemis.transposeUnit = 0;
    auto downOct = action (ActionKind::transpose);
    downOct.transposeAmount = -1;
    auto oddUnit = action (ActionKind::transpose);
    oddUnit.transposeUnit = 4;
    auto degree = action (ActionKind::degree);
    degree.transposeAmount = 11;

    const struct { MarkerAction a; juce::String text; } cases[] = {
        { selected, "Selected (continue)" },
        { scene3, "Scene 3 (restart)" },
        { gate, "Gate: 50%" },
        { octavesTooHigh, "Octaves: 6" },
        { upSemis, "Shift +12 st" },
        { downOct, "Shift " + minus + "1 oct" },
        { oddUnit, "Shift 0 " },
        { degree, "Degree VII" },
        { action ((ActionKind) 7), "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (actionSummary (c.a), c.text);
}

TEST (ArrangerTexts, AmountRangeFollowsUnitAndKind)
{
    const struct { ActionKind kind; int unit; int notes; AmountRange range; } cases[] = {
        { ActionKind::transpose, 0, 7, { -24, 24 } },
        { ActionKind::transpose, 1, 7, { -3, 3 } },
        { ActionKind::transpose, 2, 7, { 0, 0 } },
        { ActionKind::degree, 0, 7, { 0, 6 } },
        { ActionKind::degree, 1, 5, { 0, 4 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (amountRange (c.kind, c.unit, c.notes), c.range) << (int) c.kind << " " << c.unit;

    EXPECT_EQ (amountText (ActionKind::degree, 4), "V");
    EXPECT_EQ (amountText (ActionKind::transpose, -3), minus + "3");
}
