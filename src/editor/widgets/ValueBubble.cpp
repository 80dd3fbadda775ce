#include "editor/widgets/ValueBubble.h"

#include "editor/EditorFont.h"
#include "editor/Theme.h"

namespace zintolo
{
    namespace
    {
        constexpr int padding = 7;
        constexpr int height = 22;
        constexpr int gap = 4;
    }

    ValueBubble::ValueBubble()
    {
        setInterceptsMouseClicks (false, false);
        setVisible (false);
    }

    void ValueBubble::showNextTo (const juce::Component& control, const juce::String& newText)
    {
        auto* parent = getParentComponent();
        if (parent == nullptr)
            return;

        text = newText;
        const auto width = (int) std::ceil (textWidth (editorFont (fontHeight), text)) + 2 * padding;
        const auto area = parent->getLocalArea (&control, control.getLocalBounds());
        const auto bounds = parent->getLocalBounds();

        // Above the control, over its own caption (the bubble names it too), so it never hides
        // the neighbour to its side; below it where the window ends above.
        const auto x = area.getCentreX() - width / 2;
        auto y = area.getY() - gap - height;
        if (y < bounds.getY())
            y = area.getBottom() + gap;

        setBounds (juce::Rectangle<int> (x, y, width, height).constrainedWithin (bounds));
        toFront (false);
        setVisible (true);
        repaint();
    }

    void ValueBubble::hide()
    {
        setVisible (false);
    }

    void ValueBubble::paint (juce::Graphics& g)
    {
        const auto& theme = *currentTheme;
        const auto r = getLocalBounds().toFloat().reduced (0.5f);
        g.setColour (theme.panel);
        g.fillRoundedRectangle (r, 5.0f);
        g.setColour (theme.accent);
        g.drawRoundedRectangle (r, 5.0f, 1.0f);
        g.setColour (theme.text);
        g.setFont (editorFont (fontHeight));
        g.drawText (text, getLocalBounds().reduced (padding, 0), juce::Justification::centred, false);
    }
}
