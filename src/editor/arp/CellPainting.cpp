#include "editor/arp/CellPainting.h"

#include "editor/ColourContrast.h"
#include "editor/EditorFont.h"
#include "editor/Theme.h"

#include <array>
#include <cmath>
#include <functional>
#include <unordered_map>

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

        // One corner of a box, fill and outline together, as drawn on a transparent image at
        // the screen's resolution. The cells of a row share their size and colours, so a few
        // of these pictures stand for the corners of the whole grid; drawing one is a blend of
        // a small square of pixels instead of a path fill under a clip. Everything the picture
        // depends on is its key, so a theme, scale or colour change finds (or makes) another
        // picture and never shows a stale one.
        struct CornerKey
        {
            juce::Rectangle<float> area;   // the box, relative to the corner's top left
            juce::Point<int> size;         // the corner's square, in the tab's units
            float scale = 0.0f;
            juce::uint32 fill = 0, line = 0;

            bool operator== (const CornerKey& o) const noexcept
            {
                return area == o.area && size == o.size && scale == o.scale && fill == o.fill && line == o.line;
            }
        };

        struct CornerHash
        {
            size_t operator() (const CornerKey& k) const noexcept
            {
                // Cheap rather than thorough (the lookup runs for every corner drawn): the
                // values are mostly whole or half units, which an eighth tells apart.
                const auto mix = [] (size_t h, size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)); };
                size_t h = 0;
                for (const auto v : { k.area.getX(), k.area.getY(), k.area.getWidth(), k.area.getHeight(), k.scale })
                    h = mix (h, (size_t) (juce::int64) (v * 8.0f));
                for (const auto v : { k.size.x, k.size.y })
                    h = mix (h, (size_t) v);
                return mix (mix (h, k.fill), k.line);
            }
        };

        juce::Image drawCorner (const CornerKey& key)
        {
            juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) key.size.x * key.scale),
                               juce::roundToInt ((float) key.size.y * key.scale), true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (key.scale));
            const auto fill = juce::Colour (key.fill), line = juce::Colour (key.line);
            if (! fill.isTransparent())
            {
                g.setColour (fill);
                g.fillPath (shapeOf (key.area, key.scale, false));
            }
            if (! line.isTransparent())
            {
                g.setColour (line);
                g.fillPath (shapeOf (key.area, key.scale, true));
            }
            return image;
        }

        // The picture kept for a key, made on first use. Message thread only, as all painting.
        // A grid in every theme and at a few scales needs far fewer than the limit; past it
        // (a long run of resizes) all go at once.
        template <typename Key, typename Hash, typename Make>
        const juce::Image& keptPicture (std::unordered_map<Key, juce::Image, Hash>& kept, const Key& key, Make&& make)
        {
            constexpr size_t limit = 512;
            if (const auto found = kept.find (key); found != kept.end())
                return found->second;
            if (kept.size() >= limit)
                kept.clear();
            return kept.emplace (key, make (key)).first->second;
        }

        const juce::Image& cornerPicture (const CornerKey& key)
        {
            static std::unordered_map<CornerKey, juce::Image, CornerHash> kept;
            return keptPicture (kept, key, drawCorner);
        }

        // An opaque colour's rectangle as a kept image of the screen's format: JUCE fills a
        // rectangle of an RGB image pixel by pixel, but copies rows of an image of the same
        // format whole. The key is everything the picture depends on, as for the corners.
        struct TileKey
        {
            int width = 0, height = 0;   // device pixels
            juce::uint32 colour = 0;

            bool operator== (const TileKey& o) const noexcept
            {
                return width == o.width && height == o.height && colour == o.colour;
            }
        };

        struct TileHash
        {
            size_t operator() (const TileKey& k) const noexcept
            {
                return std::hash<juce::uint64>() (((juce::uint64) k.colour << 32) ^ ((juce::uint64) k.width << 16) ^ (juce::uint64) k.height);
            }
        };

        const juce::Image& tile (const TileKey& key)
        {
            static std::unordered_map<TileKey, juce::Image, TileHash> kept;
            return keptPicture (kept, key, [] (const TileKey& k)
            {
                juce::Image image (juce::Image::RGB, k.width, k.height, false);
                image.clear (image.getBounds(), juce::Colour (k.colour));
                return image;
            });
        }

        // A rectangle of one colour; an opaque one on whole device pixels comes from a tile.
        void fillArea (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour, float scale)
        {
            const auto device = r * scale;
            if (! colour.isOpaque() || ! isWhole (device.getX()) || ! isWhole (device.getY())
                || ! isWhole (device.getWidth()) || ! isWhole (device.getHeight()) || r.isEmpty())
            {
                g.setColour (colour);
                g.fillRect (r);
                return;
            }

            g.setOpacity (1.0f);
            g.drawImageTransformed (tile ({ juce::roundToInt (device.getWidth()), juce::roundToInt (device.getHeight()), colour.getARGB() }),
                                    juce::AffineTransform::scale (1.0f / scale).translated (r.getPosition()));
        }

        // A box's fill and outline as path fills, right at any scale.
        void paintShapes (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour fill, juce::Colour line, float scale)
        {
            if (! fill.isTransparent())
            {
                g.setColour (fill);
                g.fillPath (shapeOf (area, scale, false));
            }
            if (! line.isTransparent())
            {
                g.setColour (line);
                g.fillPath (shapeOf (area, scale, true));
            }
        }

        // Where a box's rounded corners end: the whole units inside its straight edges.
        struct Inner
        {
            int left, top, right, bottom;
        };

        // The four squares holding the rounded corners, from kept pictures of them. They go on
        // at whole device pixels (a square starts on a whole unit at a whole scale), so they
        // are copied, never resampled.
        void paintCorners (juce::Graphics& g, juce::Rectangle<float> area, juce::Rectangle<int> span, Inner in,
                           juce::Colour fill, juce::Colour line, float scale)
        {
            g.setOpacity (1.0f);
            for (const auto square : { span.withRight (in.left).withBottom (in.top), span.withLeft (in.right).withBottom (in.top),
                                       span.withRight (in.left).withTop (in.bottom), span.withLeft (in.right).withTop (in.bottom) })
            {
                const CornerKey key { area - square.getPosition().toFloat(), { square.getWidth(), square.getHeight() }, scale,
                                      fill.getARGB(), line.getARGB() };
                g.drawImageTransformed (cornerPicture (key), juce::AffineTransform::scale (1.0f / scale)
                                                                 .translated (square.getPosition().toFloat()));
            }
        }

        // Between the corners: the full-width middle rows, and above and below them the
        // straight top and bottom edges between the corner squares.
        void paintStraightParts (juce::Graphics& g, juce::Rectangle<float> area, juce::Rectangle<int> span, Inner in,
                                 juce::Colour fill, juce::Colour line, float scale)
        {
            const auto outer = area.expanded (0.5f);
            const auto middle = juce::Rectangle<float> ((float) span.getX(), (float) in.top, (float) span.getWidth(), (float) (in.bottom - in.top));
            const auto left = (float) in.left, right = (float) in.right;
            if (! fill.isTransparent())
            {
                fillArea (g, middle.withLeft (area.getX()).withRight (area.getRight()), fill, scale);
                fillArea (g, juce::Rectangle<float>::leftTopRightBottom (left, area.getY(), right, (float) in.top), fill, scale);
                fillArea (g, juce::Rectangle<float>::leftTopRightBottom (left, (float) in.bottom, right, area.getBottom()), fill, scale);
            }
            if (! line.isTransparent())
            {
                g.setColour (line);
                g.fillRect (middle.withWidth (1.0f));
                g.fillRect (middle.withLeft (outer.getRight() - 1.0f));
                g.fillRect (juce::Rectangle<float>::leftTopRightBottom (left, outer.getY(), right, outer.getY() + 1.0f));
                g.fillRect (juce::Rectangle<float>::leftTopRightBottom (left, outer.getBottom() - 1.0f, right, outer.getBottom()));
            }
        }

        // A cell box, filled (unless `fill` is transparent) and outlined. A path fill costs an
        // edge table over every row it spans, so when the box's straight edges fall on whole
        // device pixels the four squares holding its rounded corners come from (kept) pictures
        // of them, and everything between, straight edges and all, from rectangles, which
        // cover the same pixels.
        void paintBox (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour fill, juce::Colour line)
        {
            const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
            const auto outer = area.expanded (0.5f);   // the outline's outer edge
            const Inner in { (int) std::ceil (area.getX() + corner), (int) std::ceil (area.getY() + corner),
                             (int) std::floor (area.getRight() - corner), (int) std::floor (area.getBottom() - corner) };

            const auto aligned = isWhole (scale) && isWhole (outer.getX() * scale) && isWhole (outer.getRight() * scale)
                                 && isWhole (outer.getY() * scale) && isWhole (outer.getBottom() * scale)
                                 && (fill.isTransparent() || (isWhole (area.getX() * scale) && isWhole (area.getRight() * scale)));
            if (! aligned || in.bottom <= in.top || in.right <= in.left)
            {
                paintShapes (g, area, fill, line, scale);
                return;
            }

            const auto span = outer.getSmallestIntegerContainer();
            paintCorners (g, area, span, in, fill, line, scale);
            paintStraightParts (g, area, span, in, fill, line, scale);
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
