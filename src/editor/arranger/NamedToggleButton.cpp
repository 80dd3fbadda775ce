#include "editor/arranger/NamedToggleButton.h"

#include "editor/EditorFont.h"
#include "editor/Theme.h"

namespace zintolo
{
    void NamedToggleButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
    {
        // Disabled, an unlit box fades but a lit one keeps its accent: the name on it must
        // stay readable, and a faded accent carries neither black nor white text.
        const auto on = getToggleState();
        const auto fadeBody = ! isEnabled() && ! on;
        if (fadeBody)
            g.beginTransparencyLayer (disabledFillAlpha);
        FilledToggleButton::paintButton (g, highlighted, down);
        if (fadeBody)
            g.endTransparencyLayer();

        g.setColour (look (*currentTheme, on, isEnabled(), highlighted).text);
        g.setFont (editorFont ((float) juce::jlimit (10, 13, getHeight() - 12)));
        g.drawText (getButtonText(), getLocalBounds().reduced (4, 0), juce::Justification::centred, true);
    }

    FillAndText NamedToggleButton::look (const Theme& theme, bool on, bool enabled, bool highlighted) noexcept
    {
        if (on)
            return { theme.accent, theme.onAccentText };

        const auto text = theme.text.withAlpha (0.85f);
        const auto fill = highlighted ? theme.panel.overlaidWith (theme.controlFill.withAlpha (0.6f)) : theme.panel;
        return { fill, enabled ? text : disabledTextColour (text) };
    }
}
