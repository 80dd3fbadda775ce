#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zintolo::testing
{
    // Input handed to a window's peer exactly where the platform layer hands it over, so JUCE's
    // own event path runs: hit-testing, modal blocking, click counting, focus and key targets.
    // The real pointer is moved along with every mouse event, because popup menus and hover
    // tracking poll the pointer's position rather than trusting the last event. JUCE 7 and 8
    // share these entry points; a difference between versions would go here and nowhere else.
    namespace peerinput
    {
        inline void mouse (juce::ComponentPeer& peer, juce::Point<float> positionInPeer,
                           juce::ModifierKeys buttons, juce::int64 timeMs)
        {
            juce::Desktop::setMousePosition (peer.localToGlobal (positionInPeer).roundToInt());

            // The platform layer records the buttons before it reports the event; menus read them.
            juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers
                                                       .withoutMouseButtons()
                                                       .withFlags (buttons.getRawFlags());
            peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, positionInPeer,
                                   juce::ModifierKeys::currentModifiers, juce::MouseInputSource::defaultPressure,
                                   juce::MouseInputSource::defaultOrientation, timeMs);
        }

        inline void wheel (juce::ComponentPeer& peer, juce::Point<float> positionInPeer, float deltaY, juce::int64 timeMs)
        {
            juce::MouseWheelDetails details;
            details.deltaX = 0.0f;
            details.deltaY = deltaY;
            details.isReversed = false;
            details.isSmooth = false;
            details.isInertial = false;
            peer.handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, positionInPeer, timeMs, details);
        }

        inline bool key (juce::ComponentPeer& peer, const juce::KeyPress& press)
        {
            return peer.handleKeyPress (press);
        }
    }
}
