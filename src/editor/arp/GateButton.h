#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zintolo
{
    // One cell of the step grid. It mirrors a value of the live pattern and reports clicks;
    // the Arp tab decides what a click writes.
    class GateButton : public juce::Button
    {
    public:
        GateButton (int row, int column);

        const int row;
        const int column;

        // Shows a value (0..8) and whether the column lies inside the grid length; repaints
        // only when either changed. True when it did.
        bool show (int value, bool active);

        int getValue() const noexcept { return value; }
        bool isActive() const noexcept { return active; }

        std::function<void (GateButton&)> onCellClick;

    private:
        using juce::Button::clicked;
        void clicked() override;
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;

        int value = 0;
        bool active = true;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GateButton)
    };
}
