#include "editor/arp/CellPainting.h"

#include "editor/ColourContrast.h"
#include "editor/EditorFont.h"
#include "editor/Theme.h"

#include <array>
#include <cmath>

namespace zintolo::cellpaint
{
    namespace
    {
        constexpr float corner = 3.0f;

        juce::Colour outlineColour (bool active) noexcept
        {
            return juce::Colours::black.withAlpha (active ? 0.4f : 0.2f);
        }

        bool isWhole (float v) noexcept { return std::abs (v - std::round (v)) < 1.0e-3f; }

        // A box's fill or outline as a path, kept for the last few cell sizes: the cells of a
        // row share their size and local position, and building and stroking the path anew
        // was a good part of every cell's drawing.
        struct KeptShape
        {
            juce::Rectangle<float> area;
            float scale = 0.0f;
            bool stroked = false;
            juce::Path path;
        };

        const juce::Path& shapeOf (juce::Rectangle<float> area, float scale, bool stroked)
        {
            static std::array<KeptShape, 8> kept;   // message thread only, as all painting
            static size_t next = 0;
            for (const auto& k : kept)
                if (k.stroked == stroked && k.scale == scale && k.area == area)
                    return k.path;

            auto& k = kept[next];
            next = (next + 1) % kept.size();
            k.area = area;
            k.scale = scale;
            k.stroked = stroked;
            k.path.clear();
            juce::Path box;
            box.addRoundedRectangle (area, corner);
            if (stroked)   // as Graphics::strokePath strokes it, for the same pixels
                juce::PathStrokeType (1.0f).createStrokedPath (k.path, box, {}, scale);
            else
                k.path = box;
            return k.path;
        }

        // A cell box, filled (unless `fill` is transparent) and outlined. A path fill costs an
        // edge table over every row it spans, so when the box's straight edges fall on whole
        // device pixels only the rows holding the corners are filled through the paths, and
        // the straight rows between through rectangles, which cover the same pixels.
        void paintBox (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour fill, juce::Colour line)
        {
            const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
            const auto hasFill = ! fill.isTransparent();
            const auto outer = area.expanded (0.5f);   // the outline's outer edge
            const auto hasLine = ! line.isTransparent();
            const auto top = (int) std::ceil (area.getY() + corner);   // below the corners' arcs
            const auto bottom = (int) std::floor (area.getBottom() - corner);

            const auto paintShapes = [&]
            {
                if (hasFill)
                {
                    g.setColour (fill);
                    g.fillPath (shapeOf (area, scale, false));
                }
                if (hasLine)
                {
                    g.setColour (line);
                    g.fillPath (shapeOf (area, scale, true));
                }
            };

            const auto aligned = isWhole (scale) && isWhole (outer.getX() * scale) && isWhole (outer.getRight() * scale)
                                 && (! hasFill || (isWhole (area.getX() * scale) && isWhole (area.getRight() * scale)));
            if (! aligned || bottom <= top)
            {
                paintShapes();
                return;
            }

            const auto span = outer.getSmallestIntegerContainer();
            for (const auto rows : { span.withBottom (top), span.withTop (bottom) })
            {
                juce::Graphics::ScopedSaveState state (g);
                g.reduceClipRegion (rows);
                paintShapes();
            }

            const auto middleY = (float) top;
            const auto middleHeight = (float) (bottom - top);
            if (hasFill)
            {
                g.setColour (fill);
                g.fillRect (juce::Rectangle<float> (area.getX(), middleY, area.getWidth(), middleHeight));
            }
            if (hasLine)
            {
                g.setColour (line);
                g.fillRect (juce::Rectangle<float> (outer.getX(), middleY, 1.0f, middleHeight));
                g.fillRect (juce::Rectangle<float> (outer.getRight() - 1.0f, middleY, 1.0f, middleHeight));
            }
        }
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

    void box (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour fill, bool active)
    {
        paintBox (g, area, fill, outlineColour (active));
    }

    void fill (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
    {
        paintBox (g, area, colour, juce::Colours::transparentBlack);
    }

    void outline (juce::Graphics& g, juce::Rectangle<float> area, bool active)
    {
        paintBox (g, area, juce::Colours::transparentBlack, outlineColour (active));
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
