#pragma once

#include "editor/widgets/FilledToggleButton.h"

namespace zintolo
{
    // A filled toggle wide enough for words, with its name written inside: an empty lit or
    // unlit box this wide says nothing about what it switches.
    class NamedToggleButton : public FilledToggleButton
    {
    public:
        explicit NamedToggleButton (const juce::String& name) : FilledToggleButton (name) {}

        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NamedToggleButton)
    };
}
