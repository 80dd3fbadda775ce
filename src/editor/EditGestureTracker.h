#pragma once

#include "state/EditHistory.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zintolo
{
    // Turns the window's input into edit brackets for the history: a mouse press opens one
    // until its release (a knob drag, a lane drag, a held stepper, a marker drag are each one
    // step), a wheel turn or a key is a bracket of its own. It listens to every mouse event of
    // the application, so the pop-up menus the window opens count too; presses in other
    // windows that hold a plug-in editor are not the window's edits.
    class EditGestureTracker : private juce::MouseListener,
                               public juce::KeyListener
    {
    public:
        EditGestureTracker (juce::Component& window, EditHistory& history);
        ~EditGestureTracker() override;

        // Closes a press still open (the window closes under a held mouse button).
        void release();

        // Whether a press on this component belongs to the window's edits.
        bool isWindowInput (const juce::Component* target) const;

        // The name a step takes from the control pressed: its accessible title, else a
        // button's text.
        static juce::String controlName (const juce::Component* target);

        bool keyPressed (const juce::KeyPress&, juce::Component*) override;

    private:
        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

        juce::Component& window;
        EditHistory& history;
        bool pressOpen = false;
    };
}
