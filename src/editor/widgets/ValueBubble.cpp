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

        auto x = area.getRight() + gap;
        if (x + width > bounds.getRight())
            x = area.getX() - gap - width;
        const auto y = area.getCentreY() - height / 2;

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
