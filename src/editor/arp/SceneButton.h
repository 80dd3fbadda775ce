#pragma once

#include "editor/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zintolo
{
    // One of the 16 scene buttons under the grid; lit while its scene is the one shown.
    class SceneButton : public juce::Button
    {
    public:
        explicit SceneButton (int index);

        const int index;

        // Repaints only when the state changes; true when it did.
        bool setSelected (bool shouldBeSelected);
        bool isSelected() const noexcept { return selected; }

        std::function<void (SceneButton&)> onSceneClick;

        // The cell and its number in each state: a selected scene is lit in the accent.
        static FillAndText look (const Theme&, bool lit, bool highlighted, bool down) noexcept;

    private:
        using juce::Button::clicked;
        void clicked() override;
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;

        bool selected = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SceneButton)
    };
}
