#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zintolo
{
    // Each control carries its help key, set once where the control is built; the info-bar
    // message it posts and the tooltip it shows both read it from here, so the two never
    // describe a control differently.
    void setHelpKey (juce::Component& control, const juce::String& key);

    // A choice whose picked item has its own description: the key is the prefix, ".", and the
    // item's text as a key suffix ("arpmode" showing "Up-Down" reads "arpmode.up-down").
    void setChoiceHelpKey (juce::ComboBox& box, const juce::String& prefix);

    // The key of the control, or of its nearest parent that has one (the label inside a combo
    // box, the buttons of a stepper); empty when none has.
    juce::String helpKeyFor (const juce::Component& control);

    // The component that carries that key: the control itself or that parent; null when none has.
    juce::Component* helpKeyOwner (juce::Component& control);
}
