#pragma once

#include "editor/Theme.h"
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

        // The name's colour, and what it is drawn on over the panel, in each state.
        static FillAndText look (const Theme&, bool on, bool enabled, bool highlighted) noexcept;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NamedToggleButton)
    };
}
