#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zintolo
{
    // One step of the modulation lane: a bar whose height is the value sent on that step.
    // A click sets the value from the pointer's height; a drag hands the pointer to the Arp
    // tab, which paints across all cells of the row.
    class CcCellButton : public juce::Component
    {
    public:
        explicit CcCellButton (int column);

        const int column;

        // Shows a value (-1..127) and the active flag, repainting only on change.
        bool show (int value, bool active);

        // A user edit: the value for a height in this cell; tells onValueChange when it moved.
        void setValueFromY (int y);

        int getValue() const noexcept { return value; }
        bool isActive() const noexcept { return active; }
        bool isDragging() const noexcept { return dragging; }

        std::function<void (CcCellButton&)> onValueChange;
        std::function<void (juce::Point<int>)> onDragAcross;   // point in the parent's space

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

    private:
        int value = -1;
        bool active = true;
        bool dragging = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CcCellButton)
    };
}
