#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zintolo
{
    // The header's Undo and Redo buttons: a curved arrow (pointing back for undo, forward for
    // redo) on the look and feel's button background, so they take little of the header's
    // width. The accessible title names the action.
    class HistoryArrowButton : public juce::Button
    {
    public:
        enum class Direction { back, forward };

        HistoryArrowButton (const juce::String& title, Direction direction);

        void paintButton (juce::Graphics&, bool highlighted, bool down) override;

        // The arrow inside the given bounds, for tests and the painter.
        static juce::Path arrowPath (juce::Rectangle<float> bounds, Direction direction);

    private:
        const Direction direction;
    };
}
