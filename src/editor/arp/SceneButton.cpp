#include "editor/arp/SceneButton.h"

#include "editor/Theme.h"
#include "editor/arp/CellPainting.h"

namespace zintolo
{
    SceneButton::SceneButton (int i) : juce::Button ("scene"), index (i)
    {
        setClickingTogglesState (false);
        setTitle ("Scene " + juce::String (i + 1));
    }

    bool SceneButton::setSelected (bool shouldBeSelected)
    {
        if (selected == shouldBeSelected)
            return false;
        selected = shouldBeSelected;
        repaint();
        return true;
    }

    void SceneButton::clicked()
    {
        if (onSceneClick)
            onSceneClick (*this);
    }

    void SceneButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
    {
        const auto area = cellpaint::cellArea (getLocalBounds());
        const auto colours = look (*currentTheme, selected, highlighted, down);

        cellpaint::box (g, area, colours.fill, true);
        cellpaint::centredLabel (g, juce::String (index + 1), getLocalBounds(), colours.text);
    }

    FillAndText SceneButton::look (const Theme& theme, bool lit, bool highlighted, bool down) noexcept
    {
        // The number on the accent follows the theme: black was unreadable on the light
        // theme's dark blue.
        const auto text = lit ? theme.onAccentText : theme.text;
        return { cellpaint::pressedOrHovered (lit ? theme.accent : theme.fieldFill, highlighted, down, text), text };
    }
}
