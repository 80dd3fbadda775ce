#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zintolo
{
    // An on/off box that lights up in the accent colour when on. Its text is never drawn; it
    // names the button (and gives screen readers its title).
    class FilledToggleButton : public juce::ToggleButton
    {
    public:
        FilledToggleButton() = default;
        explicit FilledToggleButton (const juce::String& name);

        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilledToggleButton)
    };
}
