#include "editor/EditorFixture.h"

#include "editor/widgets/StepperControl.h"

using namespace zintolo;
using namespace zintolo::testing;

namespace
{
    struct StepperRig
    {
        StepperRig (double minimum, double maximum, double value)
        {
            stepper.setBounds (0, 0, 120, 25);
            stepper.setRange (minimum, maximum, 1.0);
            stepper.setValue (value, false);
            stepper.onValueChange = [this] (double v) { changes.push_back (v); };
            stepper.onGestureEnd = [this] { ++gestureEnds; };
        }

        void press (juce::Component& c)   { stepper.mouseDown (mouseEventAt (c, { 5.0f, 5.0f })); }
        void release (juce::Component& c) { stepper.mouseUp (mouseEventAt (c, { 5.0f, 5.0f })); }

        void dragValue (float dy)
        {
            auto& label = stepper.getValueLabel();
            stepper.mouseDrag (mouseEventAt (label, { 10.0f, 10.0f + dy }, { 10.0f, 10.0f }, true));
        }

        StepperControl stepper;
        std::vector<double> changes;
        int gestureEnds = 0;
    };
}

TEST (StepperControl, HoldingAButtonRepeatsFasterAndFaster)
{
    StepperRig rig (0, 100, 50);
    rig.press (rig.stepper.getIncrementButton());
    EXPECT_EQ (rig.changes, (std::vector<double> { 51 }));

    std::vector<int> intervals { rig.stepper.getRepeatInterval() };
    for (int i = 0; i < 9; ++i)
    {
        rig.stepper.repeatStep();
        intervals.push_back (rig.stepper.getRepeatInterval());
    }
    EXPECT_EQ (intervals, (std::vector<int> { 400, 280, 196, 137, 95, 66, 46, 32, 30, 30 }));
    EXPECT_EQ (rig.stepper.getValue(), 60);

    rig.release (rig.stepper.getIncrementButton());
    EXPECT_EQ (rig.stepper.getRepeatInterval(), 0);
    EXPECT_EQ (rig.gestureEnds, 1);
}

TEST (StepperControl, AtTheLimitNothingChangesButTheRepeatKeepsRunning)
{
    StepperRig rig (1, 16, 16);
    rig.press (rig.stepper.getIncrementButton());
    rig.stepper.repeatStep();
    EXPECT_TRUE (rig.changes.empty());
    EXPECT_GT (rig.stepper.getRepeatInterval(), 0);
    rig.release (rig.stepper.getIncrementButton());

    rig.press (rig.stepper.getDecrementButton());
    rig.release (rig.stepper.getDecrementButton());
    EXPECT_EQ (rig.changes, (std::vector<double> { 15 }));
    EXPECT_EQ (rig.gestureEnds, 2);
}

TEST (StepperControl, DraggingTheValueTwoPixelsAStepRoundingHalvesAway)
{
    struct Case { float dy; double expected; };
    for (auto c : { Case { -10.0f, 9.0 }, Case { 3.0f, 3.0 }, Case { -1.0f, 5.0 }, Case { 1.0f, 4.0 }, Case { 400.0f, 0.0 } })
    {
        StepperRig rig (0, 20, 4);
        rig.press (rig.stepper.getValueLabel());
        rig.dragValue (c.dy);
        EXPECT_EQ (rig.stepper.getValue(), c.expected) << "dy " << c.dy;
        rig.release (rig.stepper.getValueLabel());
        EXPECT_EQ (rig.gestureEnds, 1);
        EXPECT_EQ (rig.stepper.getRepeatInterval(), 0);
    }

    // A drag that began on a button does nothing.
    StepperRig fromButton (0, 20, 4);
    fromButton.press (fromButton.stepper.getIncrementButton());
    fromButton.stepper.mouseDrag (mouseEventAt (fromButton.stepper.getIncrementButton(), { 5.0f, -40.0f }, { 5.0f, 5.0f }, true));
    EXPECT_EQ (fromButton.stepper.getValue(), 5);
}

TEST (StepperControl, RangeFormatAndFormatter)
{
    StepperRig rig (0, 100, 12);
    rig.stepper.setRange (0, 10, 1);
    EXPECT_EQ (rig.stepper.getValue(), 10);
    EXPECT_TRUE (rig.changes.empty());
    EXPECT_EQ (rig.stepper.getText(), "10");

    rig.stepper.setFormat ("%.1f Hz");
    EXPECT_EQ (rig.stepper.getText(), "10.0 Hz");
    rig.stepper.setFormatter ([] (double v) { return "Bar " + juce::String ((int) v / 4 + 1); });
    EXPECT_EQ (rig.stepper.getText(), "Bar 3");

    rig.stepper.setValue (10, true);   // unchanged: no callback
    rig.stepper.setValue (3, true);
    EXPECT_EQ (rig.changes, (std::vector<double> { 3 }));
}
