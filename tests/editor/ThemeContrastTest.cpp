#include "EditorFixture.h"
#include "state/ParameterAccess.h"
#include "model/ParameterIds.h"
#include "editor/ColourContrast.h"
#include "editor/Theme.h"
#include "editor/ZintoloLookAndFeel.h"
#include "editor/arp/CellPainting.h"
#include "editor/arp/SceneButton.h"
#include "editor/arranger/MidiDragButton.h"
#include "editor/arranger/NamedToggleButton.h"
#include "editor/arranger/RollPalette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zintolo;

namespace
{
    constexpr double textMinimum = readableTextContrast;   // text, in every state, disabled included
    constexpr double markMinimum = visibleMarkContrast;   // notes, cells, flags, outlines

    struct DrawnPair
    {
        std::string what;
        juce::Colour fore;   // may be translucent: it is composited over back
        juce::Colour back;   // opaque: what the fore colour lands on
        double minimum;
    };

    struct ThemeCase
    {
        const char* name;
        const Theme* theme;
    };

    const ThemeCase themes[] = { { "dark", &darkTheme }, { "light", &lightTheme } };

    struct StateName
    {
        bool hovered, down;
        const char* name;
    };

    const StateName buttonStates[] = { { false, false, "" }, { true, false, " hovered" }, { false, true, " pressed" } };

    // Every pair of colours the editor draws one on the other, read from the tables and
    // functions the views paint with: the theme, the look and feel's colour ids once the
    // theme is applied, the self-drawn controls' state colours and the roll's palette.
    std::vector<DrawnPair> drawnPairs (const Theme& t)
    {
        ZintoloLookAndFeel laf;
        laf.applyTheme (t);
        const auto lafColour = [&laf] (int id) { return laf.findColour (id); };

        std::vector<DrawnPair> pairs;
        const auto text = [&pairs] (std::string what, juce::Colour fore, juce::Colour back) {
            pairs.push_back ({ std::move (what), fore, back, textMinimum });
        };
        const auto mark = [&pairs] (std::string what, juce::Colour fore, juce::Colour back) {
            pairs.push_back ({ std::move (what), fore, back, markMinimum });
        };

        // Plain text and labels on every surface, enabled and disabled.
        const std::pair<const char*, juce::Colour> surfaces[] = {
            { "panel", t.panel }, { "background", t.background }, { "field", t.fieldFill },
            { "control", drawnOver (t.controlFill, t.panel) } };
        const std::pair<const char*, float> textAlphas[] = { { "text", 1.0f }, { "label", 0.85f }, { "caption", 0.8f } };
        for (const auto& [surface, back] : surfaces)
            for (const auto& [kind, alpha] : textAlphas)
            {
                const auto colour = lafColour (juce::Label::textColourId).withMultipliedAlpha (alpha);
                text (std::string (kind) + " on " + surface, colour, back);
                text (std::string ("disabled ") + kind + " on " + surface, disabledTextColour (colour), back);
            }
        text ("accent text (now playing, front tab, link) on panel", t.accent, t.panel);

        // Text buttons, the dialog's red "Delete" among them, in every state.
        const std::pair<const char*, juce::Colour> buttonTexts[] = {
            { "button text", lafColour (juce::TextButton::textColourOffId) }, { "danger button text", t.dangerText } };
        for (const auto& [kind, colour] : buttonTexts)
            for (const auto& s : buttonStates)
                text (std::string (kind) + s.name,
                      ZintoloLookAndFeel::buttonTextColour (colour, true),
                      drawnOver (ZintoloLookAndFeel::buttonFill (lafColour (juce::TextButton::buttonColourId), true, s.hovered, s.down), t.panel));
        text ("disabled button text", ZintoloLookAndFeel::buttonTextColour (lafColour (juce::TextButton::textColourOffId), false),
              drawnOver (ZintoloLookAndFeel::buttonFill (lafColour (juce::TextButton::buttonColourId), false, false, false), t.panel));

        // Combo boxes, menus, tabs and text fields.
        const auto comboBack = drawnOver (lafColour (juce::ComboBox::backgroundColourId), t.panel);
        text ("combo text", lafColour (juce::ComboBox::textColourId), comboBack);
        text ("disabled combo text", disabledTextColour (lafColour (juce::ComboBox::textColourId)),
              drawnOver (lafColour (juce::ComboBox::backgroundColourId).withMultipliedAlpha (disabledFillAlpha), t.panel));
        text ("menu item", lafColour (juce::PopupMenu::textColourId), lafColour (juce::PopupMenu::backgroundColourId));
        text ("highlighted menu item", lafColour (juce::PopupMenu::highlightedTextColourId),
              drawnOver (lafColour (juce::PopupMenu::highlightedBackgroundColourId), lafColour (juce::PopupMenu::backgroundColourId)));
        for (const bool hovered : { false, true })
            text (hovered ? "hovered back tab" : "back tab", t.text,
                  drawnOver (ZintoloLookAndFeel::tabFill (t, false, hovered), t.background));
        text ("front tab", t.accent, ZintoloLookAndFeel::tabFill (t, true, false));
        const auto fieldBack = drawnOver (lafColour (juce::TextEditor::backgroundColourId), t.panel);
        text ("field text", lafColour (juce::TextEditor::textColourId), fieldBack);
        text ("selected field text", lafColour (juce::TextEditor::highlightedTextColourId),
              drawnOver (lafColour (juce::TextEditor::highlightColourId), fieldBack));

        // Self-drawn controls in each of their states.
        for (const bool selected : { false, true })
            for (const auto& s : buttonStates)
            {
                const auto look = SceneButton::look (t, selected, s.hovered, s.down);
                const auto fill = drawnOver (look.fill, t.panel);
                text (std::string (selected ? "selected scene number" : "scene number") + s.name, look.text, fill);
                if (selected)
                    mark (std::string ("selected scene cell") + s.name, look.fill, t.panel);
            }
        for (const bool enabled : { true, false })
            for (const bool hovered : { false, true })
            {
                const auto look = MidiDragButton::look (t, enabled, hovered);
                text (std::string (enabled ? "" : "disabled ") + "Drag MIDI" + (hovered ? " hovered" : ""),
                      look.text, drawnOver (look.fill, t.panel));
            }
        for (const bool on : { false, true })
            for (const bool enabled : { true, false })
                for (const bool hovered : { false, true })
                {
                    const auto look = NamedToggleButton::look (t, on, enabled, hovered);
                    text (std::string (enabled ? "" : "disabled ") + "toggle name" + (on ? " on" : " off") + (hovered ? " hovered" : ""),
                          look.text, drawnOver (look.fill, t.panel));
                }
        mark ("lit toggle", t.accent, t.panel);

        // Grid cells: lit colours on the panel, their letters on them in every state.
        const std::pair<const char*, juce::Colour> litCells[] = {
            { "step", t.stepGreen }, { "chord", t.chordPurple }, { "root", t.rootYellow },
            { "degree", t.degreeOrange } };
        for (const auto& [row, colour] : litCells)
        {
            mark (std::string ("lit ") + row + " cell", colour, t.panel);
            for (const auto& s : buttonStates)
                text (std::string ("letter on lit ") + row + " cell" + s.name, cellpaint::labelColour (t.cellText, t.text, true),
                      drawnOver (cellpaint::pressedOrHovered (colour, s.hovered, s.down, t.cellText), t.panel));
            text (std::string ("letter on dimmed ") + row + " cell past the grid's end", cellpaint::labelColour (t.cellText, t.text, false),
                  drawnOver (cellpaint::dimmed (colour), t.panel));
        }
        mark ("modulation bar", t.modulationBar, t.fieldFill);

        // Outlines and knob marks.
        mark ("control outline on panel", t.controlOutline, t.panel);
        mark ("panel outline on panel", t.panelOutline, t.panel);
        mark ("panel outline on background", t.panelOutline, t.background);
        mark ("danger knob ring", dangerRed, t.panel);
        mark ("danger knob pointer", ZintoloLookAndFeel::knobPointerColour (t, true), t.controlFill);
        mark ("knob pointer", ZintoloLookAndFeel::knobPointerColour (t, false), t.controlFill);

        // The roll: notes of every octave and bass role, flags and labels, as drawn with the
        // arranger on and dimmed with it off.
        const auto dimmed = [&t] (juce::Colour c) { return drawnOver (c.withMultipliedAlpha (rollDimmedOpacity), t.panel); };
        for (int note = 24; note < 128; note += 12)
            for (const int bass : { -1, 0, 1 })
            {
                PatternNote n;
                n.note = note;
                n.bassIndex = bass;
                const auto colour = rollNoteColour (n, t.isDark);
                const auto name = "note " + std::to_string (note) + (bass < 0 ? "" : bass == 0 ? " (bass)" : " (upper bass)");
                mark (name, colour, t.panel);
                mark ("dimmed " + name, dimmed (colour), t.panel);
            }
        const auto rollLabel = t.text.withAlpha (rollLabelAlpha);
        text ("roll label", rollLabel, t.panel);
        text ("dimmed roll label", dimmed (rollLabel), t.panel);
        const auto flag = drawnOver (t.markerBlue.withAlpha (markerFlagAlpha), t.panel);
        mark ("marker flag", flag, t.panel);
        text ("marker number", markerNumberColour, flag);
        text ("dragged marker number", markerNumberColour, drawnOver (t.markerBlue, t.panel));
        text ("disabled marker badge number", disabledTextColour (markerNumberColour), flag);
        return pairs;
    }

    std::string describe (juce::Colour c)
    {
        return c.toDisplayString (true).toStdString();
    }
}

TEST (ThemeContrast, TheRatioFollowsTheAccessibilityFormula)
{
    const struct { juce::Colour a, b; double ratio; } cases[] = {
        { juce::Colours::black, juce::Colours::white, 21.0 },
        { juce::Colour (0xff767676), juce::Colours::white, 4.54 },   // the lightest grey that passes 4.5
        { juce::Colour (0xff777777), juce::Colours::white, 4.48 },
        { juce::Colour (0xff2070d0), juce::Colour (0xff2070d0), 1.0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (contrastRatio (c.a, c.b), c.ratio, 0.01) << describe (c.a) << " on " << describe (c.b);
        EXPECT_NEAR (contrastRatio (c.b, c.a), c.ratio, 0.01);
    }

    // Translucent black on white lands half way.
    EXPECT_NEAR (drawnOver (juce::Colours::black.withAlpha (0.5f), juce::Colours::white).getRed(), 127, 1);
}

TEST (ThemeContrast, EveryDrawnPairIsReadableInBothThemes)
{
    for (const auto& theme : themes)
    {
        const auto pairs = drawnPairs (*theme.theme);
        ASSERT_GT (pairs.size(), 100u);
        for (const auto& p : pairs)
        {
            ASSERT_TRUE (p.back.isOpaque()) << p.what;
            const auto ratio = contrastRatio (drawnOver (p.fore, p.back), p.back);
            EXPECT_GE (ratio, p.minimum) << theme.name << " theme: " << p.what << ": " << describe (p.fore)
                                         << " on " << describe (p.back) << " is " << ratio << ":1";
        }
    }
}

namespace
{
    // The whole window in one theme: every label on every tab, read off the picture.
    class DrawnLabelContrast : public zintolo::testing::EditorTest
    {
    protected:
        // Each showing label's text colour, faded as drawn when disabled, against the pixel
        // its text sits on (sampled in the label's left margin, where no glyph reaches).
        std::vector<std::string> unreadableLabels (const juce::String& where)
        {
            const auto picture = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
            std::vector<std::string> failures;
            checkLabels (*editor, picture, where, failures);
            return failures;
        }

        // A component's own alpha times its parents': a faded list fades every label in it.
        float opacityOnScreen (const juce::Component& c) const
        {
            auto alpha = 1.0f;
            for (auto* p = &c; p != nullptr && p != editor.get(); p = p->getParentComponent())
                alpha *= p->getAlpha();
            return alpha;
        }

        void checkLabels (juce::Component& c, const juce::Image& picture, const juce::String& where,
                          std::vector<std::string>& failures)
        {
            for (auto* child : c.getChildren())
            {
                if (! child->isShowing() || child->getWidth() <= 0 || child->getHeight() <= 0)
                    continue;
                if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText().isNotEmpty()
                                                                       && label->findColour (juce::Label::backgroundColourId).isTransparent())
                {
                    const auto area = editor->getLocalArea (label, label->getLocalBounds());
                    const auto back = picture.getPixelAt (area.getX() + 1, area.getCentreY()).withAlpha (1.0f);
                    const auto colour = label->findColour (juce::Label::textColourId);
                    const auto drawn = (label->isEnabled() ? colour : disabledTextColour (colour))
                                           .withMultipliedAlpha (opacityOnScreen (*label));
                    const auto fore = drawnOver (drawn, back);
                    const auto ratio = contrastRatio (fore, back);
                    if (ratio < textMinimum)
                        failures.push_back ((where + ": \"" + label->getText() + "\" ").toStdString() + describe (fore)
                                            + " on " + describe (back) + " is " + std::to_string (ratio) + ":1");
                }
                checkLabels (*child, picture, where, failures);
            }
        }
    };
}

TEST_F (DrawnLabelContrast, EveryLabelOnEveryTabReadsInBothThemesWithTheArrangerOnAndOff)
{
    for (const bool dark : { true, false })
        for (const bool arrangerOn : { true, false })
        {
            showTheme (dark);
            setParameter (processor->getValueTreeState(), ids::arpArrangerEnabled, arrangerOn ? 1.0f : 0.0f);
            zintolo::testing::pumpMessages (60);
            for (int tab = 0; tab < 3; ++tab)
            {
                view().getTabs().setCurrentTabIndex (tab);
                const auto where = juce::String (dark ? "dark" : "light") + (arrangerOn ? ", arranger on" : ", arranger off")
                                 + ", tab " + juce::String (tab);
                for (const auto& failure : unreadableLabels (where))
                    ADD_FAILURE() << failure;
            }
        }
}
