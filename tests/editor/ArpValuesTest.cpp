#include <gtest/gtest.h>

#include "model/SceneTypes.h"
#include "editor/arp/ArpControlValues.h"
#include "editor/arp/ArpOverrides.h"
#include "editor/arp/ArpPlayhead.h"

using namespace zintolo;
using namespace zintolo::arpvalues;

namespace
{
    MarkerSlot marker (int step, bool continues, std::vector<MarkerAction> more = {})
    {
        MarkerSlot m;
        m.enabled = true;
        m.stepPos = step;
        MarkerAction scene;
        scene.sceneContinue = continues;
        m.actions.push_back (scene);
        m.actions.insert (m.actions.end(), more.begin(), more.end());
        return m;
    }

    MarkerAction paramAction (ParamKind kind, int value)
    {
        MarkerAction a;
        a.kind = ActionKind::param;
        a.paramKind = kind;
        a.paramValue = value;
        return a;
    }

    MarkerTable onlySlotZero()
    {
        MarkerTable t;
        t[0] = marker (0, false);
        return t;
    }
}

TEST (FreeRateDialog, ParsesSnapsAndClamps)
{
    const juce::NormalisableRange<float> range (0.1f, 50.0f, 0.01f);
    struct Case { const char* text; float expected; };
    const Case cases[] = {
        { "2", 2.0f }, { " 7.5 ", 7.5f }, { "3.14159", 3.14f }, { "300", 50.0f },
        { "0", 0.1f }, { "-4", 0.1f }, { "abc", 0.1f }, { "", 0.1f }, { "12Hz", 12.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (parseFreeRate (c.text, range), c.expected, 1.0e-4f) << "'" << c.text << "'";

    EXPECT_EQ (freeRateItemText (2.0f), "Free: 2.0 Hz");
    EXPECT_EQ (freeRateItemText (12.26f), "Free: 12.3 Hz");
}

// Only a whole number 0..127 is a controller number; everything else is refused rather than
// guessed at (-1 stands for refused).
TEST (CcNumberDialog, TakesWholeNumbersFrom0To127AndRefusesTheRest)
{
    struct Case { const char* text; int expected; };
    const Case cases[] = {
        { "74", 74 }, { " 5 ", 5 }, { "0", 0 }, { "127", 127 }, { "007", 7 },
        { "128", -1 }, { "300", -1 }, { "-3", -1 }, { "+5", -1 }, { "x", -1 }, { "abc", -1 }, { "", -1 },
        { "   ", -1 }, { "12.9", -1 }, { "12 9", -1 }, { "1e2", -1 }, { "99999999999999", -1 }, { "0074", 74 }, { "0000000000200", -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (parseCcNumber (c.text).value_or (-1), c.expected) << "'" << c.text << "'";
}

TEST (ModulationTargetMenu, ItemsValuesNamesAndHelpKeys)
{
    struct Case { int target, item; const char* name; const char* help; };
    const Case cases[] = {
        { -2, 1, "Off", "arpcclanenumber.off" },
        { -1, 2, "Velocity", "arpcclanenumber.velocity" },
        { 1, 3, "Mod (CC1)", "arpcclanenumber.cc1" },
        { 74, 4, "Cutoff (CC74)", "arpcclanenumber.cc74" },
        { 71, 5, "Resonance (CC71)", "arpcclanenumber.cc71" },
        { 73, 6, "Attack (CC73)", "arpcclanenumber.cc73" },
        { 75, 7, "Decay (CC75)", "arpcclanenumber.cc75" },
        { 70, 8, "Character (CC70)", "arpcclanenumber.cc70" },
        { 0, 9, "CC0", "arpcclanenumber.custom" },
        { 12, 9, "CC12", "arpcclanenumber.custom" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (laneTargetItemId (c.target), c.item) << c.target;
        EXPECT_EQ (laneTargetName (c.target), c.name);
        EXPECT_EQ (laneTargetHelpKey (c.target), c.help);
        if (c.item != customTargetItem)
        {
            EXPECT_EQ (laneTargetOfItem (c.item), c.target);
        }
    }

    EXPECT_EQ (customItemText (12), "Custom (CC12)...");
    EXPECT_EQ (customItemText (127), "Custom (CC127)...");
    EXPECT_EQ (customItemText (74), "Custom...");
    EXPECT_EQ (laneTargetFromParameter (73.6f), 74);
    EXPECT_EQ (laneTargetFromParameter (-7.0f), -2);
    EXPECT_EQ (laneTargetFromParameter (500.0f), 127);
}

TEST (ArpMessageTexts, NumbersPercentagesAndSuffixes)
{
    EXPECT_EQ (signedNumber (2), "+2");
    EXPECT_EQ (signedNumber (0), "0");
    EXPECT_EQ (signedNumber (-1), "-1");
    EXPECT_EQ (percentText (0.456), "46%");
    EXPECT_EQ (percentText (0.81), "81%");
    EXPECT_EQ (helpSuffix ("Triad + Bass"), "triad-+-bass");
    EXPECT_EQ (helpSuffix ("Up-Down"), "up-down");
    EXPECT_EQ (scopeMessageText ("+ Input and Arp"), "Input and Arp");
    EXPECT_EQ (scopeMessageText ("Step Grid Only"), "Step Grid Only");
}

TEST (PlayheadColumn, AnchorRuleOfTheCountedMarkers)
{
    const arpplay::PlayheadInputs sixteenthsOf8 { 3, 2.0f, 120.0, 7 };   // "1/16", length 8

    auto t = onlySlotZero();
    EXPECT_EQ (arpplay::playheadColumn (21, sixteenthsOf8, t), 5) << "21 mod 8 without a later marker";

    t[3] = marker (18, true);
    EXPECT_EQ (arpplay::playheadColumn (21, sixteenthsOf8, t), 5) << "continue: offset 18 mod 16 = 2, plus 3";
    t[3] = marker (18, false);
    EXPECT_EQ (arpplay::playheadColumn (21, sixteenthsOf8, t), 3) << "restart at the marker";
    EXPECT_EQ (arpplay::playheadColumn (17, sixteenthsOf8, t), 1) << "before the marker it does not count";

    // A later slot placed before an already counted position is skipped; one without actions
    // or switched off never counts.
    auto skipped = onlySlotZero();
    skipped[1] = marker (20, false);
    skipped[2] = marker (10, false);
    EXPECT_EQ (arpplay::playheadColumn (23, sixteenthsOf8, skipped), 3);
    skipped[4] = marker (22, false);
    skipped[4].actions.clear();
    skipped[5] = marker (22, false);
    skipped[5].enabled = false;
    EXPECT_EQ (arpplay::playheadColumn (23, sixteenthsOf8, skipped), 3);

    EXPECT_EQ (arpplay::playheadColumn (-1, sixteenthsOf8, t), -1);
    EXPECT_EQ (arpplay::playheadColumn (0, sixteenthsOf8, MarkerTable {}), 0) << "no counted marker";

    // Without the arranger the engine reads no marker, so none restarts the count.
    auto withoutArranger = sixteenthsOf8;
    withoutArranger.arrangerOn = false;
    for (const auto continues : { false, true })
    {
        t[3] = marker (18, continues);
        EXPECT_EQ (arpplay::playheadColumn (21, withoutArranger, t), 5) << "continue " << continues;
        EXPECT_EQ (arpplay::playheadColumn (17, withoutArranger, t), 1) << "continue " << continues;
    }
}

TEST (PlayheadColumn, StepLengthOfNoteRatesAndFreeRate)
{
    const auto t = onlySlotZero();
    struct Case { int rate; float hz; double bpm; int gridIndex; int step; int expected; };
    const Case cases[] = {
        { 6, 2.0f, 120.0, 15, 10, 5 },     // "1/8": two 16ths a step
        { 9, 2.0f, 120.0, 15, 13, 3 },     // "1/4": four 16ths
        { 13, 2.0f, 120.0, 15, 40, 2 },    // "1/1": sixteen 16ths
        { 14, 2.0f, 120.0, 15, 9, 2 },     // Free 2 Hz at 120 bpm: 4 16ths a step
        { 14, 2.0f, 120.0, 15, 8, 2 },
        { 14, 2.0f, 120.0, 15, 7, 1 },
        { 3, 2.0f, 120.0, -3, 9, 0 },      // a length below 1 counts as 1
        { 3, 2.0f, 120.0, 40, 20, 4 },     // a length above 16 counts as 16
    };
    for (const auto& c : cases)
        EXPECT_EQ (arpplay::playheadColumn (c.step, { c.rate, c.hz, c.bpm, c.gridIndex }, t), c.expected)
            << "rate " << c.rate << " step " << c.step;
}

TEST (MarkerOverrides, ParamActionsReplaceTheShownValues)
{
    arpoverride::ShownSettings plain;
    const auto m = marker (0, false, {
        paramAction (ParamKind::input, 0),
        paramAction (ParamKind::bass, 9),
        paramAction (ParamKind::chordType, 7),
        paramAction (ParamKind::voicing, -3),
        paramAction (ParamKind::octave, 4),
        paramAction (ParamKind::arpOn, 0),
        paramAction (ParamKind::mode, 3),
        paramAction (ParamKind::rate, 14),
        paramAction (ParamKind::octaves, 2),
        paramAction (ParamKind::gate, 19),
        paramAction (ParamKind::swing, 5),
    });
    EXPECT_TRUE (arpoverride::hasParamAction (m));

    const auto shown = arpoverride::applyParamActions (plain, m);
    EXPECT_FALSE (shown.inputEnabled);
    EXPECT_EQ (shown.bass, 5);
    EXPECT_EQ (shown.chordType, 7);
    EXPECT_EQ (shown.voicing, 0) << "negative values give the lowest setting";
    EXPECT_EQ (shown.octave, 2);
    EXPECT_FALSE (shown.arpEnabled);
    EXPECT_EQ (shown.mode, 3);
    EXPECT_EQ (shown.rate, 13) << "a marker cannot switch to Free";
    EXPECT_EQ (shown.octaves, 3);
    EXPECT_FLOAT_EQ (shown.gate, 1.0f);

    const auto gateLow = arpoverride::applyParamActions (plain, marker (0, false, { paramAction (ParamKind::gate, -4) }));
    EXPECT_FLOAT_EQ (gateLow.gate, 0.05f);
    EXPECT_FALSE (arpoverride::hasParamAction (marker (0, false)));
}
