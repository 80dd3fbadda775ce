#include "editor/arp/CellPainting.h"

#include "editor/ColourContrast.h"
#include "editor/EditorFont.h"
#include "editor/Theme.h"

namespace zintolo::cellpaint
{
    namespace
    {
        constexpr float corner = 3.0f;
    }

    juce::Rectangle<float> cellArea (juce::Rectangle<int> b) noexcept
    {
        return { (float) b.getX() + 1.5f, (float) b.getY() + 1.5f,
                 juce::jmax (0.0f, (float) b.getWidth() - 3.0f), juce::jmax (0.0f, (float) b.getHeight() - 3.0f) };
    }

    juce::Colour dimmed (juce::Colour c) noexcept
    {
        // Faint enough that the letters on it, in the theme's text colour, still read.
        return c.withMultipliedSaturation (0.25f).withMultipliedAlpha (0.2f);
    }

    juce::Colour pressedOrHovered (juce::Colour c, bool highlighted, bool down, juce::Colour textOnIt) noexcept
    {
        if (! down && ! highlighted)
            return c;

        const auto usual = down ? c.darker (0.3f) : c.brighter (0.1f);
        if (textOnIt.isTransparent() || contrastRatio (drawnOver (textOnIt, usual), usual) >= readableTextContrast)
            return usual;
        return down ? c.brighter (0.3f) : c.darker (0.1f);
    }

    juce::Colour labelColour (juce::Colour cellText, juce::Colour themeText, bool active) noexcept
    {
        return active ? cellText : themeText;
    }

    void outline (juce::Graphics& g, juce::Rectangle<float> area, bool active)
    {
        g.setColour (juce::Colours::black.withAlpha (active ? 0.4f : 0.2f));
        g.drawRoundedRectangle (area, corner, 1.0f);
    }

    void centredLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> bounds, juce::Colour colour)
    {
        if (text.isEmpty())
            return;
        g.setColour (colour);
        g.setFont (boldEditorFont (11.0f));
        g.drawText (text, bounds, juce::Justification::centred, true);
    }
}
