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
        const auto& theme = *currentTheme;
        const auto area = cellpaint::cellArea (getLocalBounds());

        g.setColour (cellpaint::pressedOrHovered (selected ? theme.accent : theme.fieldFill, highlighted, down));
        g.fillRoundedRectangle (area, 3.0f);
        cellpaint::outline (g, area, true);
        cellpaint::centredLabel (g, juce::String (index + 1), getLocalBounds(), selected ? theme.cellText : theme.text);
    }
}
