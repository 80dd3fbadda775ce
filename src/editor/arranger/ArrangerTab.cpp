#include "editor/arranger/ArrangerTab.h"

#include "model/ParameterIds.h"
#include "core/ZintoloAudioProcessor.h"
#include "editor/SectionBox.h"
#include "editor/Theme.h"

namespace zintolo
{
    ArrangerTab::ArrangerTab (ZintoloAudioProcessor& p, ZintoloAudioProcessorEditor& e)
        : processor (p), rollView (p, e), markerEditor (p, e)
    {
        setTitle ("Arranger");
        addAndMakeVisible (rollView);
        addAndMakeVisible (markerEditor);

        rollView.onMarkersChanged = [this] { markersChanged(); };
        markerEditor.onChanged = [this] { markersChanged(); };
        rollView.onMarkerDragged = [this] (int) { processor.getSceneStore().patternChanged = true; };
        markerEditor.onPositionEdited = [this] {
            processor.getSceneStore().patternChanged = true;
            rollView.repaint();
        };
        rollView.onLengthChanged = [this] {
            markerEditor.setArrangementBars (rollView.getGeometry().bars);
            markerEditor.refreshRows();
            resized();
        };

        arrangerAttachment = std::make_unique<juce::ParameterAttachment> (
            *p.getValueTreeState().getParameter (ids::arpArrangerEnabled), [this] (float v) { arrangerSwitched (v > 0.5f); });
        arrangerAttachment->sendInitialUpdate();
    }

    ArrangerTab::~ArrangerTab()
    {
        arrangerAttachment.reset();
    }

    void ArrangerTab::markersChanged()
    {
        processor.getSceneStore().patternChanged = true;
        markerEditor.refreshRows();
        rollView.repaint();
        resized();
    }

    void ArrangerTab::arrangerSwitched (bool on)
    {
        rollView.setArrangerShown (on);
        // Disabled, the list's controls fade through the look and feel, which keeps their
        // text readable; fading the whole list at once left it hardly legible.
        markerEditor.setEnabled (on);
    }

    void ArrangerTab::refreshTheme()
    {
        rollView.refreshTheme();
        markerEditor.refreshTheme();
        repaint();
    }

    void ArrangerTab::resized()
    {
        const auto b = getLocalBounds();
        const auto innerWidth = juce::jmax (0, b.getWidth() - 16);
        const auto h = juce::jmax (0, juce::jmax (0, b.getHeight()) - 8);
        const auto rollHeight = juce::jmin (h, juce::jmin (292, juce::jmax (0, h - 90)));
        const auto x = b.getX() + 8, y = b.getY() + 8;

        rollView.setBounds (x, y, innerWidth, rollHeight);
        toolbarBox = { x, y, innerWidth, 40 };
        rollBox = { x, b.getY() + 58, innerWidth, juce::jmax (0, rollHeight - 50) };

        const auto gap = juce::jmin (10, h - rollHeight);
        editorBox = { x, y + rollHeight + gap, innerWidth, h - rollHeight - gap };
        markerEditor.setBounds (editorBox);
    }

    void ArrangerTab::paint (juce::Graphics& g)
    {
        const auto& theme = *currentTheme;
        g.fillAll (theme.background);
        for (const auto& box : { toolbarBox, rollBox, editorBox })
        {
            if (box.getWidth() > 0 && box.getHeight() > 0)
                drawSectionBox (g, box, theme);
        }
    }
}
