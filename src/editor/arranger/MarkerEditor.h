#pragma once

#include "generation/InfoMessage.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ZintoloAudioProcessor;
class ZintoloAudioProcessorEditor;

namespace zintolo
{
    class MarkerRow;

    // The list under the roll view: one block per marker inside the arrangement, in playing
    // order, then those left past its end (marked so), with one line per action. Every edit writes the processor's marker table at
    // once; the rows are rebuilt from the table after each structural edit.
    class MarkerEditor : public juce::Component
    {
    public:
        MarkerEditor (ZintoloAudioProcessor&, ZintoloAudioProcessorEditor&);
        ~MarkerEditor() override;

        std::function<void()> onChanged;          // structural edit: re-render, rebuild, lay out
        std::function<void()> onPositionEdited;   // a position or amount moved: re-render, repaint the roll

        void refreshRows();
        void refreshTheme();

        // The arrangement length the rows work with. The tab passes on the roll view's length
        // change, whose value is newer than the raw parameter while listeners are being told.
        void setArrangementBars (int newBars) noexcept { bars = juce::jlimit (1, 16, newBars); }

        // Services for the rows.
        ZintoloAudioProcessor& getProcessor() noexcept { return processor; }
        void post (const InfoMessage& message);
        void notifyChanged() { if (onChanged) onChanged(); }
        void notifyPositionEdited() { if (onPositionEdited) onPositionEdited(); }
        // Calls onChanged later, if this editor still exists then.
        void notifyChangedLater();
        int arrangementSteps() const;
        int scaleNoteCount() const;

        int getNumRows() const noexcept;
        MarkerRow& getRow (int index) const;
        juce::TextButton& getAddButton() noexcept { return addButton; }
        juce::Viewport& getViewport() noexcept { return viewport; }

        void resized() override;

    private:
        void addMarker();
        void layOutContent();

        ZintoloAudioProcessor& processor;
        ZintoloAudioProcessorEditor& editor;
        juce::Viewport viewport;
        juce::Component content;
        juce::OwnedArray<MarkerRow> rows;
        juce::TextButton addButton { "+ Add marker" };
        int bars = 4;
        int scaleIndex = 0;
        std::unique_ptr<juce::ParameterAttachment> scaleAttachment;

        JUCE_DECLARE_WEAK_REFERENCEABLE (MarkerEditor)
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarkerEditor)
    };
}
