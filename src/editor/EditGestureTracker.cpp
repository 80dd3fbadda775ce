#include "editor/EditGestureTracker.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>

namespace zintolo
{
    namespace
    {
        bool holdsPluginEditor (const juce::Component& c)
        {
            if (dynamic_cast<const juce::AudioProcessorEditor*> (&c) != nullptr)
                return true;
            for (auto* child : c.getChildren())
                if (holdsPluginEditor (*child))
                    return true;
            return false;
        }
    }

    EditGestureTracker::EditGestureTracker (juce::Component& w, EditHistory& h) : window (w), history (h)
    {
        juce::Desktop::getInstance().addGlobalMouseListener (this);
    }

    EditGestureTracker::~EditGestureTracker()
    {
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
        release();
    }

    void EditGestureTracker::release()
    {
        if (std::exchange (pressOpen, false))
            history.endEdit();
    }

    bool EditGestureTracker::isWindowInput (const juce::Component* target) const
    {
        if (target == nullptr)
            return false;
        if (target == &window || window.isParentOf (target))
            return true;

        // Pop-up menus and the standalone app's own dialogs live in windows of their own.
        const auto* top = target->getTopLevelComponent();
        return top != nullptr && ! holdsPluginEditor (*top);
    }

    juce::String EditGestureTracker::controlName (const juce::Component* target)
    {
        if (target == nullptr)
            return {};
        // The accessible title first: a cell's text is its internal name ("gate").
        if (const auto title = target->getTitle().trim(); title.isNotEmpty())
            return title;
        if (const auto* button = dynamic_cast<const juce::Button*> (target))
            return button->getButtonText().trim();
        return {};
    }

    void EditGestureTracker::mouseDown (const juce::MouseEvent& e)
    {
        if (pressOpen || ! isWindowInput (e.eventComponent))
            return;

        pressOpen = true;
        history.beginEdit();
        if (window.isParentOf (e.eventComponent))
            if (const auto name = controlName (e.eventComponent); name.isNotEmpty())
                history.nameEdit (name);

        // Keys reach the window's shortcuts only while it holds the focus somewhere.
        if (window.isShowing() && window.isParentOf (e.eventComponent) && ! window.hasKeyboardFocus (true))
            window.grabKeyboardFocus();
    }

    void EditGestureTracker::mouseUp (const juce::MouseEvent&)
    {
        release();
    }

    void EditGestureTracker::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails&)
    {
        if (pressOpen || ! isWindowInput (e.eventComponent))
            return;
        history.beginEdit();
        history.nameEdit (controlName (e.eventComponent));
        history.endEdit();
    }

    bool EditGestureTracker::keyPressed (const juce::KeyPress&, juce::Component*)
    {
        // The key's edit happens after this listener returns; the bracket waits for it.
        if (! pressOpen)
        {
            history.beginEdit();
            history.endEdit();
        }
        return false;
    }
}
