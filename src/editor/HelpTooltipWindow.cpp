#include "editor/HelpTooltipWindow.h"

#include "editor/ControlHelpKeys.h"
#include "editor/HelpText.h"

namespace zintolo
{
    HelpTooltipWindow::HelpTooltipWindow (juce::Component& view)
        : juce::TooltipWindow (&view, delayMs)
    {
        setInterceptsMouseClicks (false, false);
    }

    juce::String HelpTooltipWindow::getTipFor (juce::Component& c)
    {
        if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() || c.isCurrentlyBlockedByAnotherModalComponent())
            return {};
        auto* owner = helpKeyOwner (c);
        described = owner != nullptr ? owner : &c;
        return helpText (helpKeyFor (c));
    }

    void HelpTooltipWindow::moved()
    {
        auto* parent = getParentComponent();
        auto* control = described.getComponent();
        if (parent == nullptr || control == nullptr || ! parent->isParentOf (control))
            return;

        const auto placed = clearOf (getBounds(), parent->getLocalArea (control, control->getLocalBounds()),
                                     parent->getLocalBounds());
        if (placed != getBounds())
            setBounds (placed);   // moves once more, and then is clear
    }

    juce::Rectangle<int> HelpTooltipWindow::clearOf (juce::Rectangle<int> tip, juce::Rectangle<int> control,
                                                     juce::Rectangle<int> area)
    {
        if (! tip.intersects (control))
            return tip;

        const auto below = tip.withY (control.getBottom() + gap);
        const auto above = tip.withY (control.getY() - gap - tip.getHeight());
        const bool belowFits = below.getBottom() <= area.getBottom();
        const bool aboveFits = above.getY() >= area.getY();
        return (belowFits || ! aboveFits ? below : above).constrainedWithin (area);
    }
}
