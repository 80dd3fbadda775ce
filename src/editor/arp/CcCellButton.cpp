#include "editor/arp/CcCellButton.h"

#include "editor/Theme.h"
#include "editor/arp/ArpGridEdits.h"
#include "editor/arp/CellPainting.h"

namespace zintolo
{
    namespace
    {
        constexpr int dragThreshold = 2;   // pixels a press may wobble and still be a click
        constexpr float corner = 3.0f;
    }

    CcCellButton::CcCellButton (int c) : column (c)
    {
        setTitle ("Modulation row, step " + juce::String (c + 1));
        setRepaintsOnMouseActivity (false);
    }

    bool CcCellButton::show (int newValue, bool newActive)
    {
        if (newValue == value && newActive == active)
            return false;
        value = newValue;
        active = newActive;
        repaint();
        return true;
    }

    void CcCellButton::setValueFromY (int y)
    {
        const auto newValue = arpgrid::modulationValueAt (y, getHeight());
        if (newValue == value)
            return;
        value = newValue;
        repaint();
        if (onValueChange)
            onValueChange (*this);
    }

    void CcCellButton::mouseDown (const juce::MouseEvent&)
    {
        dragging = false;
    }

    void CcCellButton::mouseDrag (const juce::MouseEvent& e)
    {
        if (! dragging && e.getDistanceFromDragStart() <= dragThreshold)
            return;

        dragging = true;
        if (onDragAcross != nullptr && getParentComponent() != nullptr)
            onDragAcross (getParentComponent()->getLocalPoint (this, e.getPosition()));
        else
            setValueFromY (e.y);
    }

    void CcCellButton::mouseUp (const juce::MouseEvent& e)
    {
        if (! dragging)
            setValueFromY (e.y);
        dragging = false;
    }

    void CcCellButton::paint (juce::Graphics& g)
    {
        const auto& theme = *currentTheme;
        const auto area = cellpaint::cellArea (getLocalBounds());
        const auto dim = [this] (juce::Colour c) { return active ? c : cellpaint::dimmed (c); };

        cellpaint::fill (g, area, dim (theme.fieldFill));

        if (value >= 0 && area.getHeight() > 0.0f)
        {
            const auto bar = juce::jmax (1.0f, area.getHeight() * juce::jlimit (0.0f, 1.0f, (float) value / 127.0f));
            if (bar >= area.getHeight() - 0.5f)
            {
                cellpaint::fill (g, area, dim (theme.modulationBar));
            }
            else
            {
                g.setColour (dim (theme.modulationBar));
                juce::Path p;
                p.addRoundedRectangle (area.getX(), area.getBottom() - bar, area.getWidth(), bar,
                                       corner, corner, false, false, true, true);
                g.fillPath (p);
            }
        }

        cellpaint::outline (g, area, active);
    }
}
