#include "editor/arranger/NamedToggleButton.h"

#include "editor/EditorFont.h"
#include "editor/Theme.h"

namespace zintolo
{
    void NamedToggleButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
    {
        const auto alpha = isEnabled() ? 1.0f : 0.4f;
        if (alpha < 1.0f)
            g.beginTransparencyLayer (alpha);

        FilledToggleButton::paintButton (g, highlighted, down);
        g.setColour (getToggleState() ? juce::Colours::black.withAlpha (0.85f) : currentTheme->text.withAlpha (0.85f));
        g.setFont (editorFont ((float) juce::jlimit (10, 13, getHeight() - 12)));
        g.drawText (getButtonText(), getLocalBounds().reduced (4, 0), juce::Justification::centred, true);

        if (alpha < 1.0f)
            g.endTransparencyLayer();
    }
}
