#include "editor/settings/SettingsLayout.h"

namespace zintolo::settings
{
    namespace
    {
        using Rect = juce::Rectangle<int>;

        // Takes up to amount from the top (or left) without ever going negative, so a window
        // too small for everything shrinks the last pieces to nothing instead of overlapping.
        Rect takeTop (Rect& area, int amount)    { return area.removeFromTop (juce::jmin (amount, area.getHeight())); }
        Rect takeLeft (Rect& area, int amount)   { return area.removeFromLeft (juce::jmin (amount, area.getWidth())); }
        Rect takeRight (Rect& area, int amount)  { return area.removeFromRight (juce::jmin (amount, area.getWidth())); }

        Rect insetBox (Rect box)
        {
            box.removeFromLeft (juce::jmin (boxInset, box.getWidth()));
            box.removeFromRight (juce::jmin (boxInset, box.getWidth()));
            box.removeFromTop (juce::jmin (boxInset, box.getHeight()));
            return box;
        }

        Rect centredWithin (Rect area, int width, int height)
        {
            return area.withSizeKeepingCentre (juce::jmin (width, area.getWidth()), juce::jmin (height, area.getHeight()));
        }

        // A box's row of columns, filled from the left: each column's caption sits at the top
        // inset and its control is centred in the area below the caption and its gap.
        class ColumnRow
        {
        public:
            explicit ColumnRow (Rect box) : free (insetBox (box)), boxBottom (box.getBottom())
            {
                auto column = free;
                captionStrip = takeTop (column, captionHeight).getHeight();
                controlTop = takeTop (column, captionGap).getBottom();
            }

            // The last column of the row, pinned to the right end before the others are placed.
            Rect takeRightColumn()   { return takeRight (free, columnWidth); }

            Rect nextColumn()
            {
                if (! first)
                    takeLeft (free, columnGap);

                first = false;
                return takeLeft (free, columnWidth);
            }

            Rect captionOf (Rect column) const
            {
                return column.withHeight (captionStrip);
            }

            Rect controlOf (Rect column, int width, int height) const
            {
                const auto area = column.withTop (controlTop).withBottom (juce::jmax (controlTop, boxBottom));
                return centredWithin (area, width, height);
            }

            ColumnCell cell (Rect column, int width, int height) const
            {
                return { captionOf (column), controlOf (column, width, height) };
            }

            ColumnCell nextCell (int width, int height)   { return cell (nextColumn(), width, height); }

        private:
            Rect free;
            int boxBottom = 0;
            int captionStrip = 0;
            int controlTop = 0;
            bool first = true;
        };

        GlobalLayout layoutGlobal (Rect box, bool standalone)
        {
            GlobalLayout g;
            ColumnRow row (box);
            g.panic = row.cell (row.takeRightColumn(), wideControlWidth, wideControlHeight);
            g.header = row.captionOf (row.nextColumn());
            g.theme = row.nextCell (wideControlWidth, wideControlHeight);

            if (standalone)
                g.tempo = row.nextCell (wideControlWidth, wideControlHeight);

            g.midiChannel = row.nextCell (wideControlWidth, wideControlHeight);

            if (! standalone)
                g.autoplay = row.nextCell (toggleWidth, toggleHeight);

            g.latch = row.nextCell (toggleWidth, toggleHeight);
            return g;
        }

        PresetLayout layoutPreset (Rect box)
        {
            PresetLayout p;
            ColumnRow row (box);
            p.header = row.captionOf (row.nextColumn());
            p.velocity = row.nextCell (wideControlWidth, wideControlHeight);
            p.transpose = row.nextCell (wideControlWidth, wideControlHeight);
            p.expanded = row.nextCell (toggleWidth, toggleHeight);
            return p;
        }

        SynthLayout layoutSynth (Rect box)
        {
            SynthLayout s;
            ColumnRow row (box);
            const auto headerColumn = row.nextColumn();
            s.header = row.captionOf (headerColumn);
            s.enableSwitch = row.controlOf (headerColumn, toggleWidth, toggleHeight);

            for (auto& knob : s.knobs)
                knob = row.nextCell (knobSize, knobSize);

            return s;
        }

        InfoLayout layoutInfo (Rect box)
        {
            InfoLayout info;
            auto area = insetBox (box);
            info.header = takeTop (area, captionHeight);

            const auto layoutRow = [&area] (Rect& label, Rect& control)
            {
                takeTop (area, infoRowGap);
                auto row = takeTop (area, infoRowHeight);
                label = takeLeft (row, columnWidth);
                takeLeft (row, columnGap);
                control = row;
            };

            layoutRow (info.manualLabel, info.manualLink);
            layoutRow (info.versionLabel, info.versionText);
            return info;
        }
    }

    SettingsLayout layoutSettings (juce::Rectangle<int> bounds, bool standalone)
    {
        SettingsLayout layout;

        auto area = bounds;
        takeTop (area, boxMargin);
        takeLeft (area, boxMargin);
        takeRight (area, boxMargin);

        for (size_t i = 0; i + 1 < layout.boxes.size(); ++i)
        {
            layout.boxes[i] = takeTop (area, boxHeight);
            takeTop (area, boxGap);
        }

        layout.boxes.back() = area;

        layout.global = layoutGlobal (layout.boxes[(size_t) SettingsBox::global], standalone);
        layout.preset = layoutPreset (layout.boxes[(size_t) SettingsBox::preset]);
        layout.synth = layoutSynth (layout.boxes[(size_t) SettingsBox::synth]);
        layout.info = layoutInfo (layout.boxes[(size_t) SettingsBox::info]);
        return layout;
    }
}
