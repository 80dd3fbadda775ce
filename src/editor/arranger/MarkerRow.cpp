#include "editor/arranger/MarkerRow.h"

#include "core/ZintoloAudioProcessor.h"
#include "editor/Theme.h"
#include "editor/arranger/ActionEntryRow.h"
#include "editor/arranger/MarkerEditor.h"

namespace zintolo
{
    MarkerRow::MarkerRow (MarkerEditor& owner, int s) : slot (s)
    {
        const auto count = (int) owner.getProcessor().getSceneStore().markers[(size_t) slot].actions.size();
        for (int k = 0; k < count; ++k)
            addAndMakeVisible (lines.add (new ActionEntryRow (owner, slot, k, count < maxMarkerActions)));
        setSize (getWidth(), juce::jmax (1, count) * lineHeight);
    }

    MarkerRow::~MarkerRow() = default;

    void MarkerRow::refreshTheme()
    {
        for (auto* line : lines)
            line->refreshTheme();
        repaint();
    }

    void MarkerRow::paint (juce::Graphics& g)
    {
        g.setColour (currentTheme->panelOutline.withAlpha (0.4f));
        g.fillRect (0, getHeight() - 1, getWidth(), 1);
    }

    void MarkerRow::resized()
    {
        for (int k = 0; k < lines.size(); ++k)
            lines.getUnchecked (k)->setBounds (0, k * lineHeight, getWidth(), lineHeight);
    }
}
