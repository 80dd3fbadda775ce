#include "editor/arp/GateButton.h"

#include "model/SceneTypes.h"
#include "editor/Theme.h"
#include "editor/arp/CellPainting.h"

namespace zintolo
{
    namespace
    {
        struct CellLook
        {
            juce::Colour fill;
            juce::String label;
        };

        CellLook lookOf (int row, int value, const Theme& theme)
        {
            if (value == 0)
                return { theme.fieldFill, {} };

            switch (row)
            {
                case chordRow: return { theme.chordPurple, "C" };
                case stepRow:  return { theme.stepGreen, {} };
                case rootRow:  return { theme.rootYellow, "R" };
                default:       return { theme.degreeOrange, juce::String (value) };
            }
        }
    }

    GateButton::GateButton (int r, int c) : juce::Button ("gate"), row (r), column (c)
    {
        setClickingTogglesState (false);
        static const char* const rowNames[] = { "Degree 3", "Degree 2", "Degree 1", "Chord", "Step", "Root" };
        setTitle (juce::String (rowNames[juce::jlimit (0, numGridRows - 1, r)]) + " row, step " + juce::String (c + 1));
    }

    bool GateButton::show (int newValue, bool newActive)
    {
        if (newValue == value && newActive == active)
            return false;
        value = newValue;
        active = newActive;
        repaint();
        return true;
    }

    void GateButton::clicked()
    {
        if (onCellClick)
            onCellClick (*this);
    }

    void GateButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
    {
        const auto& theme = *currentTheme;
        const auto bounds = getLocalBounds();
        const auto area = cellpaint::cellArea (bounds);
        const auto look = lookOf (row, value, theme);

        auto fill = cellpaint::pressedOrHovered (look.fill, highlighted, down,
                                                 look.label.isEmpty() ? juce::Colours::transparentBlack : theme.cellText);
        if (! active)
            fill = cellpaint::dimmed (fill);

        cellpaint::box (g, area, fill, active);
        cellpaint::centredLabel (g, look.label, bounds, cellpaint::labelColour (theme.cellText, theme.text, active));
    }
}
