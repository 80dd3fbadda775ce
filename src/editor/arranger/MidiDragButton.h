#pragma once

#include "editor/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zintolo
{
// The roll view's "Drag MIDI" button. A drag with either button that moves the pointer more
// than 4 pixels exports the shown pattern once per press and hands the file to the operating
// system; a plain click explains the gesture. Many Linux hosts accept no drag from a plug-in
// window, so a right click (released without a drag) offers "Save MIDI file…" as well.
// Disabled, it does nothing at all: JUCE still delivers mouse events to a disabled component.
class MidiDragButton : public juce::Component
{
public:
    MidiDragButton();

    std::function<void()> onDragOut;   // write the file and start the drag
    std::function<void()> onClick;     // pressed and released without a drag
    std::function<void()> onSaveAs;    // "Save MIDI file…" from the right-click menu

    static constexpr int dragThreshold = 4;
    enum MenuItem { saveMidiFileItem = 1 };

    // The right-click menu, and what choosing one of its items does.
    juce::PopupMenu createMenu();
    void menuItemChosen (int itemId);

    // Whether the pointer has left the press point by more than the threshold, measured on
    // the exact (fractional) positions.
    static bool movedPastThreshold (const juce::MouseEvent&) noexcept;

    bool hasStartedDrag() const noexcept { return dragStarted; }

    // The body and label in each state: lit in the accent while hovered, faded when disabled.
    static FillAndText look (const Theme&, bool enabled, bool hovered) noexcept;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void enablementChanged() override { repaint(); }

private:
    bool dragStarted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiDragButton)
};
}
