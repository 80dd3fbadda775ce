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
        return helpText (helpKeyFor (c));
    }
}
