#include "editor/arranger/MarkerEditor.h"

#include "state/ParameterAccess.h"
#include "core/ZintoloAudioProcessor.h"
#include "editor/ControlHelpKeys.h"
#include "editor/Theme.h"
#include "editor/ZintoloAudioProcessorEditor.h"
#include "editor/arranger/MarkerActionEdits.h"
#include "editor/arranger/MarkerEdits.h"
#include "editor/arranger/MarkerRow.h"
#include "engine/Scales.h"

#include <algorithm>

namespace zintolo
{
    MarkerEditor::MarkerEditor (ZintoloAudioProcessor& p, ZintoloAudioProcessorEditor& e)
        : processor (p), editor (e)
    {
        viewport.setViewedComponent (&content, false);
        viewport.setScrollBarsShown (true, false);
        addAndMakeVisible (viewport);
        content.addAndMakeVisible (addButton);
        addButton.onClick = [this] { addMarker(); };
        setHelpKey (addButton, "action.marker_add");

        bars = arrangementBars (p.getValueTreeState());
        scaleIndex = readInt (p.getValueTreeState(), ids::scale);
        // The callback's value, not the raw parameter: listeners hear of a change before the
        // raw value the tree hands out has caught up.
        scaleAttachment = std::make_unique<juce::ParameterAttachment> (
            *p.getValueTreeState().getParameter (ids::scale), [this] (float v) {
                scaleIndex = juce::roundToInt (v);
                refreshRows();
            });
        refreshRows();
    }

    MarkerEditor::~MarkerEditor()
    {
        rows.clear();
    }

    void MarkerEditor::post (const InfoMessage& message)
    {
        editor.showInfo (message.text, message.helpKey);
    }

    void MarkerEditor::notifyChangedLater()
    {
        juce::WeakReference<MarkerEditor> self (this);
        juce::MessageManager::callAsync ([self] {
            if (self != nullptr)
                self->notifyChanged();
        });
    }

    int MarkerEditor::arrangementSteps() const
    {
        return bars * 16;
    }

    int MarkerEditor::scaleNoteCount() const
    {
        return toneCount (scaleIndex);
    }

    int MarkerEditor::getNumRows() const noexcept { return rows.size(); }
    MarkerRow& MarkerEditor::getRow (int index) const { return *rows.getUnchecked (index); }

    void MarkerEditor::refreshRows()
    {
        rows.clear();

        // The arrangement's markers in playing order, then those a shorter arrangement left
        // past its end: they play no more but still take slots, so they are listed to be
        // moved back or removed.
        const auto total = arrangementSteps();
        const auto& markers = processor.getSceneStore().markers;
        std::vector<std::pair<int, int>> inside, pastEnd;
        int enabled = 0;
        for (int slot = 0; slot < numMarkerSlots; ++slot)
        {
            const auto& m = markers[(size_t) slot];
            if (! m.enabled)
                continue;
            ++enabled;
            (m.stepPos < total ? inside : pastEnd).emplace_back (m.stepPos, slot);
        }
        std::sort (inside.begin(), inside.end());
        std::sort (pastEnd.begin(), pastEnd.end());

        for (const auto& entry : inside)
            content.addAndMakeVisible (rows.add (new MarkerRow (*this, entry.second)));
        for (const auto& entry : pastEnd)
            content.addAndMakeVisible (rows.add (new MarkerRow (*this, entry.second)));

        addButton.setEnabled (enabled < numMarkerSlots);
        refreshTheme();
        layOutContent();
    }

    void MarkerEditor::refreshTheme()
    {
        addButton.setColour (juce::TextButton::buttonColourId, currentTheme->panel);
        for (auto* row : rows)
            row->refreshTheme();
        repaint();
    }

    void MarkerEditor::addMarker()
    {
        InfoMessage message;
        const auto slot = markeredits::addMarkerFromEditor (processor.getSceneStore(), arrangementSteps() / 16, message);
        post (message);
        if (slot >= 0)
            notifyChanged();
    }

    void MarkerEditor::resized()
    {
        viewport.setBounds (getLocalBounds().reduced (14, 10));
        layOutContent();
    }

    void MarkerEditor::layOutContent()
    {
        int rowsHeight = 0;
        for (auto* row : rows)
            rowsHeight += row->getHeight();

        const auto width = juce::jmax (0, viewport.getWidth() - viewport.getScrollBarThickness());
        content.setSize (width, juce::jmax (viewport.getHeight(), rowsHeight + 30));

        int y = 0;
        for (auto* row : rows)
        {
            row->setBounds (0, y, width, row->getHeight());
            y += row->getHeight();
        }
        addButton.setBounds (0, y + 4, 120, 26);
    }
}
