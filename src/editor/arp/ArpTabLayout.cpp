#include "editor/arp/ArpTabLayout.h"

#include <cmath>

namespace zintolo::arplayout
{
    namespace
    {
        constexpr int margin = 8, panelGap = 10, inset = 14;
        constexpr int panelHeight = 116;
        constexpr int columnGap = 10;
        constexpr int gridColumns = 16;
        constexpr int titleColumnWidth = 80;

        using Rect = juce::Rectangle<int>;

        // Content row of the top bar: items taken from the left and right with gaps.
        TopBar layoutTopBar (Rect panel)
        {
            TopBar t;
            Rect row (panel.getX() + inset, panel.getY() + 4, juce::jmax (0, panel.getWidth() - 2 * inset), 32);
            const auto centred = [&row] (Rect r) { return r.withY (row.getY() + (row.getHeight() - comboHeight) / 2).withHeight (comboHeight); };

            auto left = row;
            t.spiceLabel = left.removeFromLeft (38);
            left.removeFromLeft (2);
            t.spice = left.removeFromLeft (32);
            left.removeFromLeft (6);
            t.randomize = centred (left.removeFromLeft (90));
            left.removeFromLeft (6);
            t.mutate = centred (left.removeFromLeft (90));
            left.removeFromLeft (6);
            t.scope = centred (left.removeFromLeft (158));

            auto right = row;
            t.paste = centred (right.removeFromRight (70));
            right.removeFromRight (4);
            t.copy = centred (right.removeFromRight (70));
            right.removeFromRight (16);
            t.swing = centred (right.removeFromRight (110));
            right.removeFromRight (4);
            t.swingLabel = right.removeFromRight (44);
            return t;
        }

        // The title column holds only a word and a toggle; the field columns share the rest,
        // so the longest choice of a combo reads in full.
        PanelColumns layoutPanel (Rect panel, unsigned knobColumns)
        {
            PanelColumns p;
            const auto content = panel.reduced (inset);
            const int x0 = content.getX(), y0 = content.getY();
            const int columnWidth = juce::jmax (0, (content.getWidth() - titleColumnWidth - maxFieldColumns * columnGap) / maxFieldColumns);

            p.title = { x0, y0, titleColumnWidth, 14 };
            const auto under = Rect (x0, y0 + 18, titleColumnWidth, juce::jmax (0, content.getBottom() - (y0 + 18)));
            p.toggle = Rect (28, 24).withCentre (under.getCentre());

            for (int i = 0; i < maxFieldColumns; ++i)
            {
                const auto x = x0 + titleColumnWidth + columnGap + i * (columnWidth + columnGap);
                p.labels[(size_t) i] = { x, y0, columnWidth, 14 };
                const Rect area (x, y0 + 18, columnWidth, under.getHeight());
                p.controls[(size_t) i] = ((knobColumns >> i) & 1u) != 0
                    ? Rect (knobSize, knobSize).withCentre (area.getCentre())
                    : Rect (x, area.getY() + (area.getHeight() - comboHeight) / 2, columnWidth, comboHeight);
            }
            return p;
        }

        GridHeader layoutHeader (Rect panel)
        {
            GridHeader h;
            Rect row (panel.getX() + inset, panel.getY() + inset, juce::jmax (0, panel.getWidth() - 2 * inset), comboHeight);

            auto left = row;
            left.removeFromLeft (rowLabelWidth + 10);
            h.lengthLabel = left.removeFromLeft (50);
            left.removeFromLeft (4);
            h.length = left.removeFromLeft (96);
            left.removeFromLeft (16);
            h.followLabel = left.removeFromLeft (50);
            left.removeFromLeft (4);
            h.follow = left.removeFromLeft (28);

            const auto button = [] (Rect slot) { return slot.reduced (1, 0); };
            auto right = row;
            h.clear = button (right.removeFromRight (70));
            right.removeFromRight (4);
            h.reverse = button (right.removeFromRight (70));
            right.removeFromRight (8);
            h.shiftRight = button (right.removeFromRight (34));
            right.removeFromRight (4);
            h.shiftLeft = button (right.removeFromRight (34));
            return h;
        }
    }

    int displayRowOf (int gridRow, bool complexRows) noexcept
    {
        if (gridRow < 0 || gridRow > 5)
            return -1;
        if (complexRows)
            return gridRow + 1;
        return gridRow < 2 ? -1 : gridRow - 1;
    }

    juce::Rectangle<int> ArpLayout::cell (int displayRow, int column) const noexcept
    {
        return { gridLeft + column * pitch + 1, gridTop + displayRow * pitch + 1, pitch - 2, pitch - 2 };
    }

    juce::Rectangle<int> ArpLayout::rowLabel (int displayRow) const noexcept
    {
        return { labelLeft, gridTop + displayRow * pitch, rowLabelWidth, pitch };
    }

    juce::Rectangle<int> ArpLayout::laneCombo() const noexcept
    {
        // Wider than the row labels above it, reaching into the panel's inset, so its longest
        // target ("Custom (CC127)...") reads in full without narrowing the grid.
        const int left = labelLeft - laneComboReach;
        return { left, gridTop + (pitch - comboHeight) / 2, gridLeft - 2 - left, comboHeight };
    }

    juce::Rectangle<int> ArpLayout::playheadColumn (int column) const noexcept
    {
        return { gridLeft + column * pitch - 3, gridTop - 3, pitch + 6, pitch * displayRows + 6 };
    }

    ArpLayout computeLayout (juce::Rectangle<int> bounds, bool complexRows,
                             unsigned inputKnobColumns, unsigned arpKnobColumns)
    {
        ArpLayout l;
        const int x = bounds.getX() + margin;
        const int w = juce::jmax (0, bounds.getWidth() - 2 * margin);
        const int bottom = bounds.getBottom();
        const auto remaining = [bottom] (int top) { return juce::jmax (0, bottom - top); };

        l.topPanel = { x, bounds.getY() + margin, w, juce::jmin (bounds.getHeight() - margin, 40) };
        l.top = layoutTopBar (l.topPanel);

        l.inputPanel = { x, l.topPanel.getBottom() + panelGap, w, panelHeight };
        l.input = layoutPanel (l.inputPanel, inputKnobColumns);
        l.arpPanel = { x, l.inputPanel.getBottom() + panelGap, w, panelHeight };
        l.arp = layoutPanel (l.arpPanel, arpKnobColumns);

        l.pitch = (w - 138) / gridColumns;
        l.displayRows = complexRows ? 7 : 5;
        const int gridPanelTop = l.arpPanel.getBottom() + panelGap;
        l.gridPanel = { x, gridPanelTop, w,
                        juce::jmin (remaining (gridPanelTop), juce::jmax (1, l.pitch) * l.displayRows + 60) };
        l.header = layoutHeader (l.gridPanel);
        l.gridTop = l.gridPanel.getY() + inset + comboHeight + 6;
        l.labelLeft = l.gridPanel.getX() + inset;
        l.gridLeft = l.labelLeft + rowLabelWidth + 10;

        const int stripTop = l.gridPanel.getBottom() + panelGap;
        l.sceneStrip = { x, stripTop, w, juce::jmin (remaining (stripTop), 34) };
        const int s = w - 6;
        const auto edge = [s] (int k) { return (int) std::lround ((double) k * s / 16.0); };
        for (int k = 0; k < 16; ++k)
            l.scenes[(size_t) k] = { x + 4 + edge (k), stripTop + 1, juce::jmax (1, edge (k + 1) - edge (k) - 2), 32 };

        return l;
    }
}
