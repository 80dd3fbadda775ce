#include "editor/widgets/FilledToggleButton.h"

#include "editor/Theme.h"

namespace zintolo
{
    FilledToggleButton::FilledToggleButton (const juce::String& name)
        : juce::ToggleButton (name)
    {
        setTitle (name);
    }

    void FilledToggleButton::paintButton (juce::Graphics& g, bool highlighted, bool)
    {
        const auto& theme = *currentTheme;
        const auto b = getLocalBounds().toFloat();
        const juce::Rectangle<float> box (b.getX() + 1.0f, b.getY() + 1.0f,
                                          juce::jmax (0.0f, b.getWidth() - 2.0f), juce::jmax (0.0f, b.getHeight() - 2.0f));

        if (getToggleState())
        {
            g.setColour (theme.accent);
            g.fillRoundedRectangle (box, 3.0f);
        }
        else if (highlighted)
        {
            g.setColour (theme.controlFill.withAlpha (0.6f));
            g.fillRoundedRectangle (box, 3.0f);
        }

        g.setColour (highlighted ? theme.text.withAlpha (0.85f) : theme.controlOutline);
        g.drawRoundedRectangle (box, 3.0f, 1.0f);
    }
}
