#include "editor/settings/SettingsLayout.h"

#include <gtest/gtest.h>

using namespace zintolo::settings;

namespace
{
    // The tab's area inside the 804-wide view: header, footer and tab bar taken away.
    const juce::Rectangle<int> tabArea { 0, 0, 804, 616 };

    const juce::Rectangle<int>& box (const SettingsLayout& layout, SettingsBox which)
    {
        return layout.boxes[(size_t) which];
    }
}

TEST (SettingsLayoutTest, BoxesStackFromTheTopAndInfoTakesTheRest)
{
    const auto layout = layoutSettings (tabArea, false);

    EXPECT_EQ (box (layout, SettingsBox::global), juce::Rectangle<int> (8, 8, 788, 116));
    EXPECT_EQ (box (layout, SettingsBox::preset), juce::Rectangle<int> (8, 134, 788, 116));
    EXPECT_EQ (box (layout, SettingsBox::synth), juce::Rectangle<int> (8, 260, 788, 116));
    EXPECT_EQ (box (layout, SettingsBox::info), juce::Rectangle<int> (8, 386, 788, 230));
}

TEST (SettingsLayoutTest, ControlsSitCentredUnderTheirCaptions)
{
    const auto layout = layoutSettings (tabArea, false);
    const auto& g = layout.global;

    // Header column 22..122, then columns of 100 with gaps of 10.
    EXPECT_EQ (g.header, juce::Rectangle<int> (22, 22, 100, 14));
    EXPECT_EQ (g.theme.caption, juce::Rectangle<int> (132, 22, 100, 14));
    // Control area 40..124 (84 high): a combo of 26 centred at 69, a toggle of 24 at 70.
    EXPECT_EQ (g.theme.control, juce::Rectangle<int> (132, 69, 100, 26));
    EXPECT_EQ (g.latch.control, juce::Rectangle<int> (462 + 36, 70, 28, 24));
    // Panic fills the last 100 pixels before the right inset.
    EXPECT_EQ (g.panic.caption, juce::Rectangle<int> (682, 22, 100, 14));
    EXPECT_EQ (g.panic.control, juce::Rectangle<int> (682, 69, 100, 26));

    EXPECT_EQ (layout.synth.header, juce::Rectangle<int> (22, 274, 100, 14));
    EXPECT_EQ (layout.synth.enableSwitch, juce::Rectangle<int> (58, 322, 28, 24));
    EXPECT_EQ (layout.synth.knobs[0].control, juce::Rectangle<int> (147, 299, 70, 70));
    EXPECT_EQ (layout.synth.knobs[4].caption.getX(), 132 + 4 * 110);

    const auto& info = layout.info;
    EXPECT_EQ (info.header, juce::Rectangle<int> (22, 400, 760, 14));
    EXPECT_EQ (info.manualLabel, juce::Rectangle<int> (22, 420, 100, 26));
    EXPECT_EQ (info.manualLink, juce::Rectangle<int> (132, 420, 650, 26));
    EXPECT_EQ (info.versionLabel, juce::Rectangle<int> (22, 452, 100, 26));
}

TEST (SettingsLayoutTest, StandaloneShowsTempoWherePluginShowsAutoplayAndTheColumnsCloseUp)
{
    const auto app = layoutSettings (tabArea, true).global;
    const auto plugin = layoutSettings (tabArea, false).global;

    EXPECT_TRUE (app.autoplay.caption.isEmpty());
    EXPECT_TRUE (app.autoplay.control.isEmpty());
    EXPECT_TRUE (plugin.tempo.caption.isEmpty());
    EXPECT_TRUE (plugin.tempo.control.isEmpty());

    // Standalone: Theme, Tempo, MIDI Channel, Latch. Plug-in: Theme, MIDI Channel, Autoplay, Latch.
    EXPECT_EQ (app.theme.caption.getX(), 132);
    EXPECT_EQ (app.tempo.caption.getX(), 242);
    EXPECT_EQ (app.midiChannel.caption.getX(), 352);
    EXPECT_EQ (plugin.midiChannel.caption.getX(), 242);
    EXPECT_EQ (plugin.autoplay.caption.getX(), 352);
    EXPECT_EQ (app.latch.caption.getX(), 462);
    EXPECT_EQ (plugin.latch.caption.getX(), 462);
    EXPECT_EQ (app.tempo.control.getWidth(), 100);
    EXPECT_EQ (plugin.autoplay.control.getWidth(), 28);
    EXPECT_EQ (app.panic.control, plugin.panic.control);
}

TEST (SettingsLayoutTest, AWindowTooSmallShrinksTheLowerPiecesInsteadOfOverlapping)
{
    for (const auto size : { juce::Point<int> (804, 300), juce::Point<int> (804, 130), juce::Point<int> (804, 20),
                             juce::Point<int> (804, 0), juce::Point<int> (300, 616), juce::Point<int> (10, 10) })
    {
        SCOPED_TRACE (size.toString());
        const juce::Rectangle<int> bounds (0, 0, size.x, size.y);

        for (const auto standalone : { false, true })
        {
            const auto layout = layoutSettings (bounds, standalone);

            for (size_t i = 0; i < layout.boxes.size(); ++i)
            {
                EXPECT_GE (layout.boxes[i].getHeight(), 0);
                EXPECT_LE (layout.boxes[i].getHeight(), i + 1 < layout.boxes.size() ? boxHeight : size.y);
                EXPECT_TRUE (bounds.contains (layout.boxes[i]) || layout.boxes[i].isEmpty());

                for (size_t j = i + 1; j < layout.boxes.size(); ++j)
                    EXPECT_FALSE (layout.boxes[i].intersects (layout.boxes[j]));
            }

            // Every control stays inside its own box.
            const auto& g = layout.global;
            for (const auto* cell : { &g.theme, &g.midiChannel, &g.latch, &g.panic })
                EXPECT_TRUE (box (layout, SettingsBox::global).contains (cell->control) || cell->control.isEmpty());

            for (const auto& knob : layout.synth.knobs)
                EXPECT_TRUE (box (layout, SettingsBox::synth).contains (knob.control) || knob.control.isEmpty());

            // The columns of a narrow window never run into Panic.
            EXPECT_FALSE (g.latch.control.intersects (g.panic.control));
            EXPECT_FALSE (g.midiChannel.control.intersects (g.panic.control));
        }
    }

    const auto low = layoutSettings ({ 0, 0, 804, 130 }, false);
    EXPECT_EQ (box (low, SettingsBox::global).getHeight(), 116);
    EXPECT_EQ (box (low, SettingsBox::preset).getHeight(), 0);
    EXPECT_EQ (box (low, SettingsBox::info).getHeight(), 0);
}
